// The hand-over to a downloaded update. A new program, compressed in the
// SZDD ("LZ") format of the classic expand tool, waits as "LOMIRA4.EX_" in
// the temporary folder; at start the editor offers to install it. The
// expansion is our own (no Windows LZ functions); there is no installer to
// start on this system, so the editor expands the program and says where it
// lies. A start with "removeupdate" deletes the pending file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lom {

inline constexpr const char* kPendingUpdateName = "LOMIRA4.EX_";
inline constexpr const char* kUpdateQuestion =
    "An updated version of Lomira was downloaded and is ready to be installed. \n"
    "Do you want to install the update and restart Lomira?";
inline constexpr const char* kUpdateCaption = "Update found";

// The expanded size a header may announce; larger ones are refused.
inline constexpr uint32_t kMaxSzddExpandedSize = 512u << 20;

struct SzddResult {
  bool ok = false;
  std::string error;    // when not ok
  char missingChar = 0; // the last character of the expanded name, from the header
};

// Expands SZDD data into out. Errors: not SZDD, an announced size above the
// limit, data that ends before the announced size or gives more than it.
SzddResult ExpandSzdd(std::string_view in, std::string& out);

// The expanded name of a compressed one: its last character ("_") replaced by
// the header's missing character; without one an appended "_" is dropped.
std::string ExpandedFileName(const std::string& compressedPath, char missingChar);

// Expands the compressed file beside it under its stored name, written whole
// or not at all, and deletes the compressed file on success; the result
// tells the name written (in error when not ok).
struct ExpandFileResult {
  bool ok = false;
  std::string expandedPath;
  std::string error;
};
ExpandFileResult ExpandUpdateFile(const std::string& compressedPath);

// The temporary folder with the pending file's name.
std::string PendingUpdatePath(std::string_view tempFolder);
// True when the running program is the editor ("lomira4", any case) and the
// pending update file exists.
bool UpdatePending(std::string_view programPath, std::string_view tempFolder);
// Deletes the pending update file when it exists (the "removeupdate" start);
// true when one was removed.
bool RemovePendingUpdate(std::string_view tempFolder);
// The text handed to an installer: `<pid> X "<program> removeupdate" "<temp>" Lomira4.EX_`.
std::string InstallerParameters(int64_t processId, std::string_view programPath,
                                std::string_view tempFolder);

}  // namespace lom
