// The HP/power box of a battle character, on a playing battle layer: a tap
// on the figure opens it with the current values, a second tap closes it,
// it closes itself after 5 s whatever the playback speed, it stays inside
// the window, and a dead character or an ended playback opens none.

#include <gtest/gtest.h>

#include <string>

#include "battle/FightCharacter.h"
#include "battle/FightGroup.h"
#include "battle/FightPlayer.h"
#include "tests/battle/FightPlayerFixture.h"

namespace {

class FightCharacterInfoTest : public battletest::FightPlayerFixture {
 protected:
  void SetUp() override {
    FightPlayerFixture::SetUp();
    if (HasFatalFailure()) return;
    for (int dir : {1, 2}) {
      writeSolid("images/fight/ani/m1/" + std::to_string(dir) + "/battle-stand/0.png", 40, 60, {0, 200, 200, 255});
    }
    writeSolid("images/fight/info/bg.png", 30, 10, {20, 20, 20, 255});
    writeSolid("images/fight/info/c1.png", 10, 4, {0, 200, 0, 255});
    writeSolid("images/fight/info/c2.png", 10, 4, {0, 200, 200, 255});
  }

  // A battle whose entries wait long enough for the taps.
  FightCharacter* ownCharacter() {
    layer_ = playUntilFirstEntry(record("70:30.0|99:1:1", {member(1)}, {member(4)}));
    if (!layer_) return nullptr;
    FightGroup* own = layer_->getFightGroupById(1);
    return own ? own->getCharacterByIndex(4) : nullptr;
  }

  // A tap on the middle of a character's figure.
  void tapOn(FightCharacter* character) {
    const CGPoint p = character->convertToWorldSpace(CGPoint{0, character->animationSize().height / 2});
    tap(p);
  }

  FightPlayer* layer_ = nullptr;
};

TEST_F(FightCharacterInfoTest, ATapOpensTheBoxASecondClosesItAndItClosesItselfAfterFiveSeconds) {
  FightCharacter* character = ownCharacter();
  ASSERT_NE(character, nullptr);
  ASSERT_GT(character->animationSize().height, 0);
  tapOn(character);
  VxNode* box = character->characterInfo();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->parent(), layer_);
  EXPECT_NE(box->getChildByTag(FightCharacter::kInfoHpTag), nullptr);
  EXPECT_NE(box->getChildByTag(FightCharacter::kInfoPowerTag), nullptr);
  tapOn(character);
  EXPECT_EQ(character->characterInfo(), nullptr);

  // Again; at double speed it still stays 5 s.
  FightPlayer::setSpeedFactor(2.0f);
  tapOn(character);
  ASSERT_NE(character->characterInfo(), nullptr);
  runFor(5.0 - 0.05);
  EXPECT_NE(character->characterInfo(), nullptr);
  runFor(0.1);
  EXPECT_EQ(character->characterInfo(), nullptr);
}

TEST_F(FightCharacterInfoTest, TheBoxStaysInsideTheWindowAndFollowsTheCharacter) {
  FightCharacter* character = ownCharacter();
  ASSERT_NE(character, nullptr);
  character->showInfo();
  VxNode* box = character->characterInfo();
  ASSERT_NE(box, nullptr);
  struct Case {
    CGPoint at;
    CGPoint expected;
  };
  // A box of 75 x 25 (a phone), anchored at its middle top.
  const Case cases[] = {{{200, 100}, {200, 100}}, {{10, 100}, {37.5f, 100}}, {{475, 5}, {480 - 37.5f, 25}}};
  for (const Case& c : cases) {
    character->setPosition(c.at);
    runFor(0.05);
    EXPECT_FLOAT_EQ(box->position().x, c.expected.x) << c.at.x;
    EXPECT_FLOAT_EQ(box->position().y, c.expected.y) << c.at.y;
  }
}

TEST_F(FightCharacterInfoTest, ADeadCharacterOrAnEndedPlaybackOpensNoBox) {
  FightCharacter* character = ownCharacter();
  ASSERT_NE(character, nullptr);
  character->showInfo();
  ASSERT_NE(character->characterInfo(), nullptr);
  // Death closes it, and a dead character opens none.
  character->showDie();
  EXPECT_EQ(character->characterInfo(), nullptr);
  character->showInfo();
  EXPECT_EQ(character->characterInfo(), nullptr);
  // The end of the playback closes every box and opens no more.
  FightCharacter* other = layer_->getFightGroupById(0)->getCharacterByIndex(1);
  ASSERT_NE(other, nullptr);
  other->showInfo();
  ASSERT_NE(other->characterInfo(), nullptr);
  layer_->endActionFight();
  EXPECT_EQ(other->characterInfo(), nullptr);
  other->showInfo();
  EXPECT_EQ(other->characterInfo(), nullptr);
}

}  // namespace
