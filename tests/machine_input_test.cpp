// Machine inputs from a key script: the write-protect tab and new blank
// diskettes act headless as the terminal's machine menu does, and are traced.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "front/headless/key_script.h"
#include "harness.h"

namespace mivo::test {
namespace {

unsigned modeOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(MachineInputScript, TokensParseToTheirInputs) {
    std::vector<Burst> b;
    std::string err;
    ASSERT_TRUE(parseKeyScript("<WriteProtect> <NewDiskette> <exportimage>", b, err)) << err;
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0][0], (MachineInput{MachineInput::Kind::FlipWriteProtect, {}}));
    EXPECT_EQ(b[1][0], (MachineInput{MachineInput::Kind::NewBlankDiskette, {}}));
    EXPECT_EQ(b[2][0], (MachineInput{MachineInput::Kind::ExportImage, {}}));
    EXPECT_FALSE(parseKeyScript("<ExportImages>", b, err));
    EXPECT_NE(err.find("<ExportImage>"), std::string::npos) << err;
}

// Each row is a stage-4 run (the patch of the application diskette in A:)
// with machine inputs before its one key.
TEST(MachineInputScript, WriteProtectAndBlankDisketteActOnTheShelfAndAreTraced) {
    struct Row {
        const char* name;
        std::string keys;
        std::vector<std::string> traced;  // in this order
        bool appProtected;                // after the run
        std::string row8;                 // the error screen's line, or "" for a patch that worked
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"the tab closed: the patch meets the write-protect rule", "{A=app}<WriteProtect> <Space>",
         {"@diskette A app\n", "@write-protect A on\n"}, true, "Remove write protect tab..."},
        {"closed and opened again: the patch is written", "{A=app}<WriteProtect><WriteProtect> <Space>",
         {"@write-protect A on\n", "@write-protect A off\n", "@marker 5\n"}, false, ""},
        {"no diskette: nothing to protect", "{A=}<WriteProtect> {A=app}<Space>",
         {"@diskette A -\n", "@write-protect-error no diskette in A:\n", "@marker 5\n"}, false, ""},
        {"a new blank diskette in A:, then protected", "<NewDiskette>{A=blank3}<WriteProtect> <Space>",
         {"@diskette-new blank3\n", "@diskette A blank3\n", "@write-protect A on\n"}, false,
         "Remove write protect tab..."},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        fs::path m = stageFourMachine(dir);
        RunResult res = runHeadless(m, r.keys);
        ASSERT_NE(res.status, 1) << res.error;
        std::size_t at = 0;
        for (const std::string& line : r.traced) {
            std::size_t found = res.trace.find(line, at);
            EXPECT_NE(found, std::string::npos) << line;
            if (found != std::string::npos) at = found + line.size();
        }
        EXPECT_EQ((modeOf(m / "diskettes" / "app") & 0222) == 0, r.appProtected);
        if (!r.row8.empty()) {
            EXPECT_NE(dumpRow(res.dump, 8).find(r.row8), std::string::npos) << dumpRow(res.dump, 8);
            EXPECT_EQ(readMarker(m), 4);
        } else {
            EXPECT_EQ(readMarker(m), 5);
        }
    }
}

// <ExportImage> writes the folder diskette in A: as diskettes/NAME.img, as
// the machine menu's "Export NAME as NAME.img" does; the image then serves
// as that diskette.
TEST(MachineInputScript, ExportImageWritesTheFolderDisketteInAAsAnImage) {
    struct Row {
        const char* name;
        std::string keys;
        std::string traced;
        bool exported;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"the folder diskette in A:", "{A=app}<ExportImage> <Space>", "@diskette-export app\n", true},
        {"a second export finds the image there", "{A=app}<ExportImage><ExportImage> <Space>",
         "@diskette-export-error app.img is there already\n", true},
        {"no diskette in A:", "{A=}<ExportImage> {A=app}<Space>", "@diskette-export-error no diskette in A:\n", false},
        {"an image is no folder diskette", "<NewDiskette>{A=blank3}<ExportImage> {A=app}<Space>",
         "@diskette-export-error \"blank3\" is not a folder diskette on the shelf\n", false},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        fs::path m = stageFourMachine(dir);
        RunResult res = runHeadless(m, r.keys);
        ASSERT_NE(res.status, 1) << res.error;
        EXPECT_NE(res.trace.find(r.traced), std::string::npos) << res.trace.substr(0, 2000);
        EXPECT_EQ(readMarker(m), 5) << "the run goes on and patches the diskette";
        fs::path image = m / "diskettes" / "app.img";
        ASSERT_EQ(fs::exists(image), r.exported);
        if (!r.exported) continue;
        // The image holds what the folder held when it was exported: the
        // patch came after, so the image's diskette is patched again once
        // the folder is gone and the name means the image.
        fs::remove_all(m / "diskettes" / "app");
        setMarker(m, 4);
        RunResult again = runHeadless(m, "{A=app} <Space>");
        EXPECT_NE(again.trace.find("@diskette A app\n"), std::string::npos);
        EXPECT_EQ(readMarker(m), 5) << again.error;
    }
}

}  // namespace
}  // namespace mivo::test
