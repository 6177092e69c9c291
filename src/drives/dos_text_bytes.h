// The bytes of a DOS text file: each line ended by CR LF, then one
// end-of-file byte 26.
#pragma once
#include <string>
#include <vector>

namespace mivo {

std::string dosText(const std::vector<std::string>& lines);

}  // namespace mivo
