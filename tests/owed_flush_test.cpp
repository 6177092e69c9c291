// A replacement whose flush to the disk is owed is in place at once and keeps
// a descriptor until the owed flushes are paid: a replaced one is let go at
// once, the number held stays bounded, and paying leaves none behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "devices/atomic_file.h"
#include "harness.h"

namespace mivo {
namespace {

using test::readBytes;
using test::TempDir;

int openDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

bool writeOwed(const std::filesystem::path& p, std::string_view bytes) {
    std::string error;
    return writeFileAtomically(p, bytes, error, CommitTo::Any, Flush::Owed);
}

TEST(OwedFlush, FilesAreInPlaceAtOnceAndHeldOnlyUntilPaid) {
    TempDir dir;
    ASSERT_EQ(flushOwedReplacements(), "");
    const int before = openDescriptors();

    // One path replaced again and again holds one descriptor: the replaced
    // files need never reach the disk.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(writeOwed(dir / "image", "version " + std::to_string(i)));
    EXPECT_EQ(readBytes(dir / "image"), "version 9");
    EXPECT_EQ(openDescriptors(), before + 1);

    // A file renamed away is still owed when its old name is written again.
    std::filesystem::rename(dir / "image", dir / "kept");
    ASSERT_TRUE(writeOwed(dir / "image", "new"));
    EXPECT_EQ(openDescriptors(), before + 2);

    // Many files: the owed flushes are paid before too many are held.
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(writeOwed(dir / ("f" + std::to_string(i)), "x"));
    EXPECT_LE(openDescriptors(), before + 65);

    // A replacement flushed at once pays what was owed first.
    std::string error;
    ASSERT_TRUE(writeFileAtomically(dir / "marker", "4", error)) << error;
    EXPECT_EQ(openDescriptors(), before);

    ASSERT_TRUE(writeOwed(dir / "last", "last"));
    EXPECT_EQ(flushOwedReplacements(), "");
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(readBytes(dir / "kept"), "version 9");
    EXPECT_EQ(readBytes(dir / "image"), "new");
    EXPECT_EQ(readBytes(dir / "last"), "last");
}

}  // namespace
}  // namespace mivo
