// The machine folder of a start from the desktop (--user-machine): in the
// user's data folder, as the XDG base directories name it, since a program
// started from a menu has no working folder of any use.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace mivo {

// $XDG_DATA_HOME/mivo/machine when XDG_DATA_HOME is an absolute path, else
// HOME/.local/share/mivo/machine (HOME from the environment, else the
// password database). Nothing with `error` set when no home folder is known.
std::optional<std::filesystem::path> userMachineFolder(std::string& error);

// Makes the folders above the machine folder that are missing (mode 0700, as
// a user's data folders are made), so that mivo can make the machine folder
// there. False with `error` set when one cannot be made.
bool makeUserMachineParents(const std::filesystem::path& machine, std::string& error);

}  // namespace mivo
