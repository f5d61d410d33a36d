// The function files of a layout's folder as a MATLAB script object sees them. The folder
// itself never joins Octave's path: a PKG_ADD file there would run as the folder is added,
// and a builtin.m would stand in for the function through which the bridge makes every call
// of its own. Instead the folder's function files (*.m, but builtin.m) are linked into a
// private folder that is on the path only while the user's script runs.
#pragma once

#include <string>

namespace lom {

class MatlabStaging {
 public:
  // The most files of a folder that are looked at.
  static constexpr int kMaxEntries = 10000;

  // Links the function files of folder (an absolute path; nothing for an empty one).
  explicit MatlabStaging(const std::string& folder);
  ~MatlabStaging();  // removes the private folder
  MatlabStaging(const MatlabStaging&) = delete;
  MatlabStaging& operator=(const MatlabStaging&) = delete;

  // The private folder; empty when the layout's folder holds no function file.
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
};

// The absolute folder of a layout file (a relative name is taken from the working folder);
// empty for an empty name.
std::string AbsoluteFolderOf(const std::string& fileName);

}  // namespace lom
