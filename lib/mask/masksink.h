// Where a mask file writer's bytes go: a file that is replaced whole (the
// bytes go to a fresh file beside it, renamed over it by finish), or memory
// (tests and fuzzers). A writer that stops before finish leaves an older
// file as it was.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "data/replacefile.h"
#include "data/userfiles.h"

// What a runner says for a file it leaves alone because the run failed
// (%s: the file's name).
inline constexpr const char* maskFileKeptMessage = "%s is not written: the run failed; an older file is left as it was";

class maskOutputSink {
 public:
  virtual ~maskOutputSink() = default;
  // False once a write failed.
  virtual bool write(std::string_view bytes) = 0;
  // Completes the output; false when it could not be completed.
  virtual bool finish() = 0;
  // Drops what was written (an older file stays whole).
  virtual void abandon() = 0;
  // The file and why writing it failed ("/f.gds: No space left on device");
  // "" when nothing failed or there is no file.
  virtual std::string failure() const { return {}; }
};

class maskFileSink : public maskOutputSink {
 public:
  // The path is used as given; open() answers whether the new file was made.
  bool open(const char* path) {
    path_ = path ? path : "";
    return file_.open(path, false);
  }
  bool write(std::string_view bytes) override {
    return file_.isOpen() && file_.write(bytes.data(), bytes.size()) == bytes.size();
  }
  // A held file is only flushed by finish: it replaces its target at
  // commitHeld() (a run that ended well) and is dropped by abandon() or the
  // destructor (a run that failed), which leaves an older file whole.
  void hold() { held_ = true; }
  bool finish() override { return file_.isOpen() && (held_ ? file_.flush() : file_.commit()); }
  bool commitHeld() { return file_.isOpen() && file_.commit(); }
  void abandon() override { file_.abandon(); }
  std::string failure() const override { return file_.error().empty() ? "" : path_ + ": " + file_.error(); }

 private:
  ccReplacingFile file_;
  std::string path_;
  bool held_ = false;
};

// A file sink at path with a leading "~" expanded (the expanded path goes to
// expanded, size bytes); null when the new file cannot be made, and then
// failure (when given) names the file and the reason.
inline std::unique_ptr<maskFileSink> openMaskFileSink(const char* path, char* expanded, size_t size,
                                                      std::string* failure = nullptr) {
  expandUserPath(path, expanded, size);
  auto file = std::make_unique<maskFileSink>();
  if (file->open(expanded)) return file;
  if (failure) *failure = expanded[0] ? file->failure() : std::string("no file name");
  return nullptr;
}

class maskMemorySink : public maskOutputSink {
 public:
  bool write(std::string_view bytes) override {
    if (finished_) return false;
    text.append(bytes);
    return true;
  }
  bool finish() override { return finished_ = true; }
  void abandon() override { text.clear(); }

  std::string text;

 private:
  bool finished_ = false;
};
