// The terminal front-end's parts that need no terminal: colours, keys, the
// layout and status line, and what the machine menu does to the machine.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "devices/keyboard.h"
#include "dos/builtin_diskettes/builtin_diskettes.h"
#include "drives/disk_image/image_file.h"
#include "front/common/shelf_view.h"
#include "front/common/status_view.h"
#include "front/headless/headless_host.h"
#include "front/live/machine_menu.h"
#include "front/terminal/curses_wide.h"
#include "front/terminal/pc_colours.h"
#include "front/terminal/terminal_keys.h"
#include "front/terminal/terminal_layout.h"
#include "harness.h"
#include "machine/machine_input.h"

namespace mivo {
namespace {

// The display counts blue as 1 and red as 4, the terminal the other way round, while green (2) and
// bright (8) agree. So 6 (4+2) becomes 3 (1+2), and 9 (8+1) becomes 12 (8+4). Values from 16 up
// use their low four bits: 30 is 16+14 and maps as 14 does, to 11.
TEST(TerminalColours, DisplayColoursMapToTheTerminalsWithBlueAndRedSwapped) {
    // display colour -> terminal index, exact 24-bit colour
    // clang-format off
    const std::vector<std::tuple<int, int, std::uint32_t>> cases = {
        {0, 0, 0x000000},  {1, 4, 0x0000AA},  {2, 2, 0x00AA00},  {3, 6, 0x00AAAA},
        {4, 1, 0xAA0000},  {5, 5, 0xAA00AA},  {6, 3, 0xAA5500},  {7, 7, 0xAAAAAA},
        {8, 8, 0x555555},  {9, 12, 0x5555FF}, {10, 10, 0x55FF55}, {11, 14, 0x55FFFF},
        {12, 9, 0xFF5555}, {13, 13, 0xFF55FF}, {14, 11, 0xFFFF55}, {15, 15, 0xFFFFFF},
        {17, 4, 0x0000AA},  // blinking blue shows as blue
        {30, 11, 0xFFFF55},
    };
    // clang-format on
    for (auto [pc, index, rgb] : cases) {
        SCOPED_TRACE(pc);
        EXPECT_EQ(terminalColourIndex(pc), index);
        EXPECT_EQ(pcColourRgb(pc), rgb);
    }
}

// Curses reports function keys as codes and the rest as characters, so there is one mapping for
// each. A KeyString is the finished key string, while a Char is still subject to Caps Lock.
// Shifted function keys follow in blocks of twelve: F(13) is Shift+F1, and F(34) is 24+10,
// Ctrl+F10.
TEST(TerminalKeys, KeysOfTheTerminalBecomeMivoKeyStrings) {
    using K = FrontKey::Kind;
    // Curses has no constant for Ctrl+Alt+Del, so its code is passed to the mapping. A value above
    // KEY_MAX cannot collide with one of the predefined codes in the table.
    const int cad = KEY_MAX + 7;
    // clang-format off
    const std::vector<std::tuple<const char*, int, FrontKey>> codes = {
        {"PgDn", KEY_NPAGE, {K::KeyString, extendedKey(81)}},
        {"PgUp", KEY_PPAGE, {K::KeyString, extendedKey(73)}},
        {"Home", KEY_HOME, {K::KeyString, extendedKey(71)}},
        {"End", KEY_END, {K::KeyString, extendedKey(79)}},
        {"Up", KEY_UP, {K::KeyString, extendedKey(72)}},
        {"Down", KEY_DOWN, {K::KeyString, extendedKey(80)}},
        {"Left", KEY_LEFT, {K::KeyString, extendedKey(75)}},
        {"Right", KEY_RIGHT, {K::KeyString, extendedKey(77)}},
        {"Ins", KEY_IC, {K::KeyString, extendedKey(82)}},
        {"Del", KEY_DC, {K::KeyString, extendedKey(83)}},
        {"F1", KEY_F(1), {K::KeyString, extendedKey(59)}},
        {"F10", KEY_F(10), {K::KeyString, extendedKey(68)}},
        {"Shift+F1", KEY_F(13), {K::KeyString, extendedKey(84)}},
        {"Ctrl+F10", KEY_F(34), {K::KeyString, extendedKey(103)}},
        {"keypad PgDn", KEY_C3, {K::KeyString, extendedKey(81)}},
        {"keypad Enter", KEY_ENTER, {K::KeyString, "\r"}},
        {"Backspace", KEY_BACKSPACE, {K::KeyString, "\b"}},
        {"F11 opens the menu", KEY_F(11), {K::Menu, ""}},
        {"F12 restarts", KEY_F(12), {K::Restart, ""}},
        {"Ctrl+Alt+Del restarts", cad, {K::Restart, ""}},
        {"a resize is no key", KEY_RESIZE, {}},
    };
    // clang-format on
    for (const auto& [name, code, want] : codes) {
        SCOPED_TRACE(name);
        // A code with no meaning for the machine gives a default FrontKey, as the resize row
        // shows, so callers must be ready for a result that is no key.
        EXPECT_EQ(keyForKeyCode(code, cad), want);
    }
    // clang-format off
    const std::vector<std::tuple<const char*, unsigned long, FrontKey>> chars = {
        {"a letter goes through Caps Lock", 'q', {K::Char, "q"}},
        {"Shift and a letter", 'Q', {K::Char, "Q"}},
        {"space", ' ', {K::Char, " "}},
        {"Enter", 13, {K::KeyString, "\r"}},
        {"Ctrl+Enter", 10, {K::KeyString, "\n"}},
        {"Tab", 9, {K::KeyString, "\t"}},
        {"Backspace as DEL", 127, {K::KeyString, "\b"}},
        {"Backspace as Ctrl+H", 8, {K::KeyString, "\b"}},
        {"Ctrl+C is Ctrl-Break", 3, {K::KeyString, "\x03"}},
        {"Esc", 27, {K::KeyString, "\x1b"}},
        {"a code page 437 letter", 0xE9, {K::KeyString, "\x82"}},
        {"a character the Mivo lacks", 0x4E2D, {}},
    };
    // clang-format on
    for (const auto& [name, cp, want] : chars) {
        SCOPED_TRACE(name);
        // Backspace can arrive as 127 or 8 here, or as KEY_BACKSPACE above, and all three must end
        // as "\b". Characters 13 and 10 must stay apart, since Enter and Ctrl+Enter are different
        // keys to the program.
        EXPECT_EQ(keyForCharacter(cp), want);
    }
}

// Spare space is halved: 30 rows leave (30-28)/2 = 1 above, and 80 columns leave (80-44)/2 = 18 at
// the left. One row or one column short of the needed size is already no fit, as 27x44 and 28x43
// show.
TEST(TerminalLayout, TheScreenIsCentredWithItsMarginAndStatusLine) {
    struct Case {
        int rows, cols, mivoColumns;
        bool fits;
        int top, left;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {28, 44, 40, true, 0, 0},   {30, 80, 40, true, 1, 18}, {27, 44, 40, false, 0, 0},
        {28, 43, 40, false, 0, 0},  {28, 84, 80, true, 0, 0},  {28, 83, 80, false, 0, 0},
        {50, 200, 80, true, 11, 58}, {20, 30, 40, false, 0, 0},
    };
    // clang-format on
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.cols) + "x" + std::to_string(k.rows));
        TerminalLayout l = layoutFor(k.rows, k.cols, k.mivoColumns);
        EXPECT_EQ(l.fits, k.fits);
        // The needed size is checked before the fit, because tooSmallMessage still reads it from a
        // layout that does not fit. The four extra columns are two on each side of the screen.
        EXPECT_EQ(l.width, k.mivoColumns + 4);
        EXPECT_EQ(l.height, 28);
        // Positions are compared just for a layout that fits; the zeros in the other rows are
        // fillers.
        if (!k.fits) continue;
        EXPECT_EQ(l.top, k.top);
        EXPECT_EQ(l.left, k.left);
        EXPECT_EQ(l.screenTop(), k.top + 1);
        EXPECT_EQ(l.screenLeft(), k.left + 2);
        // The status line is the last of the 28 rows, counted from 0.
        EXPECT_EQ(l.statusRow(), k.top + 27);
    }
}

