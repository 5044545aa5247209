// The world hook a guild chat line's practice link calls, as the client
// installs it: it joins the practice team named (one join at a time), and
// during a battle it joins nothing.

#include <gtest/gtest.h>

#include "battle/FightManager.h"
#include "guild/UnionPracticeCreatJoin.h"
#include "main/installWorldHooks.h"
#include "net/GameConnectionRequest.h"
#include "world/WorldHooks.h"

TEST(PracticeLinkHookTest, TheLinkJoinsItsTeamUnlessABattleRuns) {
  gameworld::ScopedWorldHooks hooks;
  installWorldFeatureHooks();
  ASSERT_TRUE(hooks->joinPracticeTeam);
  FightManager::shared();
  hooks->joinPracticeTeam(12, 3);
  EXPECT_FALSE(UnionPracticeCreatJoin::isJoining());
  FightManager::stopAll();
  hooks->joinPracticeTeam(12, 3);
  EXPECT_TRUE(UnionPracticeCreatJoin::isJoining());
  UnionPracticeCreatJoin::stopAll();
  GameConnectionRequest::removeAll();
}
