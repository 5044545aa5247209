// The attachment line of reward mails and the cleaning of the server's mail
// texts, over a small table of static rows; the reward kinds; the date a
// reward row shows in a fixed time zone.

#include "social/mailFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace {

using platform::Dict;
using platform::List;
using platform::Value;

Value formatRowsJson(const char* text) { return *platform::parseJson(text); }

// Items 4 (quality 1), 11 (quality 2), 13 named with markup; equipment 3001
// of set 7 (quality 3), 3002 of a missing set; fate 21 (quality 4); mount 8
// (quality 9); hero 31 (quality 5); "siteExp" 50.
mail::MailRows formatTestRows() {
  const Value tables = formatRowsJson(R"({
    "item": {"4": {"name": "经验", "quality": 1}, "11": {"name": "金疮药", "quality": 2},
             "13": {"name": "坏*名|字#ff0000^", "quality": 0}},
    "equip": {"3001": {"name": "青锋剑", "sid": 7}, "3002": {"name": "布衣", "sid": 99}},
    "set": {"7": {"quality": 3}},
    "fate": {"21": {"name": "破军", "quality": 4}},
    "car": {"8": {"name": "赤兔", "quality": 9}},
    "role": {"31": {"name": "林动", "quality": 5}}
  })");
  auto table = [tables](const char* name) {
    return [tables, name](std::int64_t id) -> Value {
      return platform::get(platform::get(tables, name), std::to_string(id));
    };
  };
  mail::MailRows rows;
  rows.item = table("item");
  rows.equipment = table("equip");
  rows.equipmentSet = table("set");
  rows.fate = table("fate");
  rows.car = table("car");
  rows.role = table("role");
  rows.siteExp = [] { return std::int64_t{50}; };
  return rows;
}

std::optional<std::string> lineOf(const char* items) {
  return mail::attachmentLine(Value(items), formatTestRows());
}