TEST(TerminalLayout, TooSmallMessageIsTheLongestFormThatFits) {
    // One layout serves all the widths below: what the message takes from it is the needed size,
    // 44x28, while the present size comes from the arguments.
    TerminalLayout l = layoutFor(20, 30, 40);
    for (int cols : {5, 9, 12, 22, 23, 30, 43, 60, 120}) {
        SCOPED_TRACE(cols);
        std::string msg = tooSmallMessage(20, cols, l);
        // The limit holds even at 5 columns, where neither size can be shown in full, and the text
        // must still not be empty.
        EXPECT_LE(static_cast<int>(msg.size()), cols);
        EXPECT_FALSE(msg.empty());
        // Wherever the short form fits, both sizes stay in the message.
        if (cols >= 23) {
            EXPECT_NE(msg.find("44x28"), std::string::npos) << msg;
            // The function takes rows first, but the message puts columns first, so 20 rows by 30
            // columns reads 30x20.
            EXPECT_NE(msg.find(std::to_string(cols) + "x20"), std::string::npos) << msg;
        }
    }
    EXPECT_EQ(tooSmallMessage(20, 30, l), "needs 44x28, now 30x20");
    EXPECT_EQ(tooSmallMessage(24, 40, l), "needs 44x28, now 40x24");
    // The long form has 42 characters and the short one 22 with these two-digit sizes. That is why
    // 40 columns get the short form and 60 the long one.
    EXPECT_EQ(tooSmallMessage(20, 60, l), "Terminal too small: needs 44x28, now 60x20");
}

