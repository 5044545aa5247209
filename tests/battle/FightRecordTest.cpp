/*
 * Checks how battle records are read from text, field by field, and how they are written to JSON
 * and read back. A team text is cut at "=" into header, members and buffs, a member at ":", and an
 * action list at "|" into entries whose fields are then asked for by position. The expected values
 * separate two outcomes: a text that is refused gives an empty result, while a missing or
 * unreadable field inside an accepted text reads as 0 or as empty text.
 */
#include "battle/FightRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The last colon leaves an empty twentieth field, so this member has no bar offset. The text must
// stay free of "=" and "|", because tests embed it in team texts that are cut at those signs.
constexpr const char* kMonsterText = "4:m1:3000:101:0:Slime:0:100:12:2:5:1.500000:0:2:0:0:7:0:2500:";

TEST(FightRecordTeamText, SplitsHeaderMembersAndBuffs) {
  // "|" separates player ids in the header and members in the second part, so the cut at "=" has
  // to come first.
  const std::string text = std::string("1:1001:99:1:35:1001|1002=") + kMonsterText + "|" + kMonsterText +
                           "=[{\"type\":2,\"d\":{\"ATK\":10}}]";
  const auto team = FightRecord::readTeamText(text);
  ASSERT_TRUE(team);
  EXPECT_EQ(team->classIndex, 1);
  EXPECT_EQ(team->playerId, 1001);
  EXPECT_EQ(team->level, 99);
  EXPECT_EQ(team->icon_type, 1);
  EXPECT_EQ(team->icon, 35);
  // The extra parentheses keep the commas inside the braces from being taken as macro argument
  // separators.
  EXPECT_EQ(team->playerIds, (std::vector<int>{1001, 1002}));
  ASSERT_EQ(team->members.size(), 2u);
  EXPECT_EQ(team->members[0], kMonsterText);
  ASSERT_EQ(team->buffs.size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(team->buffs[0], "type")), 2);
}

TEST(FightRecordTeamText, MonsterTeamWithoutBuffsOrMembers) {
  // A team of monsters: no player ids, no buffs; a side without members.
  const auto team = FightRecord::readTeamText("0:0:12:2:43:==[]");
  ASSERT_TRUE(team);
  EXPECT_EQ(team->playerId, 0);
  // The header's sixth field is empty after its last colon, and that gives no ids, not a single id
  // of 0.
  EXPECT_TRUE(team->playerIds.empty());
  EXPECT_TRUE(team->members.empty());
  EXPECT_TRUE(team->buffs.empty());
}

TEST(FightRecordTeamText, ShortTextsAreRefusedOrReadAsEmpty) {
  // Three parts are required: the first two texts have no "=" and the third has only one.
  EXPECT_FALSE(FightRecord::readTeamText(""));
  EXPECT_FALSE(FightRecord::readTeamText("0:0:1:2:43"));
  EXPECT_FALSE(FightRecord::readTeamText("0:0:1:2:43:=m"));
  // A short header reads its missing fields as 0; buffs that are no JSON array
  // read as none; an "=" inside the buffs stays with them.
  const auto team = FightRecord::readTeamText("0:7=" + std::string(kMonsterText) + "=not json=x");
  ASSERT_TRUE(team);
  EXPECT_EQ(team->playerId, 7);
  EXPECT_EQ(team->level, 0);
  EXPECT_EQ(team->icon, 0);
  EXPECT_EQ(team->members.size(), 1u);
  EXPECT_TRUE(team->buffs.empty());
}

