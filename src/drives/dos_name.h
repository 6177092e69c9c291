// DOS file names: 8.3, case-insensitive, upper case as DOS shows them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace mivo {

// The longest path DOS reaches: "\DIR\SUB\NAME.EXT" from the root, without the drive.
inline constexpr std::size_t kLongestDosPath = 63;

// The upper-case form of a valid 8.3 name ("CONFIG.SYS"), or empty when the
// name is not a valid DOS file name ("..", "a.b.c", "toolongname.txt", "x?y").
std::string canonicalDosName(std::string_view name);

// Splits "\OPTSET\OPTSET.BAT" (either slash) into its components; a leading
// slash is the root. Returns false when a component is not a valid DOS name.
bool splitDosPath(std::string_view path, std::vector<std::string>& parts);

// Whether a file name matches a DOS wildcard pattern such as "*.*" or "A?.COM".
bool dosWildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace mivo
