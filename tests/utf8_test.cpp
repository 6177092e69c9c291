// The one UTF-8 decoder, and code page 437 text made from UTF-8 through it.
#include "devices/utf8.h"

#include <gtest/gtest.h>

#include "devices/cp437.h"

namespace mivo {
namespace {

// Checks decodeUtf8 on single sequences, then against the code page 437 tables, then through cp437
// on whole strings. A bad sequence yields U+FFFD with length 1 and valid false, so a caller that
// advances by the length passes one byte and meets the following ones again.
TEST(Utf8, DecodesOneSequenceOrTakesOneBadByte) {
    struct Row {
        const char* name;
        std::string text;
        // Byte offset where decoding starts: at 1 in "x\xC3\xA9" the two bytes C3 A9 give U+00E9.
        std::size_t at;
        char32_t cp;
        std::size_t length;
        bool valid;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"ascii", "A", 0, U'A', 1, true},
        {"two bytes", "x\xC3\xA9", 1, U'\u00E9', 2, true},
        {"three bytes", "\xE2\x95\x90", 0, U'\u2550', 3, true},
        {"four bytes", "\xF0\x9F\x98\x80", 0, U'\U0001F600', 4, true},
        {"a continuation byte as lead", "\x80" "A", 0, U'\uFFFD', 1, false},
        {"a lead that starts nothing", "\xF8\x80\x80\x80\x80", 0, U'\uFFFD', 1, false},
        {"cut short by the end", "\xE2\x95", 0, U'\uFFFD', 1, false},
        {"a byte that does not continue", "\xC3(", 0, U'\uFFFD', 1, false},
    };
    // clang-format on
    for (const Row& row : rows) {
        Utf8Char u = decodeUtf8(row.text, row.at);
        EXPECT_EQ(u.cp, row.cp) << row.name;
        EXPECT_EQ(u.length, row.length) << row.name;
        EXPECT_EQ(u.valid, row.valid) << row.name;
    }
}

TEST(Utf8, EncodingAndDecodingAgreeOverEveryCodePage437Character) {
    // The counter is an int because an 8-bit one would wrap before reaching 256.
    for (int code = 0; code < 256; ++code) {
        std::string text = cp437ToUtf8(static_cast<std::uint8_t>(code));
        Utf8Char u = decodeUtf8(text, 0);
        EXPECT_TRUE(u.valid) << code;
        // Equal lengths show that each code becomes exactly one sequence, with no bytes left over.
        EXPECT_EQ(u.length, text.size()) << code;
        EXPECT_EQ(u.cp, cp437ToUnicode(static_cast<std::uint8_t>(code))) << code;
    }
}

TEST(Utf8, Cp437TextMarksWhatItCannotShowAndLosesNothingAfterABadByte) {
    EXPECT_EQ(cp437("\xE2\x95\x94\xE2\x95\x90\xC3\xA9"), "\xC9\xCD\x82");
    // The literal is split because B is a hex digit and would otherwise join the \xAC escape. The
    // three bytes of the sign become a single '?'.
    EXPECT_EQ(cp437("A\xE2\x82\xAC"
                    "B"),
              "A?B");  // the euro sign has no code
    EXPECT_EQ(cp437("\x80"
                    "ABC"),
              "?ABC");                           // a stray continuation byte
    // Only the lead byte turns into '?'; the '(' that failed to continue it is kept.
    EXPECT_EQ(cp437("\xC3(x"), "?(x");           // a sequence broken off
    EXPECT_EQ(cp437("tab\there"), "tab\there");  // control bytes pass as they are
}

}  // namespace
}  // namespace mivo
