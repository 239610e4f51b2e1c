// The lowest part of the file layer on inline fragments: groups read from text, text
// decoded from code pages and escapes, groups written back.

#include "dxf/angles.h"
#include "dxf/tagreader.h"
#include "dxf/tagwriter.h"
#include "dxf/textcodec.h"
#include "rx/numbertext.h"
#include "rx/utf8.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using hostdxf::Tag;
using hostdxf::TagReader;

// One group as a test expects it: the value as text (for numbers, as read).
struct Group {
    int code;
    std::string value;
    bool operator==(const Group&) const = default;
};

// Lets GoogleTest print a Group as code:"value" when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Group& g) { return os << g.code << ":\"" << g.value << "\""; }

// Numbers appear as the reader converted them, so a case expects the parsed form (1.5E+3 shows as
// 1500.0), while text and handles keep their spelling.
std::string shown(const Tag& t) {
    switch (hostdxf::valueKind(t.code)) {
    case hostdxf::ValueKind::Real: return hostrx::formatNumber(t.real);
    case hostdxf::ValueKind::Integer: return std::to_string(t.integer);
    default: return std::string(t.value);
    }
}

// Every group up to the end or the first error.
std::vector<Group> readAll(TagReader& reader) {
    std::vector<Group> out;
    // next answers false both at the end and on an error, so the caller tells the two apart
    // through error().
    Tag t;
    while (reader.next(t)) out.push_back({t.code, shown(t)});
    return out;
}

struct ReadCase {
    const char* name;
    std::string data;
    std::vector<Group> groups;
    std::string error;  // empty: the data reads to its end
};

