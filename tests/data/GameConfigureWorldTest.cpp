// The world map texts and the chapters: edits that replace exactly one
// entry, what each sends, and the record reloaded after a chapter's end.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/data/WorldStoreTestSupport.h"

namespace worldtest {
namespace {

namespace worldField = playerrecord::player;
using datatest::PlayerRecordBuilder;

// The texts under this attribute and under the player's own "wMap" share one format, "chapter:map"
// entries joined by "|", but they are edited by different methods with different rules.
constexpr std::string_view kWorldMapAttribute = playerrecord::clientattr::kWorldMap;

using GameConfigureWorldTest = WorldStoreTest;

// getUserWorldMapForString matches an entry on its whole chapter number and swaps its map without
// moving it. A chapter that is not found goes to the end, so "1:1001|2:1002" with chapter 3 and
// map 1020 gains "|3:1020". Of two entries for one chapter the first is changed, and an entry such
// as "x" is carried along untouched.
TEST_F(GameConfigureWorldTest, TheWorldMapTextChangesOneChaptersEntryInItsPlace) {
  struct Case {
    std::optional<std::string> wMap;  // nothing: "player" has no "wMap"
    std::int32_t chapter, map;
    std::string expected;
  };
  const Case cases[] = {
      {std::nullopt, 2, 1003, "2:1003"},
      {"", 2, 1003, "2:1003"},
      {"1:1001|2:1002", 2, 1010, "1:1001|2:1010"},
      {"1:1001|2:1002", 3, 1020, "1:1001|2:1002|3:1020"},
      // "2:100" is also the start of "12:1003", which stays.
      {"2:100|12:1003", 2, 105, "2:105|12:1003"},
      {"12:1003|2:100", 2, 105, "12:1003|2:105"},
      {"2:100|2:200", 2, 300, "2:300|2:200"},
      {"x|2:100", 3, 7, "x|2:100|3:7"},
  };
  for (const Case& c : cases) {
    if (c.wMap) {
      enter(PlayerRecordBuilder().player(worldField::kWorldMap, Value(*c.wMap)));
    } else {
      // A missing field and an empty text are separate starting points; both must give the bare
      // entry, with no leading "|".
      enterWithout(worldField::kWorldMap);
    }
    // The edited text is just returned. A caller that wants to keep it has to hand it to
    // setUserWorldMap.
    EXPECT_EQ(store->getUserWorldMapForString(c.chapter, c.map), c.expected) << c.wMap.value_or("(none)");
    // Nothing is stored.
    EXPECT_EQ(playerField(worldField::kWorldMap), c.wMap ? Value(*c.wMap) : Value());
  }
  EXPECT_TRUE(sent().empty());
}

// An entry counts here if it is a chapter and a map around a single colon: from "1:2:3|4:5|6" just
// chapter 4 with map 5 survives. One bad entry does not spoil those around it.
TEST_F(GameConfigureWorldTest, TheWorldMapReadsTheFirstWellFormedEntryOfEachChapter) {
  struct Case {
    std::optional<std::string> wMap;
    const char* expected;
  };
  const Case cases[] = {
      {std::nullopt, "{}"},
      {"", "{}"},
      {"2:1003|x|3:1010", R"({"2":1003,"3":1010})"},
      {"1:2:3|4:5|6", R"({"4":5})"},
      // The entry getUserWorldMapForString would change is the one read.
      {"2:100|2:200", R"({"2":100})"},
  };
  for (const Case& c : cases) {
    if (c.wMap) {
      enter(PlayerRecordBuilder().player(worldField::kWorldMap, Value(*c.wMap)));
    } else {
      enterWithout(worldField::kWorldMap);
    }
    EXPECT_EQ(Value(store->getUserWorldMap()), json(c.expected)) << c.wMap.value_or("(none)");
  }

  // Editor and reader must agree on which duplicate counts. The edit gives "2:300|2:200" and the
  // reader takes 300; had the edit changed the second entry, the reader would still answer 100.
  enter(PlayerRecordBuilder().player(worldField::kWorldMap, "2:100|2:200"));
  store->setUserWorldMap(store->getUserWorldMapForString(2, 300));
  EXPECT_EQ(Value(store->getUserWorldMap()), json(R"({"2":300})"));
}

// setUserWorldMap replaces the whole text, so callers pass the complete list and not a single
// entry.
TEST_F(GameConfigureWorldTest, SettingTheWorldMapStoresATextAndSendsNothing) {
  enter(PlayerRecordBuilder().player(worldField::kWorldMap, "1:1001"));
  // An empty text is ignored, which means the map cannot be cleared this way.
  store->setUserWorldMap("");
  EXPECT_EQ(playerField(worldField::kWorldMap), Value("1:1001"));
  store->setUserWorldMap("1:1001|2:1010");
  EXPECT_EQ(playerField(worldField::kWorldMap), Value("1:1001|2:1010"));

  // Without "player" nothing is stored and nothing is made up.
  store->initPlayerData(PlayerRecordBuilder().erase("player").build());
  store->setUserWorldMap("1:1001");
  EXPECT_TRUE(player().is_null());
  EXPECT_TRUE(store->getUserWorldMap().empty());
  // The edit still answers without a player, starting from an empty list, although setUserWorldMap
  // has nowhere to put the result.
  EXPECT_EQ(store->getUserWorldMapForString(2, 1003), "2:1003");
  EXPECT_TRUE(sent().empty());
}

// updateUserWorldMap differs from getUserWorldMapForString in two ways: it stores and sends its
// result itself, and it leaves a chapter it cannot find alone. The first entry of the chapter
// decides: "2:100|2:7" with map 7 becomes "2:7|2:7", while "2:7|2:100" already has that map and
// counts as unchanged.
TEST_F(GameConfigureWorldTest, TheWindowsWorldMapChangesAChaptersMapAndSendsIt) {
  struct Case {
    std::optional<std::string> attribute;  // nothing: no "World--map"
    std::int32_t chapter, map;
    std::optional<std::string> expected;  // nothing: unchanged, nothing sent
  };
  const Case cases[] = {
      {std::nullopt, 2, 1010, std::nullopt},
      {"", 2, 1010, std::nullopt},
      // A chapter without an entry is not added.
      {"1:1001|2:1002", 3, 1020, std::nullopt},
      {"1:1001|2:1002", 2, 1002, std::nullopt},
      {"1:1001|2:1002", 2, 1010, "1:1001|2:1010"},
      {"2:100|12:1003", 2, 105, "2:105|12:1003"},
      {"12:1003|2:100", 12, 1004, "12:1004|2:100"},
      // Entries without a map are passed over and kept as they are.
      {"x|2|2:100", 2, 7, "x|2|2:7"},
      {"2:100|2:7", 2, 7, "2:7|2:7"},
      {"2:7|2:100", 2, 7, std::nullopt},
  };
  for (const Case& c : cases) {
    PlayerRecordBuilder record;
    if (c.attribute) record.set(playerrecord::kClientAttributes, Dict{{kWorldMapAttribute, *c.attribute}});
    enter(record);
    // Cleared after the record is entered, so that whatever sent() holds below comes from the
    // update.
    clearSeen();
    store->updateUserWorldMap(c.chapter, c.map);
    const std::string label = c.attribute.value_or("(none)");
    if (c.expected) {
      EXPECT_EQ(store->getPlayerCliAttr(kWorldMapAttribute), Value(*c.expected)) << label;
      // One message carries the full text, not just the changed entry, because the attribute is
      // set as a whole.
      EXPECT_EQ(sent(),
                (std::vector<Value>{Value(Dict{
                    {"f", "cliAttrSet"}, {"d", Dict{{"key", kWorldMapAttribute}, {"value", *c.expected}}}})}))
          << label;
    } else {
      EXPECT_EQ(store->getPlayerCliAttr(kWorldMapAttribute), c.attribute ? Value(*c.attribute) : Value())
          << label;
      EXPECT_TRUE(sent().empty()) << label;
    }
  }
}

// New entries go to the end in the order of the calls and are not sorted by chapter. Each
// successful call stores the longer text and sends it in its own message.
TEST_F(GameConfigureWorldTest, EntriesAreAppendedToTheWindowsWorldMap) {
  // The client attributes are missing altogether here, so the first addition also has to create
  // them.
  enter(PlayerRecordBuilder().erase(playerrecord::kClientAttributes));
  store->addUserWorldMap(2, 1003);
  store->addUserWorldMap(1);  // chapter 1 opens on map 1001
  EXPECT_EQ(store->getPlayerCliAttr(kWorldMapAttribute), Value("2:1003|1:1001"));
  // A fatal check, since sent()[1] below would read past the end if a message were missing.
  ASSERT_EQ(sent().size(), 2u);
  EXPECT_EQ(sent()[1], json(R"({"f":"cliAttrSet","d":{"key":"World--map","value":"2:1003|1:1001"}})"));

  // An empty text is no entry to put the new one after.
  enter(PlayerRecordBuilder().set(playerrecord::kClientAttributes, Dict{{kWorldMapAttribute, ""}}));
  store->addUserWorldMapWith("5:1050");
  EXPECT_EQ(store->getPlayerCliAttr(kWorldMapAttribute), Value("5:1050"));

  // Chapters without a usable row, and an empty entry, add nothing.
  clearSeen();
  // Chapter 5 has a row without "mid" and chapter 9 has no row. The "5:1050" left by the step
  // above must come out exactly as it was.
  for (std::int32_t chapter : {0, -1, 5, 9}) store->addUserWorldMap(chapter);
  store->addUserWorldMapWith("");
  EXPECT_EQ(store->getPlayerCliAttr(kWorldMapAttribute), Value("5:1050"));
  EXPECT_TRUE(sent().empty());
}

// The answer is a finished entry, ready to be appended. When no map is known it is nothing at all
// rather than a text like "5:0", which would look like a real entry.
TEST_F(GameConfigureWorldTest, AChaptersDefaultMapComesFromItsRow) {
  const std::pair<std::int32_t, std::optional<std::string>> cases[] = {
      {1, "1:1001"},      {3, "3:1020"},     {0, std::nullopt},
      {-2, std::nullopt}, {5, std::nullopt},  // no "mid" in the row
      {9, std::nullopt},                      // no row
  };
  for (const auto& [chapter, expected] : cases) {
    EXPECT_EQ(store->getDefaultChapterMapInfo(chapter), expected) << chapter;
  }
}

// The method names say less than the results. isPlayerOnOneOrChapter holds for chapters 1 and 2
// and also when no chapter is set; isPlayerOnChapter holds for 1 and 3 but not for 2, so it does
// not mean that the player has a chapter.
TEST_F(GameConfigureWorldTest, TheCurrentChaptersRowAnswersTheChapterQuestions) {
  struct Case {
    const char* label;
    std::optional<std::int32_t> chapter;  // nothing: "player" has no "chapter"
    std::int32_t rowId;                   // 0: no row, or one without "id"
    bool oneOrTwo, storyStart, endsWith105, endsWith0;
  };
  const Case cases[] = {
      {"no chapter", std::nullopt, 0, true, false, false, false},
      {"chapter 1", 1, 1, true, true, true, false},
      {"chapter 2", 2, 2, true, false, false, false},
      {"no endTid", 3, 3, false, true, false, false},
      {"no id", 4, 0, false, false, false, false},
      {"no row", 9, 0, false, false, false, false},
  };
  for (const Case& c : cases) {
    if (c.chapter) {
      enter(PlayerRecordBuilder().player(worldField::kChapter, *c.chapter));
    } else {
      enterWithout(worldField::kChapter);
    }
    const Value row = store->getChooseChapter();
    // A null row and a row without "id" both read as 0 here.
    EXPECT_EQ(platform::intValue(platform::get(row, "id")), c.rowId) << c.label;
    EXPECT_EQ(store->isPlayerOnOneOrChapter(), c.oneOrTwo) << c.label;
    EXPECT_EQ(store->isPlayerOnChapter(), c.storyStart) << c.label;
    EXPECT_EQ(store->checkStopChapterTask(105), c.endsWith105) << c.label;
    // Chapter 3 has no "endTid". Quest 0 must not match that gap, or an unset quest would end the
    // chapter.
    EXPECT_EQ(store->checkStopChapterTask(0), c.endsWith0) << c.label;
  }

  // A record without a player must give the same answers as a player without a chapter.
  store->initPlayerData(PlayerRecordBuilder().erase("player").build());
  EXPECT_TRUE(store->getChooseChapter().is_null());
  EXPECT_TRUE(store->isPlayerOnOneOrChapter());
  EXPECT_FALSE(store->isPlayerOnChapter());
  EXPECT_FALSE(store->checkStopChapterTask(0));
}

TEST_F(GameConfigureWorldTest, TheChaptersLastQuestCompletesItAndTheRecordIsRequestedAgainWhateverTheReply) {
  enter(PlayerRecordBuilder().player(worldField::kChapter, 1).player(worldField::kLevel, 12));
  // Chapter 1 ends with quest 105, so finishing 104 must not report anything.
  store->checkStopChapter(104);
  EXPECT_TRUE(sent().empty());

  store->checkStopChapter(105);
  EXPECT_EQ(sent(), (std::vector<Value>{json(R"({"f":"chapterComplete"})")}));
  // Status 0 means the server refused, yet "init" is still requested. The client thus takes its
  // state from the server's record instead of assuming that the chapter ended.
  answer(R"({"s":0,"f":"chapterComplete","m":"busy"})");
  EXPECT_EQ(sent().back(), json(R"({"f":"init"})"));

  answer(R"({"s":1,"f":"init","d":{"player":{"id":1024,"chapter":2,"level":1}}})");
  // The comparison covers the whole player: level 12 gives way to 1, and no field of the old
  // player may survive beside those in the reply.
  EXPECT_EQ(player(), json(R"({"id":1024,"chapter":2,"level":1})"));
  // The notices are posted in this order, and none of them is the "ConnPost_skipChapterReload"
  // that the skip path adds.
  EXPECT_EQ(notes(), (std::vector<std::string>{"ConnPost_getPlayerInfo", "ConnPost_updatePlayerInfo",
                                               "ConnPost_finishChapter"}));
}

TEST_F(GameConfigureWorldTest, AfterASkippedChapterOnlyARecordReplacesTheRecord) {
  enter(PlayerRecordBuilder().player(worldField::kChapter, 1).player(worldField::kLevel, 12));
  // Three ways to come back without a record: refused, data that is a list instead of an object,
  // and no data at all.
  for (const char* refused :
       {R"({"s":0,"f":"init","m":"busy"})", R"({"s":1,"f":"init","d":[1]})", R"({"s":1,"f":"init"})"}) {
    store->forSkipChapterReload();
    answer(refused);
    EXPECT_EQ(platform::intValue(playerField(worldField::kLevel)), 12) << refused;
  }
  // Listeners must not be told of a reload that left the old record in place.
  EXPECT_TRUE(notes().empty());

  store->forSkipChapterReload();
  answer(R"({"s":1,"f":"init","d":{"player":{"id":1024,"chapter":2,"level":1}}})");
  EXPECT_EQ(player(), json(R"({"id":1024,"chapter":2,"level":1})"));
  EXPECT_TRUE(store->getDataBykey(playerrecord::kRoles).is_null());  // replaced whole
  EXPECT_EQ(notes(), (std::vector<std::string>{"ConnPost_getPlayerInfo", "ConnPost_updatePlayerInfo",
                                               "ConnPost_finishChapter", "ConnPost_skipChapterReload"}));
  // Three failed attempts and the good one make four requests; a failure does not trigger a retry
  // of its own.
  EXPECT_EQ(sent(), std::vector<Value>(4, json(R"({"f":"init"})")));
}

// updatePlayerChapter changes the local record alone: it sends no request and posts no notice, as
// the last checks show.
TEST_F(GameConfigureWorldTest, TheNextChapterStartsAtLevelOne) {
  enter(PlayerRecordBuilder().player(worldField::kChapter, 4).player(worldField::kLevel, 37));
  store->updatePlayerChapter();
  EXPECT_EQ(playerField(worldField::kChapter), Value(5));
  EXPECT_EQ(playerField(worldField::kLevel), Value(1));

  // A missing chapter counts as 0, so the step up gives 1.
  enterWithout(worldField::kChapter);
  store->updatePlayerChapter();
  EXPECT_EQ(playerField(worldField::kChapter), Value(1));

  // This is the largest 32-bit value. Adding one would overflow a signed integer, so the chapter
  // stays where it is.
  enter(PlayerRecordBuilder().player(worldField::kChapter, 2147483647));
  store->updatePlayerChapter();
  EXPECT_EQ(playerField(worldField::kChapter), Value(2147483647));

  store->initPlayerData(PlayerRecordBuilder().erase("player").build());
  store->updatePlayerChapter();
  EXPECT_TRUE(player().is_null());
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(notes().empty());
}

}  // namespace
}  // namespace worldtest
