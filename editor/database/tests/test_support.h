// Shared pieces of the database tests: a layout with recorded messages, and
// an allocation function that fails above a byte limit.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/buffer_alloc.h"
#include "database/layout.h"
#include "database/logfont.h"
#include "database/layout_view.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "platform/messages.h"

namespace lom::test {

// The default font, for records that carry one.
inline const LOGFONTA kFont{};

// Allocations above this many bytes fail (SIZE_MAX: none fails).
inline size_t g_failAbove = SIZE_MAX;
inline int g_failedAllocations = 0;
inline int g_allocationCalls = 0;

inline void* LimitedRealloc(void* block, size_t bytes) {
  ++g_allocationCalls;
  if (bytes > g_failAbove) {
    ++g_failedAllocations;
    return nullptr;
  }
  return std::realloc(block, bytes);
}

// Installs LimitedRealloc with a limit for the guard's lifetime.
class AllocationLimit {
 public:
  explicit AllocationLimit(size_t bytes) : guard_(LimitedRealloc) {
    g_failAbove = bytes;
    g_failedAllocations = 0;
    g_allocationCalls = 0;
  }
  ~AllocationLimit() { g_failAbove = SIZE_MAX; }
  void Set(size_t bytes) { g_failAbove = bytes; }

 private:
  ScopedBufferRealloc guard_;
};

// A fresh temporary folder, removed with the guard.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lomdb.XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string Path(const std::string& name) const { return root_ + "/" + name; }
  // Writes a file byte for byte; its path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string root_;
};

// A view standing in for the layout window: a fixed window, rulers that keep
// their guide lines, and a count of close requests.
class FakeView : public LayoutViewLink {
 public:
  ViewWindow window;
  std::vector<int32_t> vertical, horizontal;
  int closeRequests = 0;

  ViewWindow Window() const override { return window; }
  void RequestClose() override { ++closeRequests; }
  void RulerGuides(std::vector<int32_t>& v, std::vector<int32_t>& h) const override {
    v = vertical;
    h = horizontal;
  }
  void SetRulerGuides(const std::vector<int32_t>& v, const std::vector<int32_t>& h) override {
    vertical = v;
    horizontal = h;
  }
};

// The words of a symbol's buffer, end word excluded: two symbols hold the
// same records exactly when these are equal.
inline std::vector<uint32_t> Snapshot(const SymbolDescription& s) {
  return std::vector<uint32_t>(s.Words(), s.Words() + s.UsedWords());
}

// A layout whose message boxes are recorded instead of shown.
class DatabaseTest : public ::testing::Test {
 protected:
  RecordingMessages messages;
  ScopedMessages scoped{&messages};
  Layout layout;
  SymbolDescription& main = *layout.MainSymbol();

  std::vector<std::string> Texts() const { return messages.Texts(); }
  int Walk(const SymbolDescription& s) const {
    int n = 0;
    for (const ObjectRecord* r : s.Objects()) {
      (void)r;
      ++n;
    }
    return n;
  }
};

}  // namespace lom::test
