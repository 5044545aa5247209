/*
 * Checks the reader of BMFont text files and the cache of parsed fonts. The first tests hand text
 * straight to the parser and look at the glyphs, kernings, line height and page path it collects.
 * A line with a value out of range is dropped by itself, while text that is not UTF-8 makes the
 * whole parse fail. The later tests go through files in a temporary bundle, where loading also
 * builds the character set, and where the cache keeps a configuration under the name it was asked
 * for until it is purged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/VxBMFontConfiguration.h"
#include "engine/nodes/VxLabelBMFont.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/Strings.h"
#include "tests/support/TempDir.h"

namespace {

// The .fnt text of tests/fixtures/bmfont.
std::string fixtureText() { return vxtest::readFile(vxtest::fixture("bmfont/test.fnt")); }

// Parses without touching a file and gives null when the parser refuses the text. The name matters
// even so, because the page's image path is made relative to its folder.
Ref<VxBMFontConfiguration> parsed(const std::string& text, const std::string& name = "fonts/f.fnt") {
  auto configuration = make<VxBMFontConfiguration>();
  auto chars = configuration->parseConfigText(text, name);
  return chars ? configuration : nullptr;
}

// Turns the line ends into CRLF, so that one fixture serves for both kinds.
std::string withCRLF(const std::string& text) { return platform::replaceAll(text, "\n", "\r\n"); }

TEST(VxBMFontConfigurationTest, ReadsGlyphsKerningLineHeightAndPageFromLinesOfLFOrCRLF) {
  // Both passes expect identical results, so a carriage return left on a value or on the page name
  // would show up in the second.
  for (const std::string& text : {fixtureText(), withCRLF(fixtureText())}) {
    auto configuration = parsed(text, "fonts/test.fnt");
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->commonHeight(), 32);
    EXPECT_EQ(configuration->atlasName(), "fonts/test.png") << "the page's quotes and line end are not kept";
    ASSERT_EQ(configuration->fontDefDictionary().size(), 4u);
    const _BMFontDef& b = configuration->fontDefDictionary().at(66);
    EXPECT_EQ(b.charID, 66);
    EXPECT_EQ(b.rect, (CGRect{{8, 0}, {8, 16}}));
    EXPECT_EQ(b.xOffset, 1);
    EXPECT_EQ(b.yOffset, 8);
    EXPECT_EQ(b.xAdvance, 10);
    // The key packs the first code into the high 16 bits and the second into the low ones: for 65
    // and 66 that is 65 x 65536 + 66 = 4259906. Codes must fit 16 bits or pairs would collide.
    EXPECT_EQ(configuration->kerningDictionary().at((65 << 16) | 66), -2);
    EXPECT_EQ(configuration->kerningDictionary().size(), 1u) << "the kernings count line is no pair";
    EXPECT_EQ(configuration->padding().left + configuration->padding().top, 0) << "the info line is skipped";
  }
}

TEST(VxBMFontConfigurationTest, ValuesAreTakenByPositionAndMissingOnesReadAsZero) {
  // Key names play no role; a short line reads no value of the next line.
  auto configuration = parsed(
      "char a=70 b=1 c=2\n"
      "kerning first=70 second=71 amount=9\n"
      "char id=71 x=+3 y=  4 width=5x height=junk xoffset=-6 yoffset=7 xadvance=8 page=0\n");
  ASSERT_TRUE(configuration);
  const auto& defs = configuration->fontDefDictionary();
  ASSERT_EQ(defs.count(70), 1u);
  // By position, 70 is the code, 1 the x and 2 the y. The line ends there, so width and height are
  // 0 and nothing is borrowed from the kerning line.
  EXPECT_EQ(defs.at(70).rect, (CGRect{{1, 2}, {0, 0}}));
  EXPECT_EQ(defs.at(70).xOffset, 0);
  EXPECT_EQ(defs.at(70).xAdvance, 0);
  ASSERT_EQ(defs.count(71), 1u);
  // A leading plus or spaces are accepted, 5x reads as 5 up to the first character that is no
  // digit, and junk reads as 0.
  EXPECT_EQ(defs.at(71).rect, (CGRect{{3, 4}, {5, 0}}));
  EXPECT_EQ(defs.at(71).xOffset, -6);
  EXPECT_EQ(configuration->characterSet().size(), 0u) << "the set is made by initWithFNTfile";
}

TEST(VxBMFontConfigurationTest, RefusesLinesWhoseValuesDoNotFit) {
  struct Case {
    const char* line;
    const char* why;
  };
  // Each line has one value that does not fit. Codes end at 65535, so 70000 is too large; advances
  // and offsets are signed 16-bit values, so 40000 and -40000 lie outside -32768..32767.
  const Case refused[] = {
      {"char id=70000 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1", "code past 16 bits"},
      {"char id=-1 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1", "negative code"},
      {"char id=70 x=-4 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1", "negative x"},
      {"char id=70 x=0 y=0 width=-5 height=1 xoffset=0 yoffset=0 xadvance=1", "negative width"},
      {"char id=70 x=0 y=0 width=1 height=99999999999999999999999 xoffset=0 yoffset=0 xadvance=1",
       "huge height"},
      {"char id=70 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=40000", "advance past 16 bits"},
      {"char id=70 x=0 y=0 width=1 height=1 xoffset=-40000 yoffset=0 xadvance=1", "offset past 16 bits"},
      {"kerning first=70 second=70000 amount=1", "kerning code past 16 bits"},
      {"kerning first=-70 second=70 amount=1", "negative kerning code"},
      {"kerning first=70 second=70 amount=2147483647", "huge kerning"},
      {"common lineHeight=-32 base=26", "negative line height"},
      {"common lineHeight=4294967296 base=26", "huge line height"},
      {"page id=-1 file=\"x.png\"", "negative page"},
      {"page id=9999999999 file=\"x.png\"", "huge page"},
      {"page id=0 file=\"../x.png\"", "page above the font's folder"},
      {"page id=0 file=\"a/../../x.png\"", "page above the font's folder"},
      {"page id=0 file=\"/etc/x.png\"", "absolute page"},
      {"page id=0 file=\"~/x.png\"", "page in a home folder"},
      {"page id=0 file=x.png", "page without quotes"},
      {"page id=0 file=\"\"", "empty page"},
  };
  for (const Case& c : refused) {
    auto configuration = parsed(std::string(c.line) + "\n");
    // The parse itself succeeds: a refused line is skipped and leaves all the fields checked below
    // at their empty values.
    ASSERT_TRUE(configuration) << c.why;
    EXPECT_TRUE(configuration->fontDefDictionary().empty()) << c.why;
    EXPECT_TRUE(configuration->kerningDictionary().empty()) << c.why;
    EXPECT_EQ(configuration->commonHeight(), 0) << c.why;
    EXPECT_EQ(configuration->atlasName(), "") << c.why;
  }

  // A refused page keeps the earlier one; a plain sub-folder is fine.
  auto configuration = parsed("page id=0 file=\"sub/a.png\"\npage id=1 file=\"../b.png\"\n");
  ASSERT_TRUE(configuration);
  // The path is the folder of fonts/f.fnt joined with sub/a.png. The second page would leave that
  // folder, so it does not replace the first.
  EXPECT_EQ(configuration->atlasName(), "fonts/sub/a.png");
}

TEST(VxBMFontConfigurationTest, TextThatIsNotUtf8IsRefused) {
  // The bytes FF and FE cannot occur in UTF-8. The valid first line does not save the text,
  // whereas empty text is accepted and gives an empty configuration.
  EXPECT_FALSE(parsed("common lineHeight=32\n\xff\xfe"));
  EXPECT_TRUE(parsed(""));
}

class VxBMFontFileTest : public ::testing::Test {
 protected:
  // Parsed fonts and file entries are both cached for the whole process, so both are emptied once
  // the bundle points to the temporary folder. The font file is written last, before any test
  // looks it up.
  void SetUp() override {
    previousBundle_ = VxFileUtils::sharedFileUtils()->bundle();
    VxFileUtils::sharedFileUtils()->setBundle(home_.path());
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    VxLabelBMFont::purgeCachedData();
    vxtest::writeFile(home_.path() / "fonts/test.fnt", fixtureText());
  }
  void TearDown() override {
    VxLabelBMFont::purgeCachedData();
    VxFileUtils::sharedFileUtils()->setBundle(previousBundle_);
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  }
  vxtest::ScopedHome home_;
  std::filesystem::path previousBundle_;
};

TEST_F(VxBMFontFileTest, ParsesAFileFoundByNameAndDescribesIt) {
  auto configuration = VxBMFontConfiguration::configurationWithFNTFile("fonts/test.fnt");
  ASSERT_TRUE(configuration);
  // Loading from a file also fills the character set, which parsing text alone leaves empty. The
  // space is a glyph like the others.
  EXPECT_EQ(configuration->characterSet(), (std::unordered_set<char16_t>{u'A', u'B', u'C', u' '}));
  const std::string description = configuration->description();
  EXPECT_TRUE(platform::hasPrefix(description, "<VxBMFontConfiguration = 0x")) << description;
  EXPECT_TRUE(platform::hasSuffix(description, " | Glphys:4 Kernings:1 | Image = fonts/test.png>"))
      << description;
}

TEST_F(VxBMFontFileTest, AMissingFileGivesNothingAndIsNotCached) {
  // The capture has to be ended before the log can be read, and it spans both failing calls.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(VxBMFontConfiguration::configurationWithFNTFile("fonts/none.fnt"));
  EXPECT_FALSE(vxBMFontConfigurationCached("fonts/none.fnt"));
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Vexel: Error parsing FNTfile fonts/none.fnt: "), std::string::npos) << log;

  vxtest::writeFile(home_.path() / "fonts/none.fnt", fixtureText());
  // The earlier lookup failed, so the file entries are dropped before asking again; the font cache
  // is deliberately not purged, as that is what the next check is about.
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  EXPECT_TRUE(vxBMFontConfigurationCached("fonts/none.fnt")) << "a miss was not remembered";
}

TEST_F(VxBMFontFileTest, TheCacheKeepsOneConfigurationPerNameUntilPurged) {
  auto first = vxBMFontConfigurationCached("fonts/test.fnt");
  ASSERT_TRUE(first);
  EXPECT_EQ(vxBMFontConfigurationCached("fonts/test.fnt"), first);
  // Both names lead to the same file, but the key is the unnormalised string, so the file is
  // parsed a second time.
  EXPECT_NE(vxBMFontConfigurationCached("fonts/./test.fnt"), first) << "keyed by the name as passed";
  VxLabelBMFont::purgeCachedData();
  auto second = vxBMFontConfigurationCached("fonts/test.fnt");
  ASSERT_TRUE(second);
  // The comparison is reliable because first still holds the old object, so its address cannot
  // have been reused.
  EXPECT_NE(second, first);
  EXPECT_EQ(first->fontDefDictionary().size(), 4u) << "a holder keeps its configuration";
}

}  // namespace
