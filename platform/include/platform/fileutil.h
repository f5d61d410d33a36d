// Small file-system helpers shared by the settings file, the registry store
// and the writers: whole-file reads, atomic replacement, folder creation.
#pragma once

#include <string>
#include <string_view>

namespace lom {

// Reads the whole file into text; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& text);

// Replaces the file's contents atomically: the data goes to a new file in the
// same folder, is flushed to disk and then renamed over the old one, so that a
// crash or a full disk leaves either the old file or the new one, never a
// half-written one. A symbolic link is followed and its target replaced. An
// existing file keeps its permission bits. On failure the old file is left as
// it was, the new one removed, and error (when given) tells why.
bool WriteFileAtomically(const std::string& path, std::string_view data,
                         std::string* error = nullptr);

// Creates the folder and every missing parent; true when it exists afterwards.
bool MakeDirectories(const std::string& path);

bool FileExists(const std::string& path);       // a regular file (links followed)
bool DirectoryExists(const std::string& path);  // a folder (links followed)

// "a" + "/" + "b" without doubling the separator; an absolute b wins.
std::string JoinPath(std::string_view folder, std::string_view name);

// The folder part of a path ("." when it has none) and the last component.
std::string DirName(std::string_view path);
std::string BaseName(std::string_view path);

}  // namespace lom
