// The streams that text outputs write to: nothing, a growing memory buffer,
// or a file.
//
// An output never knows where its text ends; it hands every piece to its
// stream. A ready-made output (txtreadyoutputs.h) derives from its stream class
// as well as from its flavour, so output and stream are one object.
//
// Line ends: memory streams and standard output keep the "\n" they are given.
// A file opened in a text mode (a C mode without "b") writes every line end as
// CR LF, the line end of every text file the engine writes; a binary mode
// writes the bytes unchanged. A file stream writes to a fresh file beside its
// target and renames it over the target when it is closed, so a failed report
// leaves the previous file whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "data/replacefile.h"
#include "data/label.h"

class txtOutputStream {
 public:
  virtual ~txtOutputStream();
  // Writes a zero-terminated text; null writes nothing.
  virtual void writeText(const char* text) = 0;
  // Writes count items of itemSize bytes unchanged; answers the items written.
  virtual size_t writeBytes(const void* data, size_t itemSize, size_t count);
  virtual void flush();
  // The file name behind the stream; the empty text for any other stream.
  virtual const char* name() const;
};

// Swallows everything.
class txtEmptyOutputStream : public virtual txtOutputStream {
 public:
  void writeText(const char*) override {}
};

// Collects the text in memory, always zero-terminated. The buffer grows to
// the larger of twice its capacity and the text's total length, plus 256
// bytes, whenever the text and its terminator would not fit; while a run's
// memory bound holds, a growth it does not leave room for is refused through
// the error routine (data/memorybudget.h) and the text stays as it was.
class txtStringOutputStream : public virtual txtOutputStream {
 public:
  // A fresh zero-filled buffer of size bytes (none for 0).
  explicit txtStringOutputStream(size_t size);
  // The caller's buffer of size bytes, zero-filled here; it is used until the
  // text outgrows it and is never freed by the stream.
  txtStringOutputStream(char* buffer, size_t size);
  ~txtStringOutputStream() override;
  txtStringOutputStream(const txtStringOutputStream&) = delete;
  txtStringOutputStream& operator=(const txtStringOutputStream&) = delete;

  void writeText(const char* text) override { append(text); }
  void append(const char* text);
  void append(const char* text, size_t length);

  // The collected text (the empty text before anything was written).
  const char* text() const { return start_ ? start_ : ""; }
  size_t length() const { return start_ ? static_cast<size_t>(position_ - start_) : 0; }
  size_t capacity() const { return capacity_; }
  // Forgets the collected text, keeping the buffer.
  void rewind();
  // Writes the collected text to the "~"-expanded file, CR LF line ends,
  // replacing it whole. An empty name does nothing and answers true; answers
  // false when the file could not be written.
  bool writeFile(const char* name) const;

 private:
  char* start_ = nullptr;
  char* builtIn_ = nullptr;
  char* position_ = nullptr;
  size_t capacity_ = 0;
};

class txtFileOutputStream : public virtual txtOutputStream {
 public:
  // Opens the "~"-expanded name with a C file-open mode ("w", "a", "wb"...);
  // see open().
  txtFileOutputStream(const char* name, const char* mode);
  // Writes to an open handle that the caller keeps (standard output): it is
  // flushed but never closed by the stream; line ends are not changed.
  txtFileOutputStream(FILE* handle, const char* name);
  ~txtFileOutputStream() override;
  txtFileOutputStream(const txtFileOutputStream&) = delete;
  txtFileOutputStream& operator=(const txtFileOutputStream&) = delete;

  void writeText(const char* text) override;
  size_t writeBytes(const void* data, size_t itemSize, size_t count) override;
  void flush() override;
  const char* name() const override { return name_.c_str(); }

  // Writing ("w") and appending ("a") modes go through a fresh file beside the
  // target; other modes open the file itself. A name that expands to nothing
  // opens nothing. A file that cannot be opened is reported as a warning to
  // the error sink; the stream then drops what is written to it.
  bool open(const char* name, const char* mode);
  // Ends the file: a replaced file is renamed over its target, another one
  // closed (never a caller's handle). Answers false, with a warning naming
  // the file, when anything written to it was lost.
  bool close();
  bool isOpen() const { return handle_ != nullptr || replacing_.isOpen(); }
  // Why the last open() failed ("it is a pipe (FIFO), not a regular file"),
  // "" when it did not or no reason is known.
  const std::string& openFailure() const { return openFailure_; }

 private:
  bool put(const char* bytes, size_t length);
  void writeTextMode(const char* text);
  void reportLost();

  FILE* handle_ = nullptr;  // a file opened directly, or the caller's
  ccReplacingFile replacing_;
  bool opened_ = false;    // the stream opened handle_ itself
  bool textMode_ = false;  // line ends become CR LF
  bool failed_ = false;
  bool afterReturn_ = false;  // the last text written ended in a carriage return
  strLabelSize<768> name_;
  std::string openFailure_;
};