// Neighbouring fields hold different values, so reading a field one position off fails here.
TEST(FightRecordMemberText, ReadsAllTwentyFields) {
  const auto member = FightRecord::readMemberText("7:r35:1200:201:202:Hero:30:100:35:1:-4:1.250000:9:5:1:88:3:4:900:10,-20");
  ASSERT_TRUE(member);
  EXPECT_EQ(member->index, 7);
  EXPECT_EQ(member->animation, "r35");
  EXPECT_EQ(member->totalHP, 1200);
  EXPECT_EQ(member->id_atk, 201);
  EXPECT_EQ(member->id_skl, 202);
  EXPECT_EQ(member->name, "Hero");
  EXPECT_EQ(member->currentPower, 30);
  EXPECT_EQ(member->totalPower, 100);
  EXPECT_EQ(member->targetId, 35);
  EXPECT_EQ(member->type, 1);
  EXPECT_EQ(member->offset, -4);
  EXPECT_FLOAT_EQ(member->body, 1.25f);
  EXPECT_EQ(member->show_skl_id, 9);
  EXPECT_EQ(member->quality, 5);
  EXPECT_TRUE(member->isShake);
  EXPECT_EQ(member->suit_id, 88);
  EXPECT_EQ(member->eff_atk, 3);
  EXPECT_EQ(member->eff_skl, 4);
  EXPECT_EQ(member->currentHP, 900);
  ASSERT_TRUE(member->barOffset);
  // The two coordinates are joined by a comma because a colon would start another field.
  EXPECT_EQ(*member->barOffset, (platform::Point{10, -20}));
}

