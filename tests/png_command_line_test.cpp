// Pictures from headless runs: --png for the screen at the end, --png-dir for
// the screen at every key wait, and clear failures when they cannot be written.
#include <gtest/gtest.h>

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
    const PsfFont* font = screenFont(error);
    if (!font) return ::testing::AssertionFailure() << error;
    ScreenPicture want = drawScreen(screen, *font);
    DecodedPng png;
    if (!decodePng(readBytes(file), png)) return ::testing::AssertionFailure() << file << " is not a PNG";
    if (png.width != want.width || png.height != want.height)
        return ::testing::AssertionFailure() << file << " is " << png.width << "x" << png.height;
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
        for (int i = 0; i < 26 && std::getline(in, line); ++i) dump += line + "\n";
        dumps.push_back(dump);
    }
    return dumps;
}

TEST(PngCommandLine, PngIsTheScreenAtTheEnd) {
    TempDir dir;
    for (int marker : {0, 3}) {
        fs::path m = dir / ("m" + std::to_string(marker));
        fs::create_directories(m);
        setMarker(m, marker);
        fs::path png = dir / ("end" + std::to_string(marker) + ".png");
        RunResult r = runHeadless(m, "", {"vomem", "--png", png.string()});
        EXPECT_TRUE(r.status == 0 || r.status == 3) << r.error;
        EXPECT_TRUE(pictureShowsDump(png, r.dump)) << "marker " << marker;
    }
}

TEST(PngCommandLine, PngDirHasOnePicturePerKeyWait) {
    TempDir dir;
    fs::create_directories(dir / "m");
    setMarker(dir / "m", 3);
    fs::path pictures = dir / "out" / "waits";
    RunResult r = runHeadless(dir / "m", "x <Space> y", {"vomem", "--png-dir", pictures.string()});
    ASSERT_EQ(r.status, 3) << r.error;
    std::vector<std::string> dumps = waitDumps(r.trace);
    ASSERT_GE(dumps.size(), 2u);
    std::size_t files = 0;
    for (auto it = fs::directory_iterator(pictures); it != fs::directory_iterator(); ++it) ++files;
    EXPECT_EQ(files, dumps.size());
    for (std::size_t i = 0; i < dumps.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "wait-%04zu.png", i + 1);
        EXPECT_TRUE(pictureShowsDump(pictures / name, dumps[i])) << name;
    }
}

TEST(PngCommandLine, UnwritablePicturesAreErrors) {
    TempDir dir;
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