// Maps one character to one, so positions and length survive and a row can be compared column by
// column. The drive light's mark becomes '~' as well, which is why some expected lines begin with
// it.
std::string ascii(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) out += c < 128 ? static_cast<char>(c) : '~';
    return out;
}

// The four flags in a view are write protection, Caps Lock, the drive light, and writing as
// against reading. The keys are set at the right and the rest is padded or cut to fit. Bytes
// outside printable ASCII in a name become '?' one by one, so a two-byte letter gives two.
TEST(TerminalLayout, StatusLineShowsDriveCapsLockAndTheMachineKeys) {
    struct Case {
        StatusView view;
        int width;
        std::string want;  // an ellipsis shows as '~' here
    };
    // This form is 32 characters long and the shorter one 22, so 44 columns leave 12 or 22 for the
    // drive. " A: options " fills the 12 exactly. " A: blank12 CAPS" needs 16, so the shorter keys
    // are used and 6 spaces pad the gap.
    const std::string keys = "F11 menu/Power off  F12 restart ";
    const std::string shortKeys = "F11 menu  F12 restart ";
    // clang-format off
    const std::vector<Case> cases = {
        {{"options", false, false, false, false, ""}, 44, " A: options " + keys},
        {{"options", false, false, true, false, ""},
         44,
         "~A: reading" + std::string(1, ' ') + keys},
        {{"options", false, true, true, true, ""},
         44,
         "~A: writing CAPS" + std::string(6, ' ') + shortKeys},
        {{"blank1", true, true, false, false, ""}, 44, " A: blank1 [WP] CAPS  " + shortKeys},
        {{"", false, false, false, false, ""}, 44, " A: (empty) " + keys},
        {{"a-very-long-diskette-name", false, false, false, false, ""}, 44, " A: a-very~ " + keys},
        {{"a-very-long-diskette-name", true, true, false, false, ""},
         44,
         " A: a-very~ [WP] CAPS " + shortKeys},
        // Caps Lock never costs "F11 menu": the shorter keys go first.
        {{"blank12", false, true, false, false, ""},
         44,
         " A: blank12 CAPS" + std::string(6, ' ') + shortKeys},
        // A message takes the left, and "F11 menu" stays on the right.
        {{"options", false, true, false, false, "Saved screenshots/screenshot-001.png"},
         80,
         " Saved screenshots/screenshot-001.png" + std::string(11, ' ') + keys},
        {{"options", false, true, true, false, "Saved screenshots/screenshot-001.png"},
         48,
         "~Saved screenshots/screenshot-001.png" + std::string(2, ' ') + "F11 menu "},
        {{"options", false, true, false, false, std::string(60, 'x')},
         44,
         " " + std::string(32, 'x') + "~ F11 menu "},
        // With no notice, the step the program waits for, in the status line's words.
        {{"options", false, false, false, false, "", insertStep(NextStep::Diskette::Dos)},
         80,
         " Next: F11, put in dos, then press a key" + std::string(8, ' ') + keys},
        {{"dos", false, false, false, false, "", insertStep(NextStep::Diskette::Dos)},
         80,
         " Next: dos is in A:, press a key" + std::string(16, ' ') + keys},
        // A notice comes before the step.
        {{"options", false, false, false, false,
          "Diskette dos in drive A:", insertStep(NextStep::Diskette::Dos)},
         80,
         " Diskette dos in drive A:" + std::string(23, ' ') + keys},
        {{"options", false, false, false, false, ""},
         84,
         " A: options" + std::string(41, ' ') + keys},
        {{"na\tme\xc3\xa9", false, false, false, false, ""}, 44, " A: na?me?? " + keys},
    };
    // clang-format on
    for (const Case& k : cases) {
        SCOPED_TRACE(k.want);
        std::u32string line = statusLine(k.view, k.width);
        // Counted in char32_t, an ellipsis is one column; in UTF-8 it would be three bytes and the
        // comparison with the width would fail.
        EXPECT_EQ(static_cast<int>(line.size()), k.width);
        EXPECT_EQ(ascii(line), k.want);
    }
}