TEST(MailFormatTest, EachAttachmentIsOneSegmentInItsQualityColour) {
  struct Case {
    const char* items;
    std::optional<std::string> line;
  };
  const Case cases[] = {
      {R"([{"t":"i","i":11,"c":3}])", "|金疮药x3#0694D8|"},
      // Item 5 shows as item 4 times the level's "siteExp".
      {R"([{"t":"i","i":5,"c":3}])", "|经验x150#31B652|"},
      // Equipment takes its set's quality; a missing set gives quality 0.
      {R"([{"t":"e","i":3001,"c":1}])", "|青锋剑x1#EF04DE|"},
      {R"([{"t":"e","i":3002,"c":2}])", "|布衣x2#EEE4D0|"},
      {R"([{"t":"f","i":21,"c":1}])", "|破军x1#F74900|"},
      // A quality outside 0 to 5 is the pale yellow.
      {R"([{"t":"c","i":8,"c":1}])", "|赤兔x1#FEEC82|"},
      {R"([{"t":"r","i":31,"c":1}])", "|林动x1#F70000|"},
      // In order, joined by a space; unknown kinds and missing rows add nothing.
      {R"([{"t":"i","i":11,"c":1},{"t":"z","i":11,"c":1},{"t":"i","i":404,"c":1},{"t":"f","i":21,"c":2}])",
       "|金疮药x1#0694D8| |破军x2#F74900|"},
      // A name from the static data cannot break the segment.
      {R"([{"t":"i","i":13,"c":1}])", "|坏名字ff0000x1#EEE4D0|"},
      // Nothing to show, or no list.
      {R"([{"t":"z","i":1,"c":1}])", std::nullopt},
      {R"([])", std::nullopt},
      {R"({"t":"i","i":11,"c":3})", std::nullopt},
      {R"([{"t":"i","i":11)", std::nullopt},
      {"", std::nullopt},
      {R"(["x", 3, null, [1]])", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    EXPECT_EQ(lineOf(c.items), c.line);
  }
  // Counts too large for the experience item saturate rather than wrap.
  const std::optional<std::string> huge = lineOf(R"([{"t":"i","i":5,"c":9223372036854775807}])");
  ASSERT_TRUE(huge);
  EXPECT_EQ(*huge, "|经验x9223372036854775807#31B652|");
  // A list past the cap reads only its first attachments.
  std::string many = "[";
  for (std::size_t i = 0; i < mail::kMaxAttachments + 10; ++i)
    many += std::string(i ? "," : "") + R"({"t":"f","i":21,"c":1})";
  many += "]";
  const std::optional<std::string> capped = lineOf(many.c_str());
  ASSERT_TRUE(capped);
  std::size_t segments = 0;
  for (std::size_t at = capped->find("破军"); at != std::string::npos; at = capped->find("破军", at + 1))
    ++segments;
  EXPECT_EQ(segments, mail::kMaxAttachments);
}

TEST(MailFormatTest, MailsAreCleanedAndRewardMailsGetTheirEntrysLine) {
  const List waits = formatRowsJson(R"([
    {"id": 90, "type": 4, "items": "[{\"t\":\"i\",\"i\":11,\"c\":3}]"},
    {"id": 91, "type": 4, "items": "not json"},
    {"id": 92, "type": 4, "items": [{"t": "f", "i": 21, "c": 1}]}
  ])")
                         .get_array();
  const List mails = formatRowsJson(R"([
    {"id": 1, "t": 1, "title": "公告", "content": "你好*^|#ff0000#40#0#URL::x|{!03}"},
    {"id": 2, "t": 3, "title": "丢弃"},
    {"id": 3, "t": 2, "content": 5, "param": "战斗*奖励|", "wid": 90},
    {"id": 4, "t": 2, "content": 3, "param": "坏的", "wid": 91},
    {"id": 5, "t": 2, "content": 3, "wid": 77},
    {"id": 6, "t": 2, "content": 3, "wid": 92},
    "not a mail",
    {"id": 7, "t": 2, "content": 8}
  ])")
                         .get_array();
  const List out = mail::formatMails(mails, waits, formatTestRows());
  ASSERT_EQ(out.size(), 6u);
  auto field = [&](std::size_t i, const char* key) { return platform::get(out[i], key); };
  // A message's text shows as written: no rows, colours, sizes or links; its
  // faces stay.
  EXPECT_EQ(field(0, "content"), Value("你好ff0000400URL::x{!03}"));
  EXPECT_EQ(field(0, "title"), Value("公告"));
  EXPECT_EQ(platform::intValue(field(1, "id")), 3);
  EXPECT_EQ(field(1, "param"), Value("战斗奖励|金疮药x3#0694D8|"));
  EXPECT_EQ(platform::intValue(field(1, "content")), 5) << "a reward mail's kind stays a number";
  EXPECT_EQ(field(2, "param"), Value("坏的")) << "an entry that does not parse leaves the description";
  EXPECT_TRUE(field(3, "param").is_null()) << "no entry of that id: nothing is added";
  EXPECT_EQ(field(4, "param"), Value("|破军x1#F74900|"));
  EXPECT_TRUE(field(5, "param").is_null());
  // The input is left as it was.
  EXPECT_EQ(platform::get(mails[2], "param"), Value("战斗*奖励|"));
}

TEST(MailFormatTest, RewardKindsAreFightOtherOrNeither) {
  for (int kind = -1; kind <= 18; ++kind) {
    SCOPED_TRACE(kind);
    const bool fight = kind == 1 || kind == 2 || kind == 4 || kind == 6;
    const bool neither = kind < 1 || kind == 9 || kind == 13 || kind > 16;
    EXPECT_EQ(mail::isFightReward(kind), fight);
    EXPECT_EQ(mail::isOtherReward(kind), !fight && !neither);
  }
}

TEST(MailFormatTest, TheDateIsTheLocalDayWithoutLeadingZeros) {
  const char* saved = std::getenv("TZ");
  const std::string before = saved ? saved : "";
  setenv("TZ", "CST-8", 1);
  tzset();
  // 0:30 on 5 March 2014 in UTC+8 is 16:30 on 4 March in UTC.
  EXPECT_EQ(mail::mailDate(1393951800), "2014-3-5");
  EXPECT_EQ(mail::mailDate(1393951800 - 3600), "2014-3-4");
  EXPECT_EQ(mail::mailDate(0), "1970-1-1");
  EXPECT_EQ(mail::mailDate(std::numeric_limits<std::int64_t>::max()), "");
  if (saved) {
    setenv("TZ", before.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
