// Where things live: the user's configuration folder (which stands in for the
// Windows application-data folder), the running program and its folder, and
// the temporary folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lom {

// The user's home folder: $HOME, else the password database's entry.
std::string HomeFolder();

// $XDG_CONFIG_HOME when it is set to an absolute path, else $HOME/.config.
std::string ConfigFolder();

// The folder the shell-folders key names on Windows; "AppData" (any case) is
// the configuration folder, "Personal" the home folder. Other names: nothing.
std::optional<std::string> ShellFolder(std::string_view name);

// The application-data folder: ShellFolder("AppData").
std::string AppDataFolder();

// Full path of the running program, and the folder it lies in.
std::string ProgramPath();
std::string ProgramFolder();

// $TMPDIR when it names an existing folder, else /tmp.
std::string TempFolder();

// Creates a new empty file in the temporary folder named prefix + six random
// characters + suffix, readable and writable by the user only; its path, or
// nothing (with the reason in error) when it cannot be created.
std::optional<std::string> CreateTempFile(std::string_view prefix, std::string_view suffix,
                                          std::string* error = nullptr);

}  // namespace lom
