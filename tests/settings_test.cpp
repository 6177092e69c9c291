// The machine folder's settings file: one name=value a line; what is absent
// or unknown reads as the default, lines of names not known are kept, and
// the file is written whole.
#include "front/common/settings.h"

#include <gtest/gtest.h>

#include "harness.h"

namespace mivo::test {
namespace {

TEST(Settings, AbsentUnknownAndBadValuesReadAsTheDefaults) {
    struct Row {
        const char* text;
        Settings want;
    };
    Settings fast;
    fast.driveSpeed = DriveSpeed::Fast;
    Settings filled;
    filled.windowScale = WindowScale::Fill;
    filled.visualBell = VisualBell::Off;
    filled.speakerOn = false;
    Settings kept;
    kept.others = {{"future", "x=1"}};
    // clang-format off
    const std::vector<Row> rows = {
        {"", Settings{}},
        {"drive-speed=fast\n", fast},
        {"  drive-speed = fast \r\n", fast},
        {"drive-speed=warp\nwindow-scale=huge\nvisual-bell=loud\n", Settings{}},
        {"no equals sign\n=\ndrive-speed\n", Settings{}},
        {"window-scale=fill\nvisual-bell=off\nspeaker=off\n", filled},
        {"future=x=1\n", kept},
    };
    // clang-format on
    for (const Row& r : rows) EXPECT_EQ(parseSettings(r.text), r.want) << r.text;
}

TEST(Settings, TheVisualBellFlashesWhenOnOrWhereThereIsNoSound) {
    EXPECT_TRUE(flashInPlaceOfTone(VisualBell::On, true));
    EXPECT_TRUE(flashInPlaceOfTone(VisualBell::On, false));
    EXPECT_FALSE(flashInPlaceOfTone(VisualBell::Off, false));
    EXPECT_FALSE(flashInPlaceOfTone(VisualBell::Auto, true));
    EXPECT_TRUE(flashInPlaceOfTone(VisualBell::Auto, false));
}

TEST(Settings, WrittenWholeAndReadBack) {
    TempDir dir;
    EXPECT_EQ(loadSettings(dir.path()), Settings{});  // no file yet
    Settings s;
    s.driveSpeed = DriveSpeed::Fast;
    s.visualBell = VisualBell::On;
    s.others = {{"future", "1"}};
    std::string error;
    ASSERT_TRUE(saveSettings(dir.path(), s, error)) << error;
    EXPECT_EQ(readBytes(dir / "settings"),
              "drive-speed=fast\nwindow-scale=whole\nvisual-bell=on\nspeaker=on\nfuture=1\n");
    EXPECT_EQ(loadSettings(dir.path()), s);
    // A folder where the file goes is refused, and stays.
    TempDir other;
    fs::create_directory(other / "settings");
    EXPECT_FALSE(saveSettings(other.path(), s, error));
    EXPECT_TRUE(fs::is_directory(other / "settings"));
    EXPECT_EQ(loadSettings(other.path()), Settings{});
}

}  // namespace
}  // namespace mivo::test
