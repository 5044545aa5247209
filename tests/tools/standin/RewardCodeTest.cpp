// The stand-in's reward codes: each known code gives its reward row once per
// character, and every refusal leaves the record as it was.

#include <gtest/gtest.h>

#include <string>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/PlayerRecord.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/RewardCode.h"
#include "tools/standin/SampleWorld.h"
#include "tools/standin/World.h"

namespace {

using boost::json::object;
using boost::json::value;

// The purse starts at known amounts, 100 coin1 and 10 coin2, so the tests can check exact totals
// after a reward. Each call builds a separate record.
object rewardCodeRecord(std::int64_t id) {
  return standintest::characterRecord(standin::Character{id, "秦羽", 2, 12, 0, 0}, 10001,
                                      {{"coin1", 100}, {"coin2", 10}});
}

// Sends the action against the caller's record, which is changed in place, so successive calls on
// one object see what earlier ones left there.
standin::Reply askRewardCode(const value& code, object& record) {
  object data;
  // A null code leaves the field out of the request altogether, so the value() row among the
  // refusals covers a missing code, not a JSON null.
  if (!code.is_null()) data["code"] = code;
  std::optional<standin::Reply> reply =
      standin::answerActionOnRecord("rewardCode", data, record, &standintest::sampleTables());
  EXPECT_TRUE(reply);
  // EXPECT_TRUE does not stop the test, so an unanswered action still needs a reply to return. Its
  // status 0 also fails callers that expect 1.
  return reply.value_or(standin::Reply{0, value(-1)});
}

TEST(StandinRewardCode, AKnownCodeGivesItsRewardOncePerCharacter) {
  object first = rewardCodeRecord(101);
  const standin::Reply given = askRewardCode(value("VEXGIFT2024"), first);
  // This must be an ASSERT: the lines below read keys with at(), which throws if the reply does
  // not hold them.
  ASSERT_EQ(given.status, 1);
  // Row 91: 50 ingots and 5000 silver.
  EXPECT_EQ(given.data.at("coin2"), 60);
  // The reply carries new totals, not the amounts added: 100 + 5000 = 5100 here, and 10 + 50 = 60
  // for coin2, which the record must match.
  EXPECT_EQ(given.data.at("coin1"), 5100);
  EXPECT_EQ(first.at("player").at("coin2"), 60);

  // Copied after the first success, so the comparison below catches anything the refused second
  // try writes, not just coins.
  const object taken = first;
  const standin::Reply again = askRewardCode(value("VEXGIFT2024"), first);
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.message, value(standin::kErrorRewardCodeUsed));
  EXPECT_EQ(first, taken);

  // Another character may use it; another code still works for the first.
  object second = rewardCodeRecord(102);
  // A use counted across all characters would fail here, since character 101 has already spent
  // this code.
  EXPECT_EQ(askRewardCode(value("VEXGIFT2024"), second).status, 1);
  EXPECT_EQ(askRewardCode(value("SPRING"), first).status, 1);
  // Every code names a reward row of the sample world.
  for (const standin::RewardCode& code : standin::rewardCodes()) {
    SCOPED_TRACE(std::string(code.code));
    // A new record for each code keeps one code's reward or used mark from affecting the next.
    object fresh = rewardCodeRecord(103);
    EXPECT_EQ(askRewardCode(value(code.code), fresh).status, 1);
  }
}

TEST(StandinRewardCode, RefusalsChangeNothing) {
  struct Case {
    value code;
    int error;
  };
  // Unknown and malformed are separate errors. Lower-case "vexgift2024" is well formed but matches
  // no code, so matching is case-sensitive. A hyphen, non-ASCII text, 25 characters, an empty
  // string or a JSON number is refused for its form; 2024 is not turned into text.
  const Case cases[] = {
      {value("NOSUCHCODE"), standin::kErrorRewardCodeUnknown},
      {value("vexgift2024"), standin::kErrorRewardCodeUnknown},
      {value(""), standin::kErrorRewardCodeMalformed},
      {value("GIFT-2024"), standin::kErrorRewardCodeMalformed},
      {value("礼包"), standin::kErrorRewardCodeMalformed},
      {value(std::string(25, 'A')), standin::kErrorRewardCodeMalformed},
      {value(2024), standin::kErrorRewardCodeMalformed},
      {value(), standin::kErrorRewardCodeMalformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(boost::json::serialize(c.code));
    object record = rewardCodeRecord(101);
    // The copy has to be taken before the request, because the action works on the record itself.
    const object before = record;
    const standin::Reply reply = askRewardCode(c.code, record);
    EXPECT_EQ(reply.status, 0);
    EXPECT_EQ(reply.message, value(c.error));
    EXPECT_EQ(record, before);
  }
}

}  // namespace
