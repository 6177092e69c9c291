// The key script: bursts, named keys, diskettes and malformed scripts.
#include "front/headless/key_script.h"

#include <gtest/gtest.h>

namespace mivo {
namespace {

// Whitespace separates bursts, and a run of it such as "\t\n" separates only once, which gives
// seven here. A blank to be typed therefore has to be spelled <Space>.
TEST(KeyScript, BurstsAndKeys) {
    std::vector<Burst> b;
    std::string err;
    ASSERT_TRUE(parseKeyScript("a b\t\nxY <PgDn><Esc> {A=dos}<Space> <CapsLock> <lt><lb>", b, err)) << err;
    ASSERT_EQ(b.size(), 7u);
    EXPECT_EQ(b[0].size(), 1u);
    EXPECT_EQ(b[2][1].text, "Y");
    // Extended keys are a zero byte followed by the scan code. The explicit length 2 is needed
    // because a C string would end at that zero.
    EXPECT_EQ(b[3][0].text, std::string("\0\x51", 2));
    EXPECT_EQ(b[3][1].text, "\x1b");
    // Changing the diskette is an entry of its burst like a key, so it keeps its place before the
    // <Space> that follows.
    EXPECT_EQ(b[4][0].kind, MachineInput::Kind::Diskette);
    EXPECT_EQ(b[4][0].text, "dos");
    EXPECT_EQ(b[5][0].kind, MachineInput::Kind::CapsLock);
    // "<" and "{" open a name or a diskette, so typing them takes the names <lt> and <lb>.
    EXPECT_EQ(b[6][0].text, "<");
    EXPECT_EQ(b[6][1].text, "{");
    // The same vector is passed again: a parse replaces the earlier bursts and does not append to
    // them.
    ASSERT_TRUE(parseKeyScript("{A=} <Ctrl-Alt-Del> <PowerOff> <F10> <Ctrl-Break>", b, err));
    EXPECT_EQ(b[0][0].text, "");
    EXPECT_EQ(b[1][0].kind, MachineInput::Kind::Restart);
    EXPECT_EQ(b[2][0].kind, MachineInput::Kind::PowerOff);
    EXPECT_EQ(b[3][0].text, std::string("\0\x44", 2));
    EXPECT_EQ(b[4][0].text, "\x03");
    ASSERT_TRUE(parseKeyScript("   ", b, err));
    EXPECT_TRUE(b.empty());
}

TEST(KeyScript, MalformedScriptsAreRejectedWithThePlace) {
    // In order: an unclosed key name, an unknown name, an unclosed diskette, a drive other than A,
    // bytes outside ASCII and a raw control character.
    for (const char* bad : {"<Esc", "<Bogus>", "{A=dos", "{B=x}", "caf\xc3\xa9", "a\x01"}) {
        std::vector<Burst> b;
        std::string err;
        EXPECT_FALSE(parseKeyScript(bad, b, err)) << bad;
        EXPECT_NE(err.find("at character"), std::string::npos);
    }
}

TEST(KeyScript, KeyNamesInAnyCase) {
    struct Case {
        const char* script;
        MachineInput::Kind kind;
        // A std::string, so that texts beginning with a zero byte keep their full length. It is
        // empty for inputs that are not key strings.
        std::string text;
    };
    // clang-format off
    const Case cases[] = {
        {"<space>", MachineInput::Kind::KeyString, " "},
        {"<ESC>", MachineInput::Kind::KeyString, "\x1b"},
        {"<pgdn>", MachineInput::Kind::KeyString, std::string("\0\x51", 2)},
        {"<f10>", MachineInput::Kind::KeyString, std::string("\0\x44", 2)},
        {"<ctrl-break>", MachineInput::Kind::KeyString, "\x03"},
        {"<LT>", MachineInput::Kind::KeyString, "<"},
        {"<capslock>", MachineInput::Kind::CapsLock, ""},
        {"<CTRL-ALT-DEL>", MachineInput::Kind::Restart, ""},
        {"<powerOFF>", MachineInput::Kind::PowerOff, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::vector<Burst> b;
        std::string err;
        ASSERT_TRUE(parseKeyScript(c.script, b, err)) << c.script << ": " << err;
        // The sizes are asserted, not merely expected, because the lines below index into the
        // vectors.
        ASSERT_EQ(b.size(), 1u);
        ASSERT_EQ(b[0].size(), 1u);
        EXPECT_EQ(b[0][0].kind, c.kind) << c.script;
        EXPECT_EQ(b[0][0].text, c.text) << c.script;
    }
}

TEST(KeyScript, AnUnknownNameListsTheNearestNames) {
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        {"<Spce>", "<Space>"},       {"<PgDown>", "<PgDn>"},          {"<escape>", "<Esc>"},
        {"<F11>", "<F1>"},           {"<CtrlAltDel>", "<Ctrl-Alt-Del>"}, {"<Caps>", "<CapsLock>"},
        {"<Bakspace>", "<Backspace>"},
    };
    // clang-format on
    for (const auto& [script, nearest] : cases) {
        std::vector<Burst> b;
        std::string err;
        EXPECT_FALSE(parseKeyScript(script, b, err)) << script;
        EXPECT_NE(err.find("unknown key " + std::string(script)), std::string::npos) << err;
        // The brackets are part of the search, so a message listing only <F10> would not pass for
        // <F1>.
        EXPECT_NE(err.find(nearest), std::string::npos) << script << ": " << err;
    }
}

}  // namespace
}  // namespace mivo
