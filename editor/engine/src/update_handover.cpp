/*
 * Expands a compressed update onto disk and finds, removes and hands over the update waiting in a
 * temporary folder. Expansion holds the whole file in memory and deletes the compressed source
 * after the expanded copy has been written, so a failure before that leaves the source in place.
 * The check and the removal build their path through PendingUpdatePath, which keeps them on the
 * same file.
 */
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/update_handover.h"
#include "platform/fileutil.h"

namespace lom {

ExpandFileResult ExpandUpdateFile(const std::string& compressedPath) {
  ExpandFileResult r;
  std::string data, expanded;
  if (!ReadWholeFile(compressedPath, data)) {
    r.error = "Unable to read " + compressedPath;
    return r;
  }
  const SzddResult s = ExpandSzdd(data, expanded);
  if (!s.ok) {
    r.error = compressedPath + ": " + s.error;
    return r;
  }
  r.expandedPath = ExpandedFileName(compressedPath, s.missingChar);
  // Without the suffix the result would replace its own source, and the removal below would then
  // delete it.
  if (r.expandedPath == compressedPath) r.expandedPath += ".expanded";
  std::string why;
  if (!WriteFileAtomically(r.expandedPath, expanded, &why)) {
    r.error = r.expandedPath + ": " + why;
    return r;
  }
  std::remove(compressedPath.c_str());
  r.ok = true;
  return r;
}

std::string PendingUpdatePath(std::string_view tempFolder) {
  return JoinPath(tempFolder, kPendingUpdateName);
}

bool UpdatePending(std::string_view programPath, std::string_view tempFolder) {
  std::string name = BaseName(programPath);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (name != "lomira4" && name != "lomira4.exe") return false;
  return FileExists(PendingUpdatePath(tempFolder));
}

bool RemovePendingUpdate(std::string_view tempFolder) {
  const std::string path = PendingUpdatePath(tempFolder);
  // A file that was not there also gives false.
  return FileExists(path) && ::unlink(path.c_str()) == 0;
}

std::string InstallerParameters(int64_t processId, std::string_view programPath,
                                std::string_view tempFolder) {
  // The program path and the word removeupdate share one pair of quotes and so form a single
  // argument.
  return std::to_string(processId) + " X \"" + std::string(programPath) + " removeupdate\" \"" +
         std::string(tempFolder) + "\" Lomira4.EX_";
}

}  // namespace lom
