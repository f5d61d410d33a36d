// The function and data files of a layout's folder as a MATLAB script object sees them.
// The folder itself never joins Octave's path: a PKG_ADD file there would run as the folder
// is added. Instead the folder's function files and data files are linked into a private
// folder that is on the path only while the user's script runs (so that load('data.txt')
// finds a file beside the layout); function files named as the editor's commands or the
// functions through which the bridge calls Octave (builtin.m, box.m, layersel.m, ...),
// class, package and private folders and other code are left out.
#pragma once

#include <string>

namespace lom {

// The editor's MATLAB commands (MEX files of these names).
inline constexpr const char* kMatlabCommands[] = {"polygon", "wire", "text", "box",
                                                  "ring", "symbol", "layersel"};

class MatlabStaging {
 public:
  // The most files of a folder that are looked at.
  static constexpr int kMaxEntries = 10000;

  // Links the function and data files of folder (an absolute path; nothing for an empty one).
  explicit MatlabStaging(const std::string& folder);
  ~MatlabStaging();  // removes the private folder
  MatlabStaging(const MatlabStaging&) = delete;
  MatlabStaging& operator=(const MatlabStaging&) = delete;

  // The private folder; empty when the layout's folder holds no such file.
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
};

// The absolute folder of a layout file (a relative name is taken from the working folder);
// empty for an empty name.
std::string AbsoluteFolderOf(const std::string& fileName);

}  // namespace lom
