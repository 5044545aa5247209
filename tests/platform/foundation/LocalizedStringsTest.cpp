/*
 * Checks the parser of .strings files by itself, then the lookups of the shared LocalizedStrings.
 * The parser gives a whole table or nothing, with a problem text on failure. A lookup tries the
 * localised table, then the base table, and finally answers the key. Both the bundle folder and
 * the tables read from it are kept, so the fixture sets VEXGAME_BUNDLE and then resets
 * FileLocations and the strings.
 */
#include "platform/foundation/LocalizedStrings.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/FileLocations.h"
#include "tests/support/TempDir.h"

namespace platform {
namespace {

using Table = LocalizedStrings::Table;

TEST(LocalizedStringsParseTest, ReadsEntriesCommentsAndEscapes) {
  // A repeated key keeps its last value, and an entry without a value stands for itself. The
  // halves D83D and DE00 join as 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, the emoji, while a half
  // alone becomes U+FFFD, the bytes EF BF BD. An unknown escape such as \q just loses its
  // backslash.
  struct Case {
    std::string text;
    Table expected;
  } cases[] = {
      {"", {}},
      {"  /* only a comment */ // and another", {}},
      {"\"a\" = \"b\";", {{"a", "b"}}},
      {"\"a\"=\"b\";\"c\"=\"d\";", {{"a", "b"}, {"c", "d"}}},
      {"\"a\" = \"1\"; \"a\" = \"2\";", {{"a", "2"}}},
      {"\"esc\" = \"\\\"q\\\" \\\\ \\n\\t\\r x\";", {{"esc", "\"q\" \\ \n\t\r x"}}},
      {"\"u\" = \"\\U00e9\\u4E2D\\UD83D\\UDE00\";", {{"u", "é中😀"}}},
      {"\"lone\" = \"\\UD83Dx\\uDE00\";", {{"lone", "\xEF\xBF\xBDx\xEF\xBF\xBD"}}},
      {"\"other\" = \"\\' \\q\";", {{"other", "' q"}}},
      {"key_1.a-b/c:d = value/2;", {{"key_1.a-b/c:d", "value/2"}}},
      {"\"self\";", {{"self", "self"}}},
      {"\"a\" /* c */ = // c\n \"b\" /* c */ ;", {{"a", "b"}}},
      {"\"empty\" = \"\";", {{"empty", ""}}},
      {"\xEF\xBB\xBF\"bom\" = \"x\";", {{"bom", "x"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string problem;
    const auto table = LocalizedStrings::parse(c.text, &problem);
    ASSERT_TRUE(table) << problem;
    EXPECT_EQ(*table, c.expected);
  }
}

TEST(LocalizedStringsParseTest, RefusesMalformedFilesWhole) {
  // One fault refuses the whole file, even when entries before it were good. The UTF-16 rows hold
  // zero bytes and so need explicit lengths: after the mark FF FE, three bytes are one and a half
  // units, and in the last row D800 is followed by a quote instead of its second half. Unlike a
  // lone \U escape, that is an error.
  const std::string cases[] = {
      "\"a\" = \"b\"",                     // no semicolon at the end
      "\"a\" = \"b\"\n\"c\" = \"d\";",     // missing semicolon between entries
      "\"a\" \"b\";",                      // no '='
      "\"a\" = ;",
      "\"a\" = \"b;",                      // quote never closed
      "\"a\" = \"b\"; /* never closed",
      "\"a\" = \"\\U12\";",                // short \U
      "@ = \"b\";",
      "\"a\" = b c;",
      "\"a\" = \"\xC3\x28\";",             // not UTF-8
      std::string("\xFF\xFE\x22\x00\x61", 5),           // odd UTF-16 length
      std::string("\xFF\xFE\x22\x00\x00\xD8\x22\x00", 8),  // unpaired surrogate
  };
  for (const auto& text : cases) {
    std::string problem;
    EXPECT_EQ(LocalizedStrings::parse(text, &problem), std::nullopt) << text;
    EXPECT_FALSE(problem.empty()) << text;
  }
  std::string problem;
  LocalizedStrings::parse("\"a\" = \"b\";\n\n\"c\" = ", &problem);
  EXPECT_NE(problem.find("line 3"), std::string::npos) << problem;
}

TEST(LocalizedStringsParseTest, ReadsUtf16BigEndian) {
  const auto table = LocalizedStrings::parse(vxtest::readFile(vxtest::fixture("strings/utf16be.strings")));
  ASSERT_TRUE(table);
  // The emoji takes two UTF-16 units, so this also covers joining a pair in big-endian order.
  EXPECT_EQ(*table, (Table{{"greeting", "Hello"}, {"only_base", "Base 😀"}}));
}

class LocalizedStringsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("VEXGAME_BUNDLE");
    // Copied before setenv below, which may invalidate the pointer from getenv.
    if (old != nullptr) previous_ = old;
    ::setenv("VEXGAME_BUNDLE", vxtest::fixture("strings/bundle").c_str(), 1);
    // Resetting the strings alone would not be enough, as they would be read again from the bundle
    // folder that FileLocations still keeps.
    FileLocations::shared().reset();
    strings.reset();
  }
  void TearDown() override {
    // Without an earlier value the variable is removed, so that later tests find the bundle as
    // they would without this fixture.
    if (previous_) {
      ::setenv("VEXGAME_BUNDLE", previous_->c_str(), 1);
    } else {
      ::unsetenv("VEXGAME_BUNDLE");
    }
    FileLocations::shared().reset();
    strings.reset();
  }
  LocalizedStrings& strings = LocalizedStrings::shared();

 private:
  std::optional<std::string> previous_;
};

TEST_F(LocalizedStringsTest, LooksInTheLocalisationThenTheBaseTable) {
  EXPECT_EQ(strings.text("greeting"), "你好");
  EXPECT_EQ(strings.text("only_localized"), "本地");
  EXPECT_EQ(strings.text("only_base"), "Base 😀");  // from the UTF-16LE base table
  EXPECT_EQ(strings.text("quote"), "She said \"hi\"\n\tand left\\");
  EXPECT_EQ(strings.text("unicode"), "中文 😀");
  EXPECT_EQ(strings.text("unquoted_key.1"), "plain/value:2");
  EXPECT_EQ(strings.text("multi\nline"), "a\nb");
  EXPECT_EQ(strings.text("self"), "self");
  EXPECT_EQ(strings.text("configure_error_36", ""), "背包已满");
}

TEST_F(LocalizedStringsTest, MissingTextsAnswerTheKey) {
  EXPECT_EQ(strings.text("configure_error_15"), "configure_error_15");
  EXPECT_EQ(strings.text("greeting", "NoSuchTable"), "greeting");
  // The name leads back into the bundle by way of its parent folder, so getting the key shows that
  // a table name may not climb out.
  EXPECT_EQ(strings.text("greeting", "../bundle/Localizable"), "greeting");
}

TEST_F(LocalizedStringsTest, MalformedTableIsIgnoredWholeAndReportedOnce) {
  ::testing::internal::CaptureStderr();
  // The broken localised table is refused, so the base table answers.
  EXPECT_EQ(strings.text("fine", "Broken"), "base text");
  // Asks the refused table a second time. "after" is in neither usable table, so the key comes
  // back, and no second report may be written.
  EXPECT_EQ(strings.text("after", "Broken"), "after");
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("Broken.strings"), std::string::npos);
  // The first and the last match are the same one, so the file is named exactly once.
  EXPECT_EQ(report.find("Broken.strings"), report.rfind("Broken.strings"));
}

TEST_F(LocalizedStringsTest, ResetReadsTheBundleAgain) {
  EXPECT_EQ(strings.text("greeting"), "你好");
  vxtest::TempDir other;
  vxtest::writeFile(other / "Localizable.strings", "\"greeting\" = \"Hi\";");
  ::setenv("VEXGAME_BUNDLE", other.path().c_str(), 1);
  FileLocations::shared().reset();
  // The bundle folder has already changed here, yet the old text stays, because the tables have a
  // cache of their own.
  EXPECT_EQ(strings.text("greeting"), "你好");  // tables read once
  strings.reset();
  EXPECT_EQ(strings.text("greeting"), "Hi");
}

}  // namespace
}  // namespace platform
