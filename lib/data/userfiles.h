// The user folder "~", file functions, the file handle of the foundation
// library and temporary names.
//
// Paths of the engine's own files may begin with "~", the user's folder: the
// value of BRANTEL_USERDIR when it is longer than one character (set but
// shorter: no folder at all), else HOMESHARE or else HOMEDRIVE, each followed
// directly by HOMEPATH when that is set, else HOME. The folder is looked up on
// the first expansion that finds one and kept for the life of the process.
// Paths keep their '/' separators.
//
// The functions answer with result values (false, -1, 1, an empty text) and
// never raise through the error routine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "data/label.h"

// The buffer size that callers of expandUserPath give.
inline constexpr size_t userPathSize = 1024;

// Writes path into buffer (size bytes, terminator included) with a leading "~"
// replaced by the user folder; a path without "~", or any path while no folder
// is found, is copied unchanged. An expansion that does not fit gives the
// empty text, so that opening it fails instead of reaching a cut name. A null
// path gives the empty text. Answers buffer.
char* expandUserPath(const char* path, char* buffer, size_t size = userPathSize);

// Why a file name a script gives cannot be used as it stands, or "" when it
// can: a name of textLimit characters or more (a script text holds at most
// textLimit - 1, so such a name may have been cut), a "~" expansion that does
// not fit userPathSize, or a part between separators longer than the system
// allows. The reason names the length found.
std::string fileNameRefusal(const char* path, size_t textLimit = 768);

// The user folder, looked up when not yet known; empty when none is found.
const char* userFolder();
// Forgets the kept user folder, so that the next expansion looks it up again
// (for tests and hosts that change the environment).
void forgetUserFolder();

// True when path names a folder that the process may make its current one.
bool dirExists(const char* path);
// True when the "~"-expanded path names an existing file or folder.
bool fileExists(const char* path);
// True when the path (first 8191 characters, not expanded) exists; false for
// a null or empty path.
bool fileAccessible(const char* path);
// Size in bytes of the file at path (not expanded); -1 for a null or empty
// path or a file that cannot be examined.
int64_t fileSize(const char* path);
// Removes the file named by the first 8191 characters of path (not expanded):
// 0 on success, 1 on failure or for a null or empty path.
int fileRemove(const char* path);
// Copies the file source to target (both "~"-expanded) in blocks of 64 KiB:
// 0 on success, 1 on failure, after which no partly written target is left.
// Copying a file onto itself changes nothing and succeeds.
int fileCopy(const char* target, const char* source);
// Reads the whole file at the "~"-expanded path: out receives its first 8191
// characters (up to a NUL byte), the answer is the number of bytes read. A
// null or empty path, a missing, empty or unreadable file give "" and 0.
int64_t readWholeFile(const char* path, strLabelSize<8192>& out);
// Splits path into folder, base name and extension at its last separator ('/'
// or '\') and at the last "." after it. Outputs may be null. The folder output
// always receives the folder ("" when none), the base output the base name;
// the extension output is written only when the name has a ".".
void splitPath(const char* path, strLabelSize<8192>* folder, strLabelSize<8192>* base,
               strLabelSize<8192>* extension);

// One C file handle, opened through the "~" expansion.
class ccFile {
 public:
  enum Mode { modeRead = 0, modeWrite = 1, modeAppend = 2 };

  ccFile() = default;
  ccFile(const char* path, int mode) { open(path, mode); }
  ~ccFile() { close(); }
  ccFile(const ccFile&) = delete;
  ccFile& operator=(const ccFile&) = delete;

  // Opens path to read, to write (truncating) or to append for modes 0, 1, 2
  // (any other mode opens nothing), closing a file open before. True when
  // open. Only a regular file (or, to write, a new one or a device such as
  // /dev/null) is opened, and without waiting: a FIFO is refused.
  bool open(const char* path, int mode);
  // Count of bytes written, and of bytes read (0 at the end of the file).
  size_t writeBytes(const void* data, size_t count);
  size_t readBytes(void* buffer, size_t count);
  // Closes an open file; false when a write had failed or the close failed.
  bool close();
  // Hands the written data to the disk before a rename replaces a file.
  bool sync();
  bool isOpen() const { return file_ != nullptr; }
  FILE* handle() const { return file_; }

 private:
  FILE* file_ = nullptr;
  bool failed_ = false;
};

// Temporary names "<temporary folder>/<two letters><six-digit number>",
// numbered by one process-wide counter. No file is created or opened. The
// temporary folder is the platform layer's (lom::TempFolder: $TMPDIR when it
// names a folder, else /tmp).
class ccTempName {
 public:
  // Makes the next name from two letters ("jx" gives .../jx000000, .../jx000001...).
  const char* make(char first, char second);
  // Ends the use of the name; nothing is closed or removed.
  void close() {}
  const char* c_str() const { return name.c_str(); }

  strLabelSize<1024> name;
};

// The next temporary name into out, as ccTempName::make does.
strLabelSize<1024>& tempFileName(strLabelSize<1024>& out, char first, char second);
