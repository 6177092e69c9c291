// Pictures from headless runs: --png for the screen at the end, --png-dir for
// the screen at every key wait, and clear failures when they cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <sstream>

#include "front/headless/screen_dump.h"
#include "front/png/font_file.h"
#include "front/png/png_encoder.h"
#include "harness.h"
#include "png_test_support.h"

namespace mivo::test {
namespace {

// The picture a dump stands for, as the renderer draws it, compared pixel by
// pixel with a decoded PNG file.
::testing::AssertionResult pictureShowsDump(const fs::path& file, const std::string& dump) {
    Screen screen;
    if (!parseScreenDump(dump, screen)) return ::testing::AssertionFailure() << "malformed dump";
    std::string error;
    // A null font comes with its reason in error, which becomes the failure message.
    const PsfFont* font = screenFont(error);
    if (!font) return ::testing::AssertionFailure() << error;
    ScreenPicture want = drawScreen(screen, *font);
    DecodedPng png;
    if (!decodePng(readBytes(file), png)) return ::testing::AssertionFailure() << file << " is not a PNG";
    // Sizes are compared first so that the loops below stay inside both pictures.
    if (png.width != want.width || png.height != want.height)
        return ::testing::AssertionFailure() << file << " is " << png.width << "x" << png.height;
    // The drawn picture holds palette indexes and the decoded file holds colours, so each index
    // goes through textPalette before the two are compared. The first differing pixel ends the
    // check.
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x)
            if (!(png.at(x, y) == textPalette()[want.at(x, y)]))
                return ::testing::AssertionFailure() << file << " differs at " << x << "," << y;
    return ::testing::AssertionSuccess();
}

// The dumps that follow each @wait of a trace, in order.
std::vector<std::string> waitDumps(const std::string& trace) {
    std::vector<std::string> dumps;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("@wait")) continue;
        std::string dump;
        // The inner loop takes the 26 lines out of the same stream, so a screen row that happens
        // to begin with @wait is not taken for a new mark. The count is tested before getline,
        // which keeps a 27th line from being read and lost.
        for (int i = 0; i < 26 && std::getline(in, line); ++i) dump += line + "\n";
        dumps.push_back(dump);
    }
    return dumps;
}

TEST(PngCommandLine, PngIsTheScreenAtTheEnd) {
    TempDir dir;
    for (int marker : {0, 3}) {
        // Each marker gets a machine folder of its own, so nothing the first run leaves there
        // reaches the second.
        fs::path m = dir / ("m" + std::to_string(marker));
        fs::create_directories(m);
        setMarker(m, marker);
        fs::path png = dir / ("end" + std::to_string(marker) + ".png");
        RunResult r = runHeadless(m, "", {"vomem", "--png", png.string()});
        // Either status will do, since the test is about the picture. The dump it is compared with
        // comes from the same run.
        EXPECT_TRUE(r.status == 0 || r.status == 3) << r.error;
        EXPECT_TRUE(pictureShowsDump(png, r.dump)) << "marker " << marker;
    }
}

TEST(PngCommandLine, PngDirHasOnePicturePerKeyWait) {
    TempDir dir;
    fs::create_directories(dir / "m");
    setMarker(dir / "m", 3);
    // Neither out nor waits exists yet: the run has to create both. A single --png gets no such
    // help and fails in a missing folder, as the last test shows.
    fs::path pictures = dir / "out" / "waits";
    RunResult r = runHeadless(dir / "m", "x <Space> y", {"vomem", "--png-dir", pictures.string()});
    ASSERT_EQ(r.status, 3) << r.error;
    std::vector<std::string> dumps = waitDumps(r.trace);
    // With two waits or more, the numbering and the change from one picture to the next are tested
    // too.
    ASSERT_GE(dumps.size(), 2u);
    std::size_t files = 0;
    for (auto it = fs::directory_iterator(pictures); it != fs::directory_iterator(); ++it) ++files;
    // Counting the folder's entries catches surplus pictures, which the loop below would not
    // notice.
    EXPECT_EQ(files, dumps.size());
    for (std::size_t i = 0; i < dumps.size(); ++i) {
        char name[32];
        // File numbers start at 1 and have four digits, so dumps[0] belongs to wait-0001.png.
        std::snprintf(name, sizeof name, "wait-%04zu.png", i + 1);
        EXPECT_TRUE(pictureShowsDump(pictures / name, dumps[i])) << name;
    }
}

// The pictures are output files: a device there is written, never renamed
// over, and a link is followed, its target replaced and the link kept.
TEST(PngCommandLine, PngDirPicturesFollowTheOutputFileRules) {
    TempDir dir;
    fs::create_directories(dir / "m");
    setMarker(dir / "m", 3);
    fs::path pictures = dir / "waits";
    fs::create_directories(pictures);
    // Without root the first picture is an ordinary new file and its checks are skipped, while the
    // link is still tested.
    const bool root = ::geteuid() == 0;  // mknod of a device needs root
    if (root) {
        ASSERT_EQ(::mknod((pictures / "wait-0001.png").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
    }
    // Not a PNG, so the check at the end can pass only if the run has replaced these bytes.
    writeBytes(dir / "kept.png", "old");
    fs::create_symlink(dir / "kept.png", pictures / "wait-0002.png");
    RunResult r = runHeadless(dir / "m", "x <Space> y", {"vomem", "--png-dir", pictures.string()});
    ASSERT_EQ(r.status, 3) << r.error;
    struct stat st {};
    if (root) {
        // lstat looks at the entry itself, so a link put in the device's place would not pass for
        // it.
        ASSERT_EQ(::lstat((pictures / "wait-0001.png").c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device was renamed over";
    }
    EXPECT_TRUE(fs::is_symlink(pictures / "wait-0002.png"));
    std::vector<std::string> dumps = waitDumps(r.trace);
    ASSERT_GE(dumps.size(), 2u);
    // dumps[1] is the second wait, whose picture wait-0002.png is the link, so its bytes must be
    // in the target.
    EXPECT_TRUE(pictureShowsDump(dir / "kept.png", dumps[1]));
}

TEST(PngCommandLine, UnwritablePicturesAreErrors) {
    TempDir dir;
    // A regular file used as a parent folder: no folder can be created below it, whatever the
    // user's rights.
    writeBytes(dir / "a-file", "x");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"png in a missing folder",
         {"vomem", "--png", (dir / "no" / "such" / "t.png").string()},
         "cannot write the picture"},
        {"png-dir over a file",
         {"vomem", "--png-dir", (dir / "a-file" / "d").string()},
         "cannot create picture folder"},
    };
    // clang-format on
    for (const Case& c : cases) {
        fs::path m = dir / "m";
        RunResult r = runHeadless(m, "", c.args);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.name << ": " << r.error;
    }
}

}  // namespace
}  // namespace mivo::test
