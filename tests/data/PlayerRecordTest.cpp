#include "data/playerRecord.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/data/DataTestSupport.h"

namespace datatest {
namespace {

using gamelinktest::json;
using platform::List;
using platform::Value;
using namespace playerrecord;

std::vector<std::int64_t> completeQuests(const std::vector<std::uint32_t>& words, std::int64_t upTo) {
  std::vector<std::int64_t> ids;
  for (std::int64_t id = -2; id < upTo; ++id) {
    if (isQuestComplete(words, id)) ids.push_back(id);
  }
  return ids;
}

TEST(CompletedQuestText, ReadsLittleEndianWordsOfBase64) {
  // Bytes 09 00 00 00 01 00 00 80, in base64 made by OpenSSL.
  const std::string text = base64(std::string("\x09\x00\x00\x00\x01\x00\x00\x80", 8));
  const std::vector<std::uint32_t> words = parseCompletedQuests(text);
  EXPECT_EQ(words, (std::vector<std::uint32_t>{9, 2147483649u}));
  EXPECT_EQ(completeQuests(words, 100), (std::vector<std::int64_t>{0, 3, 32, 63}));

  // Only bit 3 of the second word: quest 35 and no other.
  EXPECT_EQ(completeQuests(parseCompletedQuests(base64(std::string("\0\0\0\0\x08\0\0\0", 8))), 100),
            std::vector<std::int64_t>{35});
  // A trailing group of fewer than four bytes is no word.
  EXPECT_EQ(parseCompletedQuests(base64(std::string("\x01\0\0\0\xff\xff", 6))),
            std::vector<std::uint32_t>{1});

  // The writer makes what OpenSSL makes of the same bytes.
  EXPECT_EQ(completedQuestsText(words), text);
  EXPECT_EQ(completedQuestsText({}), "");
}

TEST(CompletedQuestText, TextThatIsNotBase64MarksNothing) {
  for (const char* text : {"", "####", "CQAAAAEAAIA", "CQAA AAEAAIA=", "\xff\xfe"}) {
    EXPECT_TRUE(parseCompletedQuests(text).empty()) << text;
  }
}

TEST(WorldMapText, ReadsChapterMapPairsAndSkipsOtherEntries) {
  struct Case {
    const char* text;
    std::vector<WorldMapEntry> entries;
  };
  const Case cases[] = {
      {"2:1003|3:1010", {{2, 1003}, {3, 1010}}},
      {"2:1003|x|3:1010", {{2, 1003}, {3, 1010}}},  // "x" has one part
      {"1:2:3|4:5", {{4, 5}}},                      // three parts
      {"|2:1003|", {{2, 1003}}},
      {"", {}},
      {"7:abc| -3:+12", {{7, 0}, {-3, 12}}},  // parts read as their leading integer
      {"2:99999999999", {{2, 2147483647}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseWorldMap(c.text), c.entries) << c.text;

  EXPECT_EQ(worldMapText({{2, 1003}, {3, 1010}}), "2:1003|3:1010");
  EXPECT_EQ(worldMapText({}), "");
  EXPECT_EQ(parseWorldMap(worldMapText({{-1, 0}, {2, 1003}})),
            (std::vector<WorldMapEntry>{{-1, 0}, {2, 1003}}));
}

TEST(StageText, ReadsStagesWinsAndTheCurrentFlag) {
  struct Case {
    const char* text;
    std::vector<StageEntry> entries;
  };
  const Case cases[] = {
      {"12:3:0|15:0:1", {{12, 3, false}, {15, 0, true}}},
      {"8:0", {{8, 0, false}}},     // two fields: not current
      {"3:2:1:9", {{3, 2, true}}},  // fields past the third are ignored
      {"3:2:2|4:1:01", {{3, 2, false}, {4, 1, true}}},
      {"x|3||", {}},  // fewer than two fields
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseStages(c.text), c.entries) << c.text;

  EXPECT_EQ(stageText({{3, 2, false}, {4, 1, true}}), "3:2:0|4:1:1");
  EXPECT_EQ(stageText({}), "");
}

TEST(MapNpcText, ReadsAndWritesTheEntriesAsText) {
  // Four fields: with a count; written back as it was.
  const std::string placed = "7:{100, 200}:2:1|9:{300, 40}:0:2";
  const List npcs = parseMapNpcs(placed);
  EXPECT_EQ(Value(npcs), json(R"([{"nid":"7","point":"{100, 200}","direction":"2","count":"1"},
                                  {"nid":"9","point":"{300, 40}","direction":"0","count":"2"}])"));
  EXPECT_EQ(mapNpcText(npcs), placed);

  // Three fields: no count, and three fields when written; too few fields,
  // empty entries and fields past the fourth are dropped.
  EXPECT_EQ(Value(parseMapNpcs("5:{10, 10}:3||1:2|4:{1, 1}:0:1:extra")),
            json(R"([{"nid":"5","point":"{10, 10}","direction":"3"},
                     {"nid":"4","point":"{1, 1}","direction":"0"}])"));
  EXPECT_EQ(mapNpcText(parseMapNpcs("5:{10, 10}:3")), "5:{10, 10}:3");
  EXPECT_TRUE(parseMapNpcs("").empty());
  EXPECT_EQ(mapNpcText({}), "");

  // Entries the client makes hold numbers; values that are not dictionaries
  // are left out.
  EXPECT_EQ(mapNpcText(json(R"([{"nid":9,"point":"{310, 44}","direction":1,"count":3}, 5,
                                {"nid":5,"point":"{10, 10}","direction":3}])")
                           .as_array()),
            "9:{310, 44}:1:3|5:{10, 10}:3");
}

TEST(PointText, RoundTripsThePlatformForm) {
  EXPECT_EQ(pointText({120, 340}), "{120, 340}");
  const platform::Point points[] = {{120, 340}, {-12.5f, 0.25f}, {0, 0}, {1e6f, -3}};
  for (const platform::Point& point : points) EXPECT_EQ(parsePoint(pointText(point)), point);
  EXPECT_EQ(parsePoint("{120,340}"), (platform::Point{120, 340}));
  EXPECT_EQ(parsePoint("garbage"), (platform::Point{0, 0}));
  EXPECT_EQ(parsePoint("{7, x}"), (platform::Point{7, 0}));
}

TEST(FunctionMask, OpensFunctionsByBitAndKeepsTheLow32Bits) {
  const std::uint32_t mask = functionMask(Value(6));
  for (std::int64_t f : {-1, 0, 3, 31, 32, 40}) EXPECT_FALSE(isFunctionOpen(mask, f)) << f;
  EXPECT_TRUE(isFunctionOpen(mask, 1));
  EXPECT_TRUE(isFunctionOpen(mask, 2));

  struct Case {
    Value value;
    std::uint32_t mask;
  };
  const Case cases[] = {{Value(), 0},
                        {Value("12"), 12},
                        {Value(-1), 0xffffffffu},
                        {Value("-1"), 0xffffffffu},
                        {Value(4294967295u), 0xffffffffu},
                        {Value(4294967297), 1},
                        {Value("abc"), 0},
                        {json("[1]"), 0}};
  for (const Case& c : cases) EXPECT_EQ(functionMask(c.value), c.mask) << platform::toJson(c.value);

  // Written as the signed decimal the server takes, and read back.
  EXPECT_EQ(functionMaskText(0x80000000u), "-2147483648");
  EXPECT_EQ(functionMaskText(6), "6");
  for (std::uint32_t m : {0u, 6u, 0x80000000u, 0xffffffffu})
    EXPECT_EQ(parseFunctionMask(functionMaskText(m)), m);
  EXPECT_TRUE(isFunctionOpen(0x80000000u, 31));
}

}  // namespace
}  // namespace datatest