// Names a failing case by its name field instead of dumping its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// "a code past the last" -> "acodepastthelast": GoogleTest takes letters and digits only.
std::string caseName(const testing::TestParamInfo<ReadCase>& param) {
    std::string name;
    for (const char* p = param.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
}

class TagReading : public testing::TestWithParam<ReadCase> {};

TEST_P(TagReading, GroupsAndErrors) {
    const ReadCase& c = GetParam();
    TagReader reader(c.data);
    EXPECT_EQ(readAll(reader), c.groups);
    // Groups read before an error are kept, so a case lists them and then the error text with its
    // line.
    EXPECT_EQ(reader.error(), c.error);
    if (c.error.empty()) {
        // atEnd is checked only for clean data, since after an error the reader stops in the
        // middle.
        EXPECT_TRUE(reader.atEnd());
    }
}

// A reader that only checks the groups meets the same groups and the same errors; only
// the numbers' values are left out.
TEST_P(TagReading, CheckingMeetsTheSameGroups) {
    const ReadCase& c = GetParam();
    // Numeric values are blanked on both sides before comparing, since checking leaves them out.
    const auto withoutNumbers = [](std::vector<Group> groups) {
        for (Group& g : groups)
            if (hostdxf::valueKind(g.code) == hostdxf::ValueKind::Real || hostdxf::valueKind(g.code) == hostdxf::ValueKind::Integer)
                g.value.clear();
        return groups;
    };
    TagReader reader(c.data);
    std::vector<Group> checked;
    Tag t;
    while (reader.check(t)) checked.push_back({t.code, shown(t)});
    EXPECT_EQ(withoutNumbers(checked), withoutNumbers(c.groups));
    EXPECT_EQ(reader.error(), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Fragments, TagReading,
    testing::Values(
        ReadCase{"codes right-aligned, left-aligned and with zeros", "  0\nLINE\n8\nWALLS\n010\n1.5\n", {{0, "LINE"}, {8, "WALLS"}, {10, "1.5"}}, ""},
        ReadCase{"windows line ends", "  0\r\nLINE\r\n 62\r\n1\r\n", {{0, "LINE"}, {62, "1"}}, ""},
        ReadCase{"no line end after the last value", "  0\nEOF", {{0, "EOF"}}, ""},
        ReadCase{"byte-order mark before the first code", "\xEF\xBB\xBF  0\nSECTION\n", {{0, "SECTION"}}, ""},
        ReadCase{"numbers with blanks and a plus", " 40\n  +2.5 \n 70\n\t7\n", {{40, "2.5"}, {70, "7"}}, ""},
        ReadCase{"a whole real where an integer belongs", " 70\n1.0\n 90\n-3.0\n", {{70, "1"}, {90, "-3"}}, ""},
        ReadCase{"exponent in a real", " 10\n1.5E+3\n", {{10, "1500.0"}}, ""},
        ReadCase{"blanks and a carriage return after a number", " 10\n  -12.25  \r\n 70\n -7 \r\n", {{10, "-12.25"}, {70, "-7"}}, ""},
        ReadCase{"more digits than a plain decimal takes", " 10\n1234567890123456789.5\n 40\n0.1234567890123456789\n",
                 {{10, "1234567890123456768.0"}, {40, "0.12345678901234568"}}, ""},
        ReadCase{"the largest and a too large integer", " 90\n9223372036854775807\n 90\n99999999999999999999\n",
                 {{90, "9223372036854775807"}}, "line 4: \"99999999999999999999\" is not a whole number (group code 90)"},
        ReadCase{"a number that the file ends in", " 10\n2.5", {{10, "2.5"}}, ""},
        ReadCase{"a point with no digits after it", " 10\n5.\n 20\n.5\n", {{10, "5.0"}, {20, "0.5"}}, ""},
        ReadCase{"a carriage return inside a number line", " 10\n2.5\r \n", {}, "line 2: \"2.5\r \" is not a number (group code 10)"},
        ReadCase{"handles and text keep their spelling", "  5\n1A\n  1\n  two  spaces \n", {{5, "1A"}, {1, "  two  spaces "}}, ""},
        ReadCase{"short values of every kind with more to come",
                 std::string("  5\n 1A \n  1\n  two  spaces \n330\n2F\r\n  1\nA\xC3\xA9\n  5\nA\0B\n  1\n\n330\n\t3C\n999\na comment to read on\n", 90),
                 {{5, " 1A "}, {1, "  two  spaces "}, {330, "2F"}, {1, "A\xC3\xA9"}, {5, "A\xEF\xBF\xBD" "B"}, {1, ""}, {330, "3C"},
                  {999, "a comment to read on"}}, ""},
        ReadCase{"negative codes", " -1\nENTNAME\n", {{-1, "ENTNAME"}}, ""},
        ReadCase{"a code that is not a number", "  0\nLINE\nten\n1\n", {{0, "LINE"}}, "line 3: \"ten\" is not a group code"},
        ReadCase{"a code past the last", "1072\nx\n", {}, "line 1: \"1072\" is not a group code"},
        ReadCase{"code lines of every width", "0\nA\n  8\nB\n      0\nC\n       0\nD\n0  \nE\n\t 0\nF\n 0008\nG\n1071\n7\n  0\nEOF\n",
                 {{0, "A"}, {8, "B"}, {0, "C"}, {0, "D"}, {0, "E"}, {0, "F"}, {8, "G"}, {1071, "7"}, {0, "EOF"}}, ""},
        ReadCase{"a code past the last with more to come", "1072\nx\n  0\nEOF\n", {}, "line 1: \"1072\" is not a group code"},
        ReadCase{"a code with a blank between its digits", "  0\nA\n1 0\nx\n  0\nEOF\n", {{0, "A"}}, "line 3: \"1 0\" is not a group code"},
        ReadCase{"a real that is not a number", " 10\n1,5\n", {}, "line 2: \"1,5\" is not a number (group code 10)"},
        ReadCase{"an integer with a fraction", " 70\n1.5\n", {}, "line 2: \"1.5\" is not a whole number (group code 70)"},
        ReadCase{"the file ends after a code", "  0\nLINE\n 10\n", {{0, "LINE"}}, "line 3: the file ends after group code 10"}),
    caseName);

// Number lines of every shape near the one that checking takes without parsing (digits,
// a leading minus, one point between digits, up to sixteen bytes): checking must take
// exactly what reading takes, for reals and integers, also where the data begins or ends
// right by the line.
TEST(TagReader, CheckingTakesTheNumbersThatReadingTakes) {
    // The lines vary signs, lone points, exponents, blanks and tabs, bytes above ASCII, a NUL, and
    // lengths on both sides of sixteen bytes.
    const std::string lines[] = {
        "0", "7", "-7", "-", ".", "-.", "--1", "+1", "-0", "12.5", "-12.5", "1.", ".5", "-.5", "1.2.3", "1-2", "12-",
        "1e5", "1E+5", "/1", "1:", "1 ", " 1", "1\t", "\xB1", "1\xB0", "12345678", "1234.678", "1234567.",
        "-1234567", "123456789", "12345678.1234567", "-2345678.1234567", "12345678.123456.", "1234567.12345678",
        "1234567812345678", "12345678123456789", "9999999999999999", "12345678.", ".2345678", "0.0000001",
        "12345678.\x80", std::string("1234567\0" "1", 9), "1.5:", "1/5",
    };
    for (const std::string& line : lines) {
        // Each line is tried as a real under code 10 and as an integer under code 70, with and
        // without a group before it and a comment after it, so the number sits at the start, end
        // or middle of the data.
        for (const char* code : {" 10", " 70"})
            for (const std::string& before : {std::string(), std::string("  0\nPOINT\n")})
                for (const std::string& after : {std::string(), std::string("999\na comment of some length\n")}) {
                    const std::string data = before + code + "\n" + line + "\n" + after;
                    TagReader reading(data), checking(data);
                    Tag read, checked;
                    // Every group reading takes, checking must take too, or its error is shown.
                    while (reading.next(read)) {
                        ASSERT_TRUE(checking.check(checked)) << checking.error();
                    }
                    // Once reading stops, checking must stop at the same place and report the same
                    // error text.
                    EXPECT_FALSE(checking.check(checked)) << "\"" << line << "\" after " << code;
                    EXPECT_EQ(checking.error(), reading.error()) << line;
                }
    }
}

// Hexadecimal text of every length around the eight digits taken at once, with a digit
// of each kind and bytes next to the digits' ranges at every place.
TEST(HexBytes, AsDigitByDigit) {
    // Reference decoder: each pair of digits in either case becomes one byte; a bad digit in a
    // pair fails, and an odd length fails after the full pairs were appended, so for "0A9" one
    // byte is added and the answer is false.
    const auto expected = [](const std::string& hex, std::vector<std::uint8_t>& bytes) {
        const auto nibble = [](char c) {
            return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        };
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
            if (nibble(hex[i]) < 0 || nibble(hex[i + 1]) < 0) return false;
            bytes.push_back(static_cast<std::uint8_t>(nibble(hex[i]) * 16 + nibble(hex[i + 1])));
        }
        return hex.size() % 2 == 0;
    };
    // The digit string covers every digit kind in both cases; strangers are the bytes just outside
    // each digit range, plus bytes above ASCII and a NUL.
    const std::string digits = "09afAF7Bc1D2e3F48E5d6C";
    const std::string strangers = std::string("/:@G`gZz \x80\xB0\xC1") + '\0';
    // Lengths 0 to 20 straddle the eight-digit chunks; each length is tried whole and with every
    // place replaced by each stranger.
    for (std::size_t length = 0; length <= 20; ++length) {
        std::vector<std::string> texts{digits.substr(0, length)};
        for (std::size_t at = 0; at < length; ++at)
            for (char c : strangers) {
                std::string bad = digits.substr(0, length);
                bad[at] = c;
                texts.push_back(bad);
            }
        for (const std::string& text : texts) {
            std::vector<std::uint8_t> got{0x55}, want{0x55};  // appended after what was there
            EXPECT_EQ(hostdxf::appendHexBytes(text, got), expected(text, want)) << text;
            // Bytes appended before a failure must match too, so a partial decode is compared, not
            // just the returned flag.
            EXPECT_EQ(got, want) << text;
        }
    }
}

TEST(TagReader, PushedBackGroupComesAgainWithItsLine) {
    TagReader reader("  0\nLINE\n  8\nWALLS\n");
    Tag t;
    ASSERT_TRUE(reader.next(t));
    ASSERT_TRUE(reader.next(t));
    EXPECT_EQ(reader.line(), 3u);
    reader.pushBack(t);
    Tag again;
    ASSERT_TRUE(reader.next(again));
    EXPECT_EQ(again.code, 8);
    EXPECT_EQ(again.value, "WALLS");
    // The pushed-back group comes again with the line it had at first, and nothing is left after
    // it.
    EXPECT_EQ(reader.line(), 3u);
    EXPECT_TRUE(reader.atEnd());
}

struct TextCase {
    const char* name;
    const char* codePage;  // nullptr: a UTF-8 file
    // Whether \U+XXXX escapes are decoded; applied only with a code page.
    bool escapes;
    std::string raw;
    std::string text;  // UTF-8
    // Whether the reader must report that text had to be replaced.
    bool invalid;
};

// Text values of files in UTF-8 (2007 and later) and in a code page (before), with the
// "\U+XXXX" escapes of the older files.
TEST(TagReader, TextValuesAreDecoded) {
    const TextCase cases[] = {
        {"plain UTF-8", nullptr, false, "Gr\xC3\xB6\xC3\x9F" "e", "Gr\xC3\xB6\xC3\x9F" "e", false},
        {"broken UTF-8 byte", nullptr, false, "A\xFF" "B", "A\xEF\xBF\xBD" "B", true},
        {"UTF-8 cut short", nullptr, false, "A\xE4\xB8", "A\xEF\xBF\xBD\xEF\xBF\xBD", true},
        {"escapes stay in a UTF-8 file", nullptr, false, "\\U+00E9", "\\U+00E9", false},
        {"NUL in a text", nullptr, false, std::string("A\0B", 3), "A\xEF\xBF\xBD" "B", true},
        {"1252", "ANSI_1252", true, "\xE4\x80", "\xC3\xA4\xE2\x82\xAC", false},
        {"1251", "ANSI_1251", true, "\xC4\xE0", "\xD0\x94\xD0\xB0", false},
        {"932", "ANSI_932", true, "\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC", false},
        {"escape in a code-page file", "ANSI_1252", true, "\\U+4E2D\\U+00e9", "\xE4\xB8\xAD\xC3\xA9", false},
        {"escape and code page together", "ANSI_1252", true, "\xE4\\U+00DF", "\xC3\xA4\xC3\x9F", false},
        {"escapes left alone when not asked", "ANSI_1252", false, "\\U+00E9", "\\U+00E9", false},
        {"byte the code page lacks", "ANSI_932", true, "\xA0", "\xEF\xBF\xBD", true},
        {"unknown code page reads as 1252", "ANSI_99999", true, "\xE9", "\xC3\xA9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = "  1\n" + c.raw + "\n";  // the reader keeps a view of it
        TagReader reader(data);
        // With no code page set the reader takes text as UTF-8 and leaves escapes as written.
        if (c.codePage) reader.setCodePage(c.codePage, c.escapes);
        Tag t;
        ASSERT_TRUE(reader.next(t)) << reader.error();
        EXPECT_EQ(t.value, c.text);
        // The flag is raised by broken UTF-8, a NUL, or a byte the code page lacks.
        EXPECT_EQ(reader.hadInvalidText(), c.invalid);
    }
}

TEST(TextCodec, UnicodeEscapes) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"A\\U+00C4B", "A\xC3\x84" "B"},
        {"\\u+00e4", "\xC3\xA4"},
        {"\\U+4E2D\\U+6587", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"end \\U+00", "end \\U+00"},          // too short
        {"\\U+00G1", "\\U+00G1"},              // not hexadecimal
        {"\\U+D800", "\\U+D800"},              // a lone surrogate is no character
        {"\\U-00E9", "\\U-00E9"},
        {"\\\\U+0041", "\\A"},
    };
    // An escape needs a backslash, U or u, a plus and four hex digits; a short, non-hex or
    // surrogate escape stays as written, and a doubled backslash keeps one backslash while the
    // escape after it is still decoded.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(hostdxf::decodeUnicodeEscapes(c.in), c.out);
    }
    EXPECT_TRUE(hostdxf::hasUnicodeEscape("x\\u+0041"));
    // Without the backslash U+0041 is plain text, not an escape.
    EXPECT_FALSE(hostdxf::hasUnicodeEscape("U+0041"));
}

