// The key script: bursts, named keys, diskettes and malformed scripts.
#include <gtest/gtest.h>

#include "front/headless/key_script.h"

namespace mivo {
namespace {

TEST(KeyScript, BurstsAndKeys) {
    std::vector<Burst> b;
    std::string err;
    ASSERT_TRUE(parseKeyScript("a b\t\nxY <PgDn><Esc> {A=dos}<Space> <CapsLock> <lt><lb>", b, err)) << err;
    ASSERT_EQ(b.size(), 7u);
    EXPECT_EQ(b[0].size(), 1u);
    EXPECT_EQ(b[2][1].text, "Y");
    EXPECT_EQ(b[3][0].text, std::string("\0\x51", 2));
    EXPECT_EQ(b[3][1].text, "\x1b");
    EXPECT_EQ(b[4][0].kind, MachineInput::Kind::Diskette);
    EXPECT_EQ(b[4][0].text, "dos");
    EXPECT_EQ(b[5][0].kind, MachineInput::Kind::CapsLock);
    EXPECT_EQ(b[6][0].text, "<");
    EXPECT_EQ(b[6][1].text, "{");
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
    for (const char* bad : {"<Esc", "<Bogus>", "{A=dos", "{B=x}", "caf\xc3\xa9", "a\x01"}) {
        std::vector<Burst> b;
        std::string err;
        EXPECT_FALSE(parseKeyScript(bad, b, err)) << bad;
        EXPECT_NE(err.find("at character"), std::string::npos);
    }
}

}  // namespace
}  // namespace mivo
