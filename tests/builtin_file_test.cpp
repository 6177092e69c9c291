// The built-in files' bytes never change from one version to the next (a
// shelf diskette is "as it came" only while it holds them): the filler is
// the one-step generator's sequence whatever way it is computed.
#include "drives/builtin_file.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace mivo {
namespace {

// The filler as first written, one generator step a byte.
std::string oneStepReference(BuiltinKind kind, std::string_view name, std::string_view about, std::size_t size) {
    std::string s(kind == BuiltinKind::Program ? "MIVO PROGRAM " : "MIVO DRIVER ");
    s += name;
    s += "\r\n";
    s += about;
    s += "\r\n\x1a";
    std::uint32_t x = 0x2545F491u;
    for (char c : name) x = x * 31u + static_cast<unsigned char>(c);
    for (std::size_t at = s.size(); at < size; ++at) {
        x = x * 1103515245u + 12345u;
        s.resize(at + 1);
        s[at] = static_cast<char>((x >> 16) & 0xFF);
    }
    return s;
}

TEST(BuiltinFile, FillerIsTheOneStepSequenceAtEverySize) {
    // Shorter than the header, the header alone, and every tail length.
    for (std::size_t size : {0, 10, 31, 32, 33, 39, 40, 41, 47, 48, 384, 17408, 38656}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(builtinFileContent(BuiltinKind::Program, "COMMAND", "shell", size),
                  oneStepReference(BuiltinKind::Program, "COMMAND", "shell", size));
        EXPECT_EQ(builtinFileContent(BuiltinKind::Driver, "VIRTDRV", "", size),
                  oneStepReference(BuiltinKind::Driver, "VIRTDRV", "", size));
    }
}

}  // namespace
}  // namespace mivo