TEST(Utf8, WellFormedAndRepaired) {
    const struct {
        const char* name;
        std::string in;
        bool valid;
        std::string repaired;
    } cases[] = {
        {"ASCII longer than a word", "ABCDEFGHIJKLMNOP", true, "ABCDEFGHIJKLMNOP"},
        {"four-byte character", "\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
        {"overlong NUL", "\xC0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"encoded surrogate", "\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"stray continuation after ASCII", "ABCDEFGH\x80", false, "ABCDEFGH\xEF\xBF\xBD"},
        {"cut short at the end", "x\xE4\xB8", false, "x\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    // Each byte of an ill-formed sequence is replaced on its own, so the repaired lengths follow
    // the byte counts of the inputs, and repaired text always passes the check.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hostrx::isValidUtf8(c.in), c.valid);
        EXPECT_EQ(hostrx::repairUtf8(c.in), c.repaired);
        EXPECT_TRUE(hostrx::isValidUtf8(hostrx::repairUtf8(c.in)));
    }
}

TEST(Utf8, WideConversions) {
    EXPECT_EQ(hostrx::utf8ToWide("Gr\xC3\xB6\xC3\x9F" "e \xF0\x9F\x98\x80"), L"Gr\u00F6\u00DFe \U0001F600");
    EXPECT_EQ(hostrx::wideToUtf8(L"Gr\u00F6\u00DFe \U0001F600"), "Gr\xC3\xB6\xC3\x9F" "e \xF0\x9F\x98\x80");
    // An invalid byte and a lone surrogate each become U+FFFD rather than failing, in both
    // directions.
    EXPECT_EQ(hostrx::utf8ToWide("A\xFF"), L"A\uFFFD");
    const wchar_t surrogate[] = {L'A', static_cast<wchar_t>(0xD800), 0};
    EXPECT_EQ(hostrx::wideToUtf8(surrogate), "A\xEF\xBF\xBD");
}

TEST(TagWriter, GroupsAreWrittenAsReadersExpect) {
    hostdxf::TagWriter w;
    w.text(0, "LINE");
    // Line breaks inside text become blanks, since a value has to stay on its one line.
    w.text(1, "two\nlines\r");
    w.text(1, std::wstring_view(L"Gr\u00F6\u00DFe"));
    w.real(10, 0.1);
    w.real(40, 5.0);
    // Negative zero, NaN and infinity are each written as 0.0, as the expected text shows.
    w.real(41, -0.0);
    w.real(42, std::numeric_limits<double>::quiet_NaN());
    w.real(43, std::numeric_limits<double>::infinity());
    // Codes shorter than three digits are right-aligned to three columns; a four-digit code is
    // written without padding.
    w.integer(1071, -7);
    // A handle is written as upper-case hex with no prefix.
    w.handle(5, 0x1AF);
    // point2 writes x under the given code and y under that code plus ten, here 11 and 21.
    w.point2(11, 1.5, 2.5);
    // 130 bytes become one full line of 127 bytes and a second line of the last 3.
    w.binary(310, std::vector<std::uint8_t>(130, 0xAB));
    std::string fullLine;  // 127 bytes, the most one line of binary data holds
    for (int i = 0; i < 127; ++i) fullLine += "AB";
    const std::string expected = "  0\nLINE\n  1\ntwo lines \n  1\nGr\xC3\xB6\xC3\x9F" "e\n 10\n0.1\n 40\n5.0\n"
                                 " 41\n0.0\n 42\n0.0\n 43\n0.0\n1071\n-7\n  5\n1AF\n 11\n1.5\n 21\n2.5\n"
                                 "310\n" + fullLine + "\n310\nABABAB\n";
    EXPECT_EQ(w.data(), expected);
    // And it reads back to the same groups.
    TagReader reader(w.data());
    const std::vector<Group> back = readAll(reader);
    EXPECT_TRUE(reader.error().empty()) << reader.error();
    // Fourteen groups: ten from the single calls, two from point2 and two lines of binary data.
    EXPECT_EQ(back.size(), 14u);
}

// Every angle a file gives with one decimal is saved as it was read; an angle the host
// computed reads back to within a rounding.
TEST(Angles, DegreesAreWrittenShortAndReadBackExactly) {
    // Every tenth of a degree from -720 to 720 must survive degrees to radians and back as the
    // same double, so 45.5 read from a file is written as 45.5 again.
    for (int tenths = -7200; tenths <= 7200; ++tenths) {
        const double degrees = tenths / 10.0;
        const double radians = hostdxf::radiansFromDegrees(degrees);
        EXPECT_EQ(hostdxf::degreesToWrite(radians), degrees) << degrees;
    }
    // Radians the host computed need not come back bit for bit; EXPECT_DOUBLE_EQ accepts a
    // difference of a few units in the last place.
    for (double radians : {1.0, 0.1, -2.5, 1e-9, 3.141592653589793, 6.283185307179586}) {
        const double written = hostdxf::degreesToWrite(radians);
        EXPECT_DOUBLE_EQ(hostdxf::radiansFromDegrees(written), radians);
    }
}

}  // namespace