// A headless machine on a temporary folder, with no keys and no trace. The order of the members
// matters: the machine refers to the host and to a path inside the folder, so it is built last and
// destroyed first.
struct MenuFixture : ::testing::Test {
    test::TempDir dir;
    HeadlessHost host{{}, nullptr};
    Machine machine{host, MachineFolder(dir / "m")};
    void SetUp() override {
        std::string error;
        // The folder must be filled before the mount below, which takes the diskette the folder
        // records. A fatal failure in SetUp keeps the test body from running on a half-made
        // machine.
        ASSERT_TRUE(machine.folder.prepare(builtinDiskettes(), kOptionsDisketteName, true, error)) << error;
        machine.mountRecordedDiskette();
    }
    // The entries are built anew from the machine at each call, so the answer follows the latest
    // input. An entry that does not apply is left out of the menu, not shown as disabled.
    bool has(MenuChoice c) {
        for (const MenuEntry& e : machineMenuEntries(machine))
            if (e.choice == c) return true;
        return false;
    }
    std::string label(MenuChoice c) {
        for (const MenuEntry& e : machineMenuEntries(machine))
            if (e.choice == c) return e.label;
        // An entry that is missing gives an empty label, so a comparison with the expected text
        // fails instead of reading something stale.
        return {};
    }
};

// A view is a snapshot, so it has to be taken again after each input. The notice is the caller's
// and is passed in, while the rest is read through the machine.
TEST_F(MenuFixture, TheStatusViewIsTheMachinesStateWithTheNoticeAndTheNextStep) {
    StatusView v = statusViewOf(machine, "");
    EXPECT_EQ(v.diskette, kOptionsDisketteName);
    EXPECT_TRUE(v.writeProtected);  // a new shelf's options come write-protected
    EXPECT_FALSE(v.capsLock);
    EXPECT_FALSE(v.driveLight);
    EXPECT_FALSE(v.nextStep);
    EXPECT_EQ(statusMessage(v), "");

    // The step is handed to the host, not to the machine; statusViewOf reaches it from there.
    host.hint(insertStep(NextStep::Diskette::Dos));
    applyInput(machine, {MachineInput::Kind::CapsLock, {}});
    v = statusViewOf(machine, "");
    EXPECT_TRUE(v.capsLock);
    EXPECT_EQ(v.nextStep, insertStep(NextStep::Diskette::Dos));
    EXPECT_EQ(statusMessage(v), "Next: F11, put in dos, then press a key");
    EXPECT_EQ(statusMessage(statusViewOf(machine, "Saved")), "Saved");

    // An empty diskette name means eject. The write-protect flag must go with the diskette, though
    // it was set for the one just removed.
    applyInput(machine, {MachineInput::Kind::Diskette, ""});
    v = statusViewOf(machine, "");
    EXPECT_EQ(v.diskette, "");
    EXPECT_FALSE(v.writeProtected);
}

