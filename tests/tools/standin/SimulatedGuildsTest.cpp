// The guilds the stand-in fills with its own players: a dozen, one of 30
// with every duty, members off line for all sorts of times; filled once even
// over a kept world; their leaders take a character who applies, their
// players apply to a character's guild and chat there.

#include "tools/standin/SimulatedGuilds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/TempDir.h"
#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/GuildActions.h"
#include "tools/standin/SocialActions.h"

namespace {

using boost::json::object;
using boost::json::value;
using standin::GuildActions;
using standin::SimulatedGuilds;

// The bench supplies the world, the connections and the record of what was pushed; the fixture
// only adds the guild actions. GoogleTest builds a new fixture for each test, so guilds made in
// one are not there in the next.
class StandinSimulatedGuildsTest : public ::testing::Test, public standintest::WorldBench {
 protected:
  // Base classes are built before members, so the bench's world already exists when the guild
  // actions receive it, and it outlives them.
  GuildActions guilds{world};
};

TEST_F(StandinSimulatedGuildsTest, ADozenGuildsOneOfThirtyWithEveryDuty) {
  SimulatedGuilds simulated(guilds, 7);
  ASSERT_TRUE(simulated.fill());
  const std::vector<standin::Guild> all = guilds.guilds();
  ASSERT_EQ(all.size(), static_cast<std::size_t>(SimulatedGuilds::kGuildCount));
  const auto largest =
      std::find_if(all.begin(), all.end(), [](const standin::Guild& g) { return g.name == "青龙会"; });
  // This must stop the test on failure: the lines below read through the iterator, which the end
  // iterator does not allow.
  ASSERT_NE(largest, all.end());
  EXPECT_EQ(largest, all.begin()) << "the highest level ranks first";
  const std::vector<standin::GuildMember> members = guilds.members(largest->id);
  ASSERT_EQ(members.size(), static_cast<std::size_t>(SimulatedGuilds::kLargestGuild));
  std::set<std::int64_t> duties;
  std::set<std::int64_t> away;
  for (const standin::GuildMember& m : members) {
    duties.insert(m.duty);
    // Sorts each member into one of three classes: 0 on line, 1 off line, 2 off line since more
    // than a day (86400 s) before the first member joined. With that joining at J, a leftAt of J -
    // 3600 gives 1 and one of J - 200000 gives 2. The set then shows whether all three occur.
    away.insert(m.leftAt == 0 ? 0 : 1 + (m.leftAt < members.front().joined - 86400 ? 1 : 0));
    EXPECT_TRUE(SimulatedGuilds::isTheirs(m.player));
  }
  EXPECT_EQ(duties, (std::set<std::int64_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(away, (std::set<std::int64_t>{0, 1, 2})) << "on line, off lately and off for days";

  // A character sees them as the client would.
  enter("a", "阿甲", 1);
  // Of a dozen guilds, six on the second page means that the first page holds six as well.
  const standin::Reply page = *guilds.act(1, "allyAllyList", object{{"page", 2}});
  EXPECT_EQ(page.data.as_array().size(), 6u);
  const standin::Reply others = *guilds.act(1, "allyOtherMembers", object{{"aid", largest->id}});
  EXPECT_EQ(others.data.as_array().size(), 30u);
}

TEST_F(StandinSimulatedGuildsTest, AKeptWorldIsFilledOnce) {
  vxtest::TempDir folder;
  const std::string file = (folder / "world.sqlite3").string();
  std::size_t members = 0;
  {
    std::unique_ptr<standin::World> kept = openWorld(file);
    GuildActions keptGuilds(*kept);
    ASSERT_TRUE(SimulatedGuilds(keptGuilds, 1).fill());
    for (const standin::Guild& g : keptGuilds.guilds()) members += keptGuilds.members(g.id).size();
  }
  std::unique_ptr<standin::World> again = openWorld(file);
  GuildActions guildsAgain(*again);
  ASSERT_TRUE(SimulatedGuilds(guildsAgain, 1).fill());
  std::size_t after = 0;
  // Members are totalled as well as guilds, since a second filling that added players to the
  // guilds already there would leave the guild count unchanged.
  for (const standin::Guild& g : guildsAgain.guilds()) after += guildsAgain.members(g.id).size();
  EXPECT_EQ(guildsAgain.guilds().size(), static_cast<std::size_t>(SimulatedGuilds::kGuildCount));
  EXPECT_EQ(after, members);
}

// Their leader takes a character who applies, at the next turn; they apply
// to a character's guild (never more than a few waiting) and chat on the
// guild channel, which his members hear.
TEST_F(StandinSimulatedGuildsTest, TheyAcceptApplyAndChat) {
  SimulatedGuilds simulated(guilds, 3);
  ASSERT_TRUE(simulated.fill());
  const std::int64_t a = enter("a", "阿甲", 1);
  const std::int64_t b = enter("b", "阿乙", 2, 3);
  // No character has founded a guild yet, so whichever guild stands second is one of the simulated
  // ones.
  const std::int64_t target = guilds.guilds().at(1).id;
  ASSERT_EQ(guilds.act(1, "allyApply", object{{"aid", target}})->status, 1);
  // Drops the pushes the application itself caused, so that the count below covers the one turn
  // alone.
  taken();
  simulated.turn();
  ASSERT_TRUE(guilds.membership(a));
  EXPECT_EQ(guilds.membership(a)->guild, target);
  std::size_t told = 0;
  for (const standintest::Pushed& p : taken()) {
    if (p.name == "allyUpdate" && p.connection == 1) ++told;
  }
  EXPECT_EQ(told, 1u);

  // The founder gets exactly kGuildPrice, so the creation that follows must succeed with that
  // balance and nothing to spare.
  ASSERT_TRUE(
      world.editRecord(b, [](object& r) { r["player"].as_object()["coin1"] = standin::kGuildPrice; }));
  ASSERT_EQ(guilds.act(2, "allyCreate", object{{"name", "白衣社"}})->status, 1);
  const std::int64_t mine = guilds.membership(b)->guild;
  bool heardFromThem = false;
  // Nobody answers an application during these turns, so they pile up and the limit checked
  // afterwards is really put to the test. Emptying the pushes each turn means every one is looked
  // at once.
  for (int turn = 0; turn < 200; ++turn) {
    simulated.turn();
    for (const standintest::Pushed& p : taken()) {
      // The data of "chatMsg" is a list of lines, and a line starts with its channel, hence the
      // two at(0).
      if (p.name == "chatMsg" && p.connection == 1 && p.data.at(0).at(0) == standin::kChatGuild)
        heardFromThem = true;
      // Stricter than the guild channel alone: a chat line on any channel that reached connection
      // 2 would fail here.
      EXPECT_FALSE(p.name == "chatMsg" && p.connection == 2) << "阿乙's guild has nobody of theirs";
    }
  }
  EXPECT_TRUE(heardFromThem);
  const std::vector<standin::GuildApplication> waiting = guilds.applications(mine);
  EXPECT_GE(waiting.size(), 1u);
  EXPECT_LE(waiting.size(), SimulatedGuilds::kMostWaiting);
  const standin::Reply applicants = *guilds.act(2, "allyApplicants", {});
  ASSERT_EQ(applicants.status, 1);
  EXPECT_EQ(applicants.data.as_array().size(), waiting.size());
  // State 1 accepts the applicant; the guild then has two members, the founder and the one taken
  // in.
  ASSERT_EQ(guilds.act(2, "allyHDApply", object{{"pid", waiting.front().player}, {"state", 1}})->status, 1);
  EXPECT_EQ(guilds.members(mine).size(), 2u);
}

}  // namespace
