// The two files a Mivo boot diskette's boot sector loads from its root. On a
// diskette they are hidden, system and read-only files (attr::kSystemFile),
// so DIR never shows them.
#pragma once
#include <string_view>

namespace mivo {

inline constexpr const char* kBiosFile = "MIVOBIO.COM";
inline constexpr const char* kDosFile = "MIVODOS.COM";

// Whether a root-directory name (DOS form) is one of them.
inline bool isBootFile(std::string_view rootName) { return rootName == kBiosFile || rootName == kDosFile; }

}  // namespace mivo