// applyInput changes the machine and returns the sentence to show. The drive and the folder's
// record have to change together, because mountRecordedDiskette goes by the record.
TEST_F(MenuFixture, InsertAndEjectChangeDriveAAndWhatTheFolderRecords) {
    EXPECT_EQ(disketteLabel(machine), kOptionsDisketteName);
    EXPECT_EQ(applyInput(machine, {MachineInput::Kind::Diskette, "blank1"}), "Diskette blank1 in drive A:");
    EXPECT_EQ(machine.folder.disketteInA(), "blank1");
    EXPECT_EQ(*machine.driveA.mediaPath(), machine.folder.shelf() / "blank1");
    EXPECT_TRUE(has(MenuChoice::Eject));

    EXPECT_EQ(applyInput(machine, {MachineInput::Kind::Diskette, {}}), "Drive A: is empty");
    EXPECT_FALSE(machine.driveA.hasMedia());
    EXPECT_EQ(machine.folder.disketteInA(), "");
    EXPECT_EQ(disketteLabel(machine), "");
    EXPECT_FALSE(has(MenuChoice::Eject));
    EXPECT_FALSE(has(MenuChoice::WriteProtect));
    // Ejecting from an empty drive is no error and gives the same message as a real eject;
    // flipping the tab there gets a message of its own.
    EXPECT_EQ(applyInput(machine, {MachineInput::Kind::Diskette, {}}), "Drive A: is empty");
    EXPECT_EQ(applyInput(machine, {MachineInput::Kind::FlipWriteProtect, {}}), "No diskette in drive A:");
}

TEST_F(MenuFixture, WriteProtectTabFlipsTheFolderModeBits) {
    applyInput(machine, {MachineInput::Kind::Diskette, "blank1"});
    // Reads the mode from the disk at each call, so the test sees what the flip did to the folder
    // itself and not what the drive remembers. The mask drops the file-type bits.
    auto mode = [&] {
        struct stat st {};
        ::stat((machine.folder.shelf() / "blank1").c_str(), &st);
        return st.st_mode & 0777;
    };
    EXPECT_EQ(label(MenuChoice::WriteProtect), "Write-protect tab: off");
    EXPECT_EQ(applyInput(machine, {MachineInput::Kind::FlipWriteProtect, {}}), "Diskette in A: is write-protected");
    // Protecting must clear the write bits of owner, group and others. The way back below asks for
    // the owner's bit alone and leaves the other two open.
    EXPECT_EQ(mode() & 0222, 0u);
    EXPECT_TRUE(machine.driveA.writeProtected());
    EXPECT_EQ(label(MenuChoice::WriteProtect), "Write-protect tab: on");
    // Labels come back in the order of the names given. A star marks the diskette in drive A:, and
    // two spaces keep the others aligned with it.
    auto labels = shelfLabels(machine, {"blank1", std::string(kOptionsDisketteName)});
    EXPECT_EQ(labels[0], "* blank1 [WP]");
    EXPECT_EQ(labels[1], std::string("  ") + kOptionsDisketteName + " [WP]");  // as it ships

    EXPECT_EQ(applyInput(machine, {MachineInput::Kind::FlipWriteProtect, {}}), "Diskette in A: is writable");
    EXPECT_NE(mode() & 0200, 0u);
    EXPECT_FALSE(machine.driveA.writeProtected());
}

