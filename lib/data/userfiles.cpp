/*
 * Turns paths with a leading "~" into full ones and builds the file checks, the copy, the
 * whole-file read and the ccFile handle on that one expansion. userFolder keeps the folder it
 * found in one string behind a mutex, and forgetUserFolder empties it. An expansion that does not
 * fit comes back as empty text, which the functions that open a file treat as failure. ccFile
 * remembers a failed write until close, so the answer of close tells whether the data went out.
 */
#include "data/userfiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "data/cformat.h"
#include "platform/fileutil.h"
#include "platform/paths.h"

namespace {

// Paths handed to the file functions count at most this many characters.
constexpr size_t kPathChars = 8191;
// The block lives on the heap in both users, copyBlocks and the counting loop of readWholeFile.
constexpr size_t kCopyBlock = 65536;

std::mutex& folderLock() {
  static std::mutex lock;
  return lock;
}

// To be touched only with folderLock held. Empty stands for "not found yet", so a lookup that
// found nothing is repeated at the next call.
std::string& keptFolder() {
  static std::string folder;
  return folder;
}

// The folder that the environment names now; "" when none.
std::string lookUpFolder() {
  // A set variable ends the search even when it is too short: BRANTEL_USERDIR="/" gives ""
  // although HOME may name a folder.
  if (const char* brantel = std::getenv("BRANTEL_USERDIR")) {
    return std::strlen(brantel) > 1 ? std::string(brantel) : std::string();
  }
  // No separator is put between the two parts: "C:" and "\Users" give "C:\Users". HOMEPATH counts
  // only when one of the first two is set.
  const char* home = std::getenv("HOMESHARE");
  if (!home) home = std::getenv("HOMEDRIVE");
  if (home) {
    std::string folder(home);
    if (const char* homePath = std::getenv("HOMEPATH")) folder += homePath;
    return folder;
  }
  const char* unixHome = std::getenv("HOME");
  return unixHome ? std::string(unixHome) : std::string();
}

// strnlen stops at the limit, so no byte beyond the first 8191 is looked at.
std::string boundedPath(const char* path) { return std::string(path, strnlen(path, kPathChars)); }

bool emptyText(const char* text) { return text == nullptr || text[0] == '\0'; }

// True when both names lead to one existing file.
bool sameFile(const char* a, const char* b) {
  // Device and inode together identify a file, so links and different spellings of one path
  // compare equal. A target that does not exist yet fails the stat and gives false.
  struct stat sa {}, sb {};
  return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Copies everything from in to out; false on a short write or a read error.
bool copyBlocks(ccFile& in, ccFile& out) {
  std::vector<char> block(kCopyBlock);
  for (;;) {
    // fread answers 0 at the end of the file as well as on an error; only ferror tells the two
    // apart.
    size_t got = in.readBytes(block.data(), block.size());
    if (got == 0) return std::ferror(in.handle()) == 0;
    if (out.writeBytes(block.data(), got) != got) return false;
  }
}

std::atomic<uint32_t>& tempCounter() {
  static std::atomic<uint32_t> counter{0};
  return counter;
}

}  // namespace

// The pointer leads into the kept string and is used after the lock is released: it holds until
// forgetUserFolder runs or, while the text is empty, until the next lookup.
const char* userFolder() {
  std::lock_guard<std::mutex> guard(folderLock());
  std::string& folder = keptFolder();
  if (folder.empty()) folder = lookUpFolder();
  return folder.c_str();
}

void forgetUserFolder() {
  std::lock_guard<std::mutex> guard(folderLock());
  keptFolder().clear();
}

char* expandUserPath(const char* path, char* buffer, size_t size) {
  if (size == 0) return buffer;
  buffer[0] = '\0';
  if (!path) return buffer;
  // The folder simply takes the place of the "~": with the folder "/data/u", "~/a.txt" becomes
  // "/data/u/a.txt" and "~x" becomes "/data/ux".
  std::string expanded(path);
  if (path[0] == '~') {
    std::string folder = userFolder();
    if (!folder.empty()) expanded = folder + (path + 1);
  }
  // size includes the terminator: with 1024, a text of 1023 characters fits and one of 1024 leaves
  // the empty text set above.
  if (expanded.size() >= size) return buffer;
  std::memcpy(buffer, expanded.c_str(), expanded.size() + 1);
  return buffer;
}

// The checks run in order and the first that fails gives the reason. With the default limit 766
// characters pass and 767 are refused, since a text of that length may already be a cut one; a
// limit of 0 skips this check.
std::string fileNameRefusal(const char* path, size_t textLimit) {
  const std::string name(path ? path : "");
  if (textLimit > 0 && name.size() >= textLimit - 1)
    return "The file name is " + std::to_string(name.size()) + " characters long: a name must stay below " +
           std::to_string(textLimit - 1) + " characters (a longer text is cut)";
  char expanded[userPathSize];
  if (!name.empty() && expandUserPath(name.c_str(), expanded, sizeof expanded)[0] == '\0') {
    // The "~" itself is replaced and so not counted: a folder of 1000 characters and a name of 32
    // give 1031.
    const size_t length = name[0] == '~' ? std::strlen(userFolder()) + name.size() - 1 : name.size();
    return "The file name is " + std::to_string(length) + " characters long with the user folder: at most " +
           std::to_string(userPathSize - 1) + " fit";
  }
  // Measures the parts of the name as given, before expansion. Doubled separators give parts of
  // length 0, which pass.
  size_t start = 0;
  while (start < name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (end - start > NAME_MAX)
      return "A part of the file name is " + std::to_string(end - start) + " characters long: the system allows " +
             std::to_string(NAME_MAX);
    start = end + 1;
  }
  return {};
}

// On a folder X_OK is the search permission, which changing into it requires.
bool dirExists(const char* path) {
  return !emptyText(path) && lom::DirectoryExists(path) && ::access(path, X_OK) == 0;
}

bool fileExists(const char* path) {
  char expanded[userPathSize];
  expandUserPath(path, expanded, sizeof expanded);
  struct stat info {};
  return expanded[0] != '\0' && ::stat(expanded, &info) == 0;
}

// F_OK asks for existence alone; a file that may not be read still gives true.
bool fileAccessible(const char* path) {
  if (emptyText(path)) return false;
  return ::access(boundedPath(path).c_str(), F_OK) == 0;
}

// A folder also answers -1, so readWholeFile treats it like a missing file.
int64_t fileSize(const char* path) {
  if (emptyText(path)) return -1;
  struct stat info {};
  if (::stat(path, &info) != 0 || S_ISDIR(info.st_mode)) return -1;
  return static_cast<int64_t>(info.st_size);
}

int fileRemove(const char* path) {
  if (emptyText(path)) return 1;
  return std::remove(boundedPath(path).c_str()) == 0 ? 0 : 1;
}

int fileCopy(const char* target, const char* source) {
  if (emptyText(target) || emptyText(source)) return 1;
  std::string targetName = boundedPath(target), sourceName = boundedPath(source);
  char sourcePath[userPathSize], targetPath[userPathSize];
  expandUserPath(sourceName.c_str(), sourcePath, sizeof sourcePath);
  expandUserPath(targetName.c_str(), targetPath, sizeof targetPath);
  // Opening the target truncates it: a copy onto the source itself would
  // destroy the source, and there is nothing to copy anyway.
  if (sameFile(sourcePath, targetPath)) return 0;
  // The source is opened before the target, so that a source that cannot be read leaves an
  // existing target untouched.
  ccFile in(sourceName.c_str(), ccFile::modeRead);
  if (!in.isOpen() || lom::DirectoryExists(sourcePath)) return 1;
  ccFile out(targetName.c_str(), ccFile::modeWrite);
  if (!out.isOpen()) return 1;
  bool copied = copyBlocks(in, out);
  in.close();
  // close stands first so that it runs even after a failed copy. It also writes out what is still
  // buffered, so a full disk may show only here.
  copied = out.close() && copied;
  if (copied) return 0;
  // Takes the expanded path, because fileRemove does not resolve "~".
  fileRemove(targetPath);
  return 1;
}

int64_t readWholeFile(const char* path, strLabelSize<8192>& out) {
  out = "";
  if (emptyText(path)) return 0;
  char expanded[userPathSize];
  expandUserPath(path, expanded, sizeof expanded);
  const int64_t size = fileSize(expanded);
  if (size <= 0) return 0;
  ccFile file(expanded, ccFile::modeRead);
  if (!file.isOpen()) return 0;
  // One byte stays free for the terminator. Of a file of 10000 bytes, 8191 land in out; the loop
  // below counts the other 1809 and the answer is 10000.
  size_t got = file.readBytes(out.buffer(), static_cast<size_t>(std::min<int64_t>(size, out.capacity - 1)));
  out.buffer()[got] = '\0';
  int64_t total = static_cast<int64_t>(got);
  std::vector<char> rest(kCopyBlock);
  // Counted up to the size the file had: one that grows meanwhile does not
  // keep the reader going.
  while (total < size &&
         (got = file.readBytes(rest.data(), static_cast<size_t>(std::min<int64_t>(size - total, static_cast<int64_t>(kCopyBlock))))) > 0)
    total += static_cast<int64_t>(got);
  return total;
}

void splitPath(const char* path, strLabelSize<8192>* folder, strLabelSize<8192>* base,
               strLabelSize<8192>* extension) {
  strLabelSize<8192> work(path);
  // The outputs are filled from this copy, so one of them may be the label that path points into.
  std::string text(work.c_str());
  size_t separator = text.find_last_of("/\\");
  size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  // The first search only asks whether the name part has a dot; if so, the last dot of the whole
  // text lies in it. "d.x/run.tar.gz" gives "d.x", "run.tar" and "gz", while "d.x/run" has no
  // extension.
  size_t dot = text.find('.', nameStart) == std::string::npos ? std::string::npos : text.rfind('.');
  std::string name = text.substr(nameStart, dot == std::string::npos ? std::string::npos : dot - nameStart);
  if (folder) *folder = separator == std::string::npos ? "" : text.substr(0, separator).c_str();
  if (base) *base = name.c_str();
  if (extension && dot != std::string::npos) *extension = text.substr(dot + 1).c_str();
}

// ---------------------------------------------------------------------------
// ccFile

bool ccFile::open(const char* path, int mode) {
  // Comes before the checks, so a refused open also leaves the handle closed. The answer is
  // dropped here: a caller who needs it for the earlier file calls close itself.
  close();
  static const char* const modes[] = {"rb"};
  if (mode < modeRead || mode > modeAppend || emptyText(path)) return false;
  char expanded[userPathSize];
  expandUserPath(path, expanded, sizeof expanded);
  if (expanded[0] == '\0') return false;
  if (mode == modeRead) {
    // Only a regular file is read: a FIFO would block the open for ever and a
    // device such as /dev/zero never ends.
    const int fd = lom::OpenRegularFile(expanded);
    // On success the stream owns the descriptor; when fdopen fails it still has to be closed by
    // hand.
    file_ = fd >= 0 ? ::fdopen(fd, modes[0]) : nullptr;
    if (fd >= 0 && !file_) ::close(fd);
  } else {
    // Writes, too, take a regular file (or a new one) or a device such as
    // /dev/null, opened without waiting: a FIFO is refused.
    const int fd = lom::OpenWritableFile(expanded, mode == modeWrite, mode == modeAppend);
    // fdopen with "wb" does not truncate, so emptying the file rests on the open before it.
    file_ = fd >= 0 ? ::fdopen(fd, mode == modeWrite ? "wb" : "ab") : nullptr;
    if (fd >= 0 && !file_) ::close(fd);
  }
  failed_ = false;
  return file_ != nullptr;
}

size_t ccFile::writeBytes(const void* data, size_t count) {
  if (!file_ || count == 0) return 0;
  size_t written = std::fwrite(data, 1, count, file_);
  if (written != count) failed_ = true;
  return written;
}

size_t ccFile::readBytes(void* buffer, size_t count) {
  if (!file_ || count == 0) return 0;
  return std::fread(buffer, 1, count, file_);
}

// fflush must come first: fsync sees only what has left the C buffer. A write that failed earlier
// makes the answer false too.
bool ccFile::sync() {
  if (!file_) return false;
  if (std::fflush(file_) != 0) failed_ = true;
  if (::fsync(fileno(file_)) != 0) failed_ = true;
  return !failed_;
}

bool ccFile::close() {
  if (!file_) return true;
  bool ok = !failed_ && std::ferror(file_) == 0;
  // The stream is gone even when fclose fails, so the handle is cleared either way. A second close
  // then finds nothing open and answers true.
  if (std::fclose(file_) != 0) ok = false;
  file_ = nullptr;
  failed_ = false;
  return ok;
}

// ---------------------------------------------------------------------------
// Temporary names

strLabelSize<1024>& tempFileName(strLabelSize<1024>& out, char first, char second) {
  std::string text = lom::TempFolder();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  // The atomic step gives threads different numbers. Number 7 becomes "000007"; from 1000000 on
  // the name grows by a digit.
  uint32_t number = tempCounter().fetch_add(1);
  out.format("%s/%c%c%06u", text.c_str(), first, second, number);
  return out;
}

const char* ccTempName::make(char first, char second) {
  tempFileName(name, first, second);
  return name.c_str();
}