TEST(FightRecordMemberText, FieldsPastSixteenAreReadOnlyWhenPresent) {
  // The sixteen fields have positions 0 to 15. Positions 16 and 17 are read only as a pair, and HP
  // that is missing or below 1 falls back to the 3000 in position 2.
  const std::string first16 = "4:m1:3000:101:0:Slime:0:100:12:2:5:1.000000:0:2:0:0";
  struct Case {
    std::string text;
    bool readable;
    int eff_atk, eff_skl, currentHP;
    bool hasBarOffset;
  };
  const Case cases[] = {
      {"4:m1:3000:101:0:Slime:0:100:12:2:5:1.000000:0:2:0", false, 0, 0, 0, false},  // 15 fields
      {first16, true, 0, 0, 3000, false},
      {first16 + ":7", true, 0, 0, 3000, false},  // 17: field 16 alone is not read
      {first16 + ":7:8", true, 7, 8, 3000, false},
      {first16 + ":7:8:2500", true, 7, 8, 2500, false},
      {first16 + ":7:8:0", true, 7, 8, 3000, false},  // HP below 1 starts full
      {first16 + ":7:8:-5:", true, 7, 8, 3000, false},
      {first16 + ":7:8:2500:", true, 7, 8, 2500, false},  // empty bar offset
      {first16 + ":7:8:2500:3,4", true, 7, 8, 2500, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto member = FightRecord::readMemberText(c.text);
    ASSERT_EQ(member.has_value(), c.readable);
    // A refused text has no member to look into, and its remaining expectations are only
    // placeholders.
    if (!member) continue;
    EXPECT_EQ(member->eff_atk, c.eff_atk);
    EXPECT_EQ(member->eff_skl, c.eff_skl);
    EXPECT_EQ(member->currentHP, c.currentHP);
    EXPECT_EQ(member->barOffset.has_value(), c.hasBarOffset);
  }
}

TEST(FightRecordMemberText, UnreadableNumbersReadZero) {
  // There are exactly sixteen fields, so the text is accepted although its number fields hold
  // letters.
  const auto member = FightRecord::readMemberText("x:a:b:c:d:e:f:g:h:i:j:1e999:k:l:m:n");
  ASSERT_TRUE(member);
  EXPECT_EQ(member->index, 0);
  EXPECT_EQ(member->totalHP, 0);
  EXPECT_EQ(member->body, 0.0f);  // too large for a float: no infinite scale
  EXPECT_FALSE(member->isShake);
}

TEST(FightRecordPosition, SplitsAtTheDot) {
  EXPECT_EQ(FightRecord::readPosition("1.4"), (FightPosition{1, 4}));
  // The slot may have two digits, so the cut is made at the dot and not after a fixed number of
  // characters.
  EXPECT_EQ(FightRecord::readPosition("0.14"), (FightPosition{0, 14}));
  EXPECT_EQ(FightRecord::readPosition("1.4.9"), (FightPosition{1, 4}));
  EXPECT_FALSE(FightRecord::readPosition("14"));
  EXPECT_FALSE(FightRecord::readPosition(""));
}

TEST(FightRecordEntry, MissingFieldsReadEmpty) {
  // A code 1 entry that stops after its hp field: a hit with no flags.
  const FightEntry hit = FightRecord::readEntry("1:1.7:-99999:0");
  EXPECT_EQ(hit.code(), 1);
  EXPECT_EQ(hit.text(1), "1.7");
  EXPECT_EQ(hit.intAt(2), -99999);
  EXPECT_EQ(hit.intAt(3), 0);
  EXPECT_EQ(hit.text(4), "");
  EXPECT_FALSE(hit.boolAt(4));
  EXPECT_FALSE(hit.boolAt(6));
  // Position 6 is the seventh and last field here; in the shorter entry above the same position
  // reads false.
  EXPECT_TRUE(FightRecord::readEntry("1:0.3:-5:5:1:0:1").boolAt(6));

  const FightEntry pause = FightRecord::readEntry("70:1.5");
  EXPECT_EQ(pause.code(), kFightActionDelay);
  EXPECT_FLOAT_EQ(pause.floatAt(1), 1.5f);
  EXPECT_EQ(FightRecord::readEntry("31:1.2:7:3:").text(4), "");
  // An empty entry gets code 0, which is not among the known codes.
  EXPECT_EQ(FightRecord::readEntry("").code(), 0);
}

TEST(FightRecordEntry, ActionListSplitsOnce) {
  // An empty list has no entries, not one empty entry.
  EXPECT_TRUE(FightRecord::readEntries("").empty());
  EXPECT_EQ(FightRecord::readEntries("70:0.1|21:0.4|99:0:0"),
            (std::vector<std::string>{"70:0.1", "21:0.4", "99:0:0"}));
  for (int code : {1, 2, 3, 4, 5, 11, 12, 21, 22, 31, 32, 33, 41, 42, 51, 52, 53, 54, 55, 56, 57, 70, 98, 99}) {
    EXPECT_TRUE(isKnownFightActionCode(code)) << code;
  }
  // Most of these lie just outside a run of known codes, such as 6 after 1 to 5 and 58 after 51 to
  // 57.
  for (int code : {0, 6, 13, 23, 34, 43, 50, 58, 71, 97, 100, -1}) {
    EXPECT_FALSE(isKnownFightActionCode(code)) << code;
  }
}

TEST(FightRecordJson, WritesNumbersTextsAndGivenValues) {
  platform::Dict record;
  record["a"] = 5;  // a background id given as a number stays a number
  record["b"] = "12";
  record["c"] = 3;
  record["1"] = "0:0:1:2:4:=m=[]";
  record["2"] = "1:9:1:1:3:9=r=[]";
  record["f"] = "99:1:1";
  record["p"] = "snow";
  // The keys come out in a fixed order, a, b, p, c, 1, 2, f, whatever order they were set in. The
  // text "12" under b is written as a number.
  EXPECT_EQ(FightRecord::toJson(record),
            R"({"a":5,"b":12,"p":"snow","c":3,"1":"0:0:1:2:4:=m=[]","2":"1:9:1:1:3:9=r=[]","f":"99:1:1"})");

  const auto back = FightRecord::fromJson(FightRecord::toJson(record));
  ASSERT_TRUE(back);
  EXPECT_EQ(platform::intValue(platform::get(*back, "b")), 12);
  EXPECT_EQ(FightRecord::textOf(*back, "f"), "99:1:1");
  EXPECT_EQ(FightRecord::toJson(*back), FightRecord::toJson(record));

  record.erase("p");
  record["a"] = "fsyspvp";
  // A record without p leaves the key out entirely instead of writing an empty value.
  EXPECT_EQ(FightRecord::toJson(record).find("\"p\""), std::string::npos);
  EXPECT_NE(FightRecord::toJson(record).find(R"("a":"fsyspvp")"), std::string::npos);
}

TEST(FightRecordJson, RefusesWhatIsNotOneObject) {
  for (const char* text : {"", "[]", "\"f\"", "{\"a\":1", "{} {}", "null"}) {
    EXPECT_FALSE(FightRecord::fromJson(text)) << text;
  }
  // An object without keys is accepted, because this step only asks for one whole JSON object.
  EXPECT_TRUE(FightRecord::fromJson("{}"));
}

}  // namespace