TEST_F(MenuFixture, NewBlankDisketteIsAnEmptyImageWithAFreshName) {
    // The name has to be asked for before the input, since the input then uses it up. The same
    // holds for the second name below, which must differ because the first is now taken.
    std::string first = machine.folder.freshShelfName("blank");
    EXPECT_EQ(applyInput(machine, {MachineInput::Kind::NewBlankDiskette, {}}),
              "New blank diskette " + first + " on the shelf");
    auto blank = disk_image::loadImage(machine.folder.shelf() / (first + ".img"));
    EXPECT_TRUE(blank.list("\\").empty());
    // All of the capacity is free: an empty image charges nothing for its own bookkeeping.
    EXPECT_EQ(blank.freeBytes(), kDisketteCapacity);
    std::string second = machine.folder.freshShelfName("blank");
    EXPECT_NE(first, second);
    applyInput(machine, {MachineInput::Kind::NewBlankDiskette, {}});
    auto names = shelfDiskettes(machine);
    EXPECT_NE(std::find(names.begin(), names.end(), second), names.end());
    // The drive is left as it was.
    EXPECT_EQ(machine.folder.disketteInA(), kOptionsDisketteName);
}

// One diskette is followed from folder to image, and each step builds on the one before: the
// export creates the image, removing the folder makes the name mean that image, and mounting it
// takes the hold tested at the end.
TEST_F(MenuFixture, ImagesOnTheShelfAreListedInsertedProtectedAndExported) {
    namespace fs = std::filesystem;
    const fs::path shelf = machine.folder.shelf();
    test::writeBytes(shelf / "blank1" / "NOTE.TXT", "note");
    applyInput(machine, {MachineInput::Kind::Diskette, "blank1"});
    ASSERT_TRUE(has(MenuChoice::ExportImage));
    EXPECT_EQ(label(MenuChoice::ExportImage), "Export blank1 as blank1.img");
    EXPECT_EQ(carryOut(machine, MenuChoice::ExportImage), "Diskette blank1 exported as diskettes/blank1.img");
    EXPECT_EQ(disk_image::loadImage(shelf / "blank1.img").readFile("NOTE.TXT"), "note");
    // An export never replaces an image that is there already, so the second try changes nothing
    // and says why.
    EXPECT_EQ(carryOut(machine, MenuChoice::ExportImage), "Cannot export blank1: blank1.img is there already");

    // A name held by both kinds is listed once, and the folder wins.
    auto names = shelfDiskettes(machine);
    EXPECT_EQ(std::count(names.begin(), names.end(), "blank1"), 1);
    applyInput(machine, {MachineInput::Kind::Diskette, "blank1"});
    EXPECT_EQ(*machine.driveA.mediaPath(), shelf / "blank1");
    // With the folder gone, inserting the same name again finds the image. Until that insert, the
    // drive still has the folder's path.
    fs::remove_all(shelf / "blank1");
    EXPECT_EQ(applyInput(machine, {MachineInput::Kind::Diskette, "blank1"}), "Diskette blank1 in drive A:");
    EXPECT_TRUE(machine.driveA.holdsImage());
    EXPECT_TRUE(machine.driveA.exists("NOTE.TXT"));
    // A diskette that is an image already has nothing to export, so the entry disappears.
    EXPECT_FALSE(has(MenuChoice::ExportImage));
    EXPECT_EQ(shelfLabels(machine, {"blank1"})[0], "* blank1 (image)");

    // The tab is the image file's write bits.
    EXPECT_EQ(applyInput(machine, {MachineInput::Kind::FlipWriteProtect, {}}), "Diskette in A: is write-protected");
    EXPECT_EQ(fs::status(shelf / "blank1.img").permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_TRUE(machine.driveA.writeProtected());
    EXPECT_EQ(shelfLabels(machine, {"blank1"})[0], "* blank1 (image) [WP]");
    EXPECT_EQ(applyInput(machine, {MachineInput::Kind::FlipWriteProtect, {}}), "Diskette in A: is writable");

    // While it is in A:, no other mivo takes it.
    Drive other('A', nullptr);
    std::string error;
    // Both drives live in this one process, so the hold must tell one mount from another and not
    // merely one process from another. Ejecting releases it, and the same call then succeeds.
    EXPECT_FALSE(other.mountImage(shelf / "blank1.img", error));
    EXPECT_NE(error.find("in use by another mivo"), std::string::npos) << error;
    applyInput(machine, {MachineInput::Kind::Diskette, {}});
    EXPECT_TRUE(other.mountImage(shelf / "blank1.img", error)) << error;
}

// The menu's carryOut and the direct applyInput act on one toggle: the first turns it on and the
// second turns it off again. In between, a typed r is taken as "R".
TEST_F(MenuFixture, CapsLockEntryTogglesTheMivosCapsLock) {
    EXPECT_EQ(label(MenuChoice::CapsLock), "Caps Lock: off");
    EXPECT_EQ(carryOut(machine, MenuChoice::CapsLock), "Caps Lock on");
    machine.keyboard.typeChar('r');
    EXPECT_EQ(machine.keyboard.take(), "R");
    EXPECT_EQ(label(MenuChoice::CapsLock), "Caps Lock: on");
    EXPECT_EQ(applyInput(machine, {MachineInput::Kind::CapsLock, {}}), "Caps Lock off");
    EXPECT_FALSE(machine.keyboard.capsLock());
}

TEST_F(MenuFixture, SpeakerEntrySaysWhetherItIsMutedAndLeavesTheMachineAlone) {
    // Muting is no part of the machine's state, so the label depends on the MenuSettings passed
    // in.
    auto speakerLabel = [&](bool muted) {
        for (const MenuEntry& e : machineMenuEntries(machine, MenuSettings{.speakerMuted = muted}))
            if (e.choice == MenuChoice::Mute) return e.label;
        return std::string();
    };
    EXPECT_EQ(speakerLabel(false), "Speaker: on");
    EXPECT_EQ(speakerLabel(true), "Speaker: muted");
    // An empty result tells the front-end that the machine did nothing: it has to switch its own
    // speaker and take the text from muteMessage.
    EXPECT_EQ(carryOut(machine, MenuChoice::Mute), "");  // the front-end's own speaker
    EXPECT_EQ(muteMessage(true), "Speaker muted");
    EXPECT_EQ(muteMessage(false), "Speaker on");
}

TEST_F(MenuFixture, SaveScreenshotWritesTheNextNumberedPicture) {
    machine.screen.put(1, 1, Cell{'M', 15, 1});
    std::string msg = carryOut(machine, MenuChoice::Screenshot);
    // Drawing the picture needs a font from the system, so a machine without it skips the test
    // instead of failing.
    if (msg.starts_with("No screenshot:")) GTEST_SKIP() << msg;  // the console font is not installed
    EXPECT_EQ(msg, "Saved screenshots/screenshot-001.png");
    EXPECT_TRUE(std::filesystem::exists(machine.folder.screenshots() / "screenshot-001.png"));
    // Each save takes the next free number, so the first picture is not overwritten.
    EXPECT_EQ(carryOut(machine, MenuChoice::Screenshot), "Saved screenshots/screenshot-002.png");
}

// Up and Down wrap round the ends, while a page move stops there: from 25, ten down would be 35,
// so it lands on 29, the last of 30. A key that is no move still brings a selection beyond the end
// back into range: 9 of 5 becomes 4.
TEST(MachineMenu, ArrowKeysMoveThroughAList) {
    // clang-format off
    const std::vector<std::tuple<int, int, int, int>> cases = {
        // selected, count, key -> selected
        {0, 5, KEY_DOWN, 1}, {4, 5, KEY_DOWN, 0}, {0, 5, KEY_UP, 4}, {3, 5, KEY_HOME, 0},
        {1, 5, KEY_END, 4},  {1, 30, KEY_NPAGE, 11}, {25, 30, KEY_NPAGE, 29}, {3, 30, KEY_PPAGE, 0},
        {2, 5, KEY_A1, 0},   {2, 5, KEY_C1, 4},      {2, 5, 'x', 2},          {9, 5, 'x', 4},
    };
    // clang-format on
    for (auto [sel, count, key, want] : cases) {
        SCOPED_TRACE(std::to_string(sel) + " " + std::to_string(key));
        EXPECT_EQ(moveSelection(sel, count, menuMoveForKeyCode(key), 10), want);
    }
    // An empty list has no last item to wrap to, so the selection stays at 0.
    EXPECT_EQ(moveSelection(0, 0, MenuMove::Down, 10), 0);
}

}  // namespace
}  // namespace mivo
