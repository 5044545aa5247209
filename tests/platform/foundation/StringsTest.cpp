/*
 * Runs the string helpers over tables of input and expected output, from UTF-8 decoding to
 * trimming, splitting, replacing and percent-encoding. The tables of well-formed and malformed
 * byte sequences near the top serve more than one purpose: decoding walks both, and encoding must
 * reproduce the well-formed ones. Bytes that form no valid character are taken singly, with size
 * one in decoding and one unit each in UTF-16 counting. The other tests keep local tables.
 */
#include "platform/foundation/Strings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;

// Characters used below: "中" and "文" are one UTF-16 unit each, the emoji
// "😀" (U+1F600) is a surrogate pair.
constexpr const char* kZhong = "\xE4\xB8\xAD";
constexpr const char* kWen = "\xE6\x96\x87";
constexpr const char* kGrin = "\xF0\x9F\x98\x80";

// Joins at run time because the character constants above are pointers, which the compiler cannot
// merge with neighbouring literals.
std::string cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (auto p : parts) out += p;
  return out;
}

// The shortest and longest character of each sequence length, the ends of
// the surrogate gap, and the malformed forms a decoder must refuse.
struct Utf8Case {
  std::string bytes;
  char32_t codePoint;
  std::size_t size;
};
// The NUL row is built with a count, since a string made from a literal would end at the first
// zero byte. The payload bits give the code point: C2 80 is 2 * 64 + 0 = 0x80, the first value
// that needs two bytes.
const std::vector<Utf8Case> kWellFormed = {
    {std::string(1, '\0'), 0, 1}, {"\x7F", 0x7F, 1}, {"\xC2\x80", 0x80, 2}, {"\xDF\xBF", 0x7FF, 2},
    {"\xE0\xA0\x80", 0x800, 3}, {"\xED\x9F\xBF", 0xD7FF, 3}, {"\xEE\x80\x80", 0xE000, 3},
    {"\xEF\xBF\xBF", 0xFFFF, 3}, {"\xF0\x90\x80\x80", 0x10000, 4}, {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
};
// The overlong and surrogate rows have the bit pattern of UTF-8 but yield forbidden values: E0 9F
// BF would give 0x7FF, which fits in two bytes, and ED A0 80 would give 0xD800.
const std::vector<std::string> kMalformed = {
    "\x80", "\xBF", "\xFF", "\xFE",                     // stray continuation and never-used bytes
    "\xC0\x80", "\xC1\xBF", "\xE0\x9F\xBF", "\xF0\x8F\xBF\xBF",  // overlong forms
    "\xED\xA0\x80", "\xED\xBF\xBF",                      // surrogates
    "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF7\xBF\xBF\xBF",  // past U+10FFFF
    "\xC3", "\xE4\xB8", "\xF0\x9F\x98",                    // cut short
    "\xE4\x41\xAD", "\xF0\x9F\x98\x41", "\xC3\xC3\xA9",     // a continuation byte missing
};

TEST(StringsTest, DecodeUtf8ReadsOneCharacterOrRefusesOneByte) {
  for (const Utf8Case& c : kWellFormed) {
    SCOPED_TRACE(c.bytes);
    // The leading a makes decoding start at an offset other than 0, and the trailing z shows that
    // it stops after the character.
    const std::string text = "a" + c.bytes + "z";
    const platform::Utf8Character decoded = platform::decodeUtf8(text, 1);
    EXPECT_TRUE(decoded.valid);
    EXPECT_EQ(decoded.codePoint, c.codePoint);
    EXPECT_EQ(decoded.size, c.size);
    EXPECT_TRUE(platform::isValidUtf8(text));
  }
  for (const std::string& bytes : kMalformed) {
    SCOPED_TRACE(bytes);
    // At the end of the text (where a cut-short sequence really ends) and
    // followed by more text.
    for (const std::string& text : {"a" + bytes, "a" + bytes + "z"}) {
      const platform::Utf8Character decoded = platform::decodeUtf8(text, 1);
      EXPECT_FALSE(decoded.valid);
      EXPECT_EQ(decoded.codePoint, U'\uFFFD');
      // Size 1 lets a caller step on and try the next byte. Since U+FFFD can also be genuine text,
      // the valid flag is what tells the two apart.
      EXPECT_EQ(decoded.size, 1u);
      EXPECT_FALSE(platform::isValidUtf8(text));
    }
  }
  EXPECT_TRUE(platform::isValidUtf8(""));
  EXPECT_TRUE(platform::isValidUtf8(cat({kZhong, "x", kGrin, kWen})));
  EXPECT_TRUE(platform::isValidUtf8("\xEF\xBF\xBD"));  // U+FFFD itself is a character like any other
}

TEST(StringsTest, AppendUtf8WritesWhatDecodeUtf8Reads) {
  for (const Utf8Case& c : kWellFormed) {
    std::string out = "x";
    platform::appendUtf8(out, c.codePoint);
    EXPECT_EQ(out, "x" + c.bytes) << std::hex << static_cast<std::uint32_t>(c.codePoint);
  }
  // What UTF-8 cannot carry becomes U+FFFD, so the text stays well formed.
  for (char32_t cp : {0xD800u, 0xDBFFu, 0xDC00u, 0xDFFFu, 0x110000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    std::string out;
    platform::appendUtf8(out, cp);
    EXPECT_EQ(out, "\xEF\xBF\xBD") << std::hex << static_cast<std::uint32_t>(cp);
  }
}

TEST(StringsTest, Utf16LengthCountsCodeUnits) {
  struct Case {
    std::string text;
    std::size_t units;
  };
  // A character up to U+FFFF is one unit and a higher one is two. A cut-short sequence counts per
  // byte, so F0 9F 98 is 3. Some literals are split in two because a hex escape would swallow a
  // following a or b.
  const std::vector<Case> cases = {
      {"", 0}, {"abc", 3}, {"\xC3\xA9", 1}, {"\xE2\x82\xAC", 1}, {cat({kZhong, kWen}), 2},
      {kGrin, 2}, {cat({"a", kGrin, "b"}), 4}, {cat({kZhong, kGrin, kWen, "!"}), 5},
      {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 4},  // thumbs up with a skin tone: two astral characters
      {"\xEF\xBF\xBF", 1}, {"\xF4\x8F\xBF\xBF", 2},
      // malformed bytes count one each
      {"\xFF", 1}, {"a\x80" "b", 3}, {"\xE4\xB8", 2}, {"\xE4\xB8" "a", 3}, {"\xF0\x9F\x98", 3},
      {"\xC0\xAF", 2}, {"\xE0\x80\xAF", 3}, {"\xED\xA0\x80", 3}, {"\xF4\x90\x80\x80", 4}, {"\xF5\x80\x80\x80", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::utf16Length(c.text), c.units) << c.text;
}

TEST(StringsTest, Utf16SubstringNeverSplitsACharacter) {
  const std::string mixed = cat({"a", kGrin, "b"});  // units: a=0, grin=1..2, b=3
  const std::string cjk = cat({kZhong, kWen, kZhong});
  struct Case {
    std::string text;
    std::size_t start, length;
    std::string expected;
  };
  // A character is kept only if both its units lie in the range. In mixed, start 0 and length 2
  // reach half of the emoji and give "a"; start 2 and length 2 skip its second half and give "b".
  // With npos as length, start + length would wrap (2 + npos is 1), yet the rest of the text must
  // come back.
  const std::vector<Case> cases = {
      {"hello", 1, 3, "ell"}, {"hello", 0, 5, "hello"}, {"hello", 3, 100, "lo"}, {"hello", 2, std::string::npos, "llo"},
      {"hello", 5, 1, ""}, {"hello", 9, 1, ""}, {"hello", 0, 0, ""}, {"", 0, 3, ""},
      {cjk, 1, 1, kWen}, {cjk, 0, 2, cat({kZhong, kWen})},
      {mixed, 1, 2, kGrin}, {mixed, 0, 4, mixed}, {mixed, 0, 2, "a"}, {mixed, 1, 1, ""}, {mixed, 2, 2, "b"},
      {mixed, 2, 1, ""}, {mixed, 0, 3, cat({"a", kGrin})},
      {"a\xFF" "b", 1, 2, "\xFF" "b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::utf16Substring(c.text, c.start, c.length), c.expected)
        << c.text << " [" << c.start << ", +" << c.length << ")";
  }
}

TEST(StringsTest, TrimRemovesWhiteSpaceAndNewlinesAtBothEnds) {
  const std::string ideographic = "\xE3\x80\x80";
  struct Case {
    std::string text, expected;
  };
  // U+3000 is three bytes long and has to be matched whole. White space between words stays.
  const std::vector<Case> cases = {
      {"  a b  ", "a b"}, {"\t\nx\r\n", "x"}, {"\v\fy", "y"}, {"plain", "plain"}, {"", ""}, {" \n\t ", ""},
      {ideographic + kZhong + ideographic, kZhong}, {ideographic + " " + ideographic, ""},
      {" " + ideographic + "a " + ideographic + "b" + ideographic + "\n", "a " + ideographic + "b"},
      {"x\xE3\x80", "x\xE3\x80"},  // a cut-off ideographic space is not white space
  };
  for (const Case& c : cases) EXPECT_EQ(platform::trim(c.text), c.expected) << c.text;
}

TEST(StringsTest, SplitKeepsEmptyPieces) {
  struct Case {
    std::string text, separator;
    Pieces expected;
  };
  // N separators give N + 1 pieces, so an empty text gives one empty piece. An empty separator
  // splits nothing. Matching goes from the left: "a:::b" breaks at the first two colons and leaves
  // ":b".
  const std::vector<Case> cases = {
      {"a|b|c", "|", {"a", "b", "c"}}, {"a||b", "|", {"a", "", "b"}}, {"", "|", {""}}, {"a|", "|", {"a", ""}},
      {"|a", "|", {"", "a"}}, {"|", "|", {"", ""}}, {"abc", "|", {"abc"}}, {"abc", "", {"abc"}}, {"", "", {""}},
      {"a::b::", "::", {"a", "b", ""}}, {"a:::b", "::", {"a", ":b"}},
      {cat({kZhong, ",", kWen}), ",", {kZhong, kWen}}, {cat({"a", kZhong, "b"}), kZhong, {"a", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::split(c.text, c.separator), c.expected) << c.text;
}

TEST(StringsTest, JoinIsTheInverseOfSplit) {
  EXPECT_EQ(platform::join({}, ","), "");
  EXPECT_EQ(platform::join({"a"}, ","), "a");
  EXPECT_EQ(platform::join({"a", "", "b"}, "|"), "a||b");
  EXPECT_EQ(platform::join({"", ""}, ", "), ", ");
  // The inverse holds in this direction only: an empty list and a list of one empty string both
  // join to "", which splits into the latter.
  for (std::string text : {"", "a", "a|b", "||", "x|"}) {
    EXPECT_EQ(platform::join(platform::split(text, "|"), "|"), text);
  }
}

TEST(StringsTest, PrefixSuffixAndAsciiCase) {
  EXPECT_TRUE(platform::hasPrefix("ConnPost_login", "ConnPost_"));
  EXPECT_TRUE(platform::hasPrefix("abc", ""));
  EXPECT_FALSE(platform::hasPrefix("ab", "abc"));
  EXPECT_TRUE(platform::hasSuffix("icon.png", ".png"));
  EXPECT_FALSE(platform::hasSuffix("icon.png", ".PNG"));
  EXPECT_FALSE(platform::hasSuffix("g", "png"));

  EXPECT_EQ(platform::toLowerAscii(cat({"AbC", kZhong, "Z@[`"})), cat({"abc", kZhong, "z@[`"}));
  EXPECT_EQ(platform::toLowerAscii("\xC3\x89"), "\xC3\x89");  // non-ASCII letters unchanged

  EXPECT_TRUE(platform::equalsIgnoreCaseAscii("Hello", "hELLO"));
  EXPECT_TRUE(platform::equalsIgnoreCaseAscii("", ""));
  EXPECT_FALSE(platform::equalsIgnoreCaseAscii("a", "ab"));
  // These are 0x40 and 0x60, the same 0x20 apart as A and a, so merely ignoring that bit would
  // call them equal.
  EXPECT_FALSE(platform::equalsIgnoreCaseAscii("@", "`"));  // neighbours of the letter ranges
  EXPECT_FALSE(platform::equalsIgnoreCaseAscii("\xC3\x89", "\xC3\xA9"));
}

TEST(StringsTest, ReplaceAllScansLeftToRightWithoutRescanning) {
  struct Case {
    std::string text, from, to, expected;
  };
  // Replaced text is not searched again: turning aa into a makes "aaaa" into "aa", not "a", and
  // replacing one point by two comes to an end. An empty from leaves the text unchanged.
  const std::vector<Case> cases = {
      {"aaa", "a", "b", "bbb"}, {"aaaa", "aa", "a", "aa"}, {"aaa", "aa", "x", "xa"}, {"abc", "", "x", "abc"},
      {"abc", "b", "", "ac"}, {"a.b.c", ".", "..", "a..b..c"}, {"", "a", "b", ""}, {"abc", "abcd", "x", "abc"},
      {"\\n\\n", "\\n", "\n", "\n\n"}, {cat({kZhong, "x", kZhong}), kZhong, kWen, cat({kWen, "x", kWen})},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::replaceAll(c.text, c.from, c.to), c.expected) << c.text;
}

TEST(StringsTest, PercentEncodeKeepsOnlyTheUnreservedCharacters) {
  // Encoding goes byte by byte with upper-case hex, and a space becomes %20, not a plus. The last
  // row passes its length, 3, because it begins with a zero byte.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b&c=d+e/f?", "a%20b%26c%3Dd%2Be%2Ff%3F"},
      {"b\xC3\xA9", "b%C3%A9"},
      {std::string_view("\0\x7F\xFF", 3), "%00%7F%FF"},
  };
  for (auto [text, encoded] : cases) EXPECT_EQ(platform::percentEncode(text), encoded) << text;
}

}  // namespace
