// The battle character: when each entry hands control back to the playback
// (the rhythm of the whole battle), the one entry a busy character keeps,
// the death that waits for a hurt animation and plays once, the member text
// read with its optional fields, the home points of both sides, the name
// colours of "qcolors", the offsets and sizes of a few figures, HP changes
// without a change, and the skill-ready aura.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/FightAnimation.h"
#include "battle/FightCharacter.h"
#include "battle/FightGroup.h"
#include "battle/FightPlayer.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/render/VxTexture2D.h"
#include "engine/support/vxTypes.h"
#include "tests/battle/FightViewFixture.h"
#include "tests/support/WorldBox.h"

namespace {

class FightCharacterTest : public vxtest::FightViewFixture {
 protected:
  // The user's side with one character (index 4) against one target.
  FightCharacter* hero() {
    if (!group2_) makeSides({member(1)}, {member(4)});
    return group2_->getCharacterByIndex(4);
  }
  // Hand-backs so far of a character.
  int handBacksOf(const FightCharacter* character) const {
    int n = 0;
    for (const HandBack& h : handBacks_) n += h.character == character ? 1 : 0;
    return n;
  }
};

TEST_F(FightCharacterTest, EachCodeHandsBackAtItsMoment) {
  writeFrames("images/fight/eff/effects/5/u/", 4);
  // How long after the entry the hand-back comes, in seconds at factor 1
  // (-1: at once, before any time passes), and whether the character is
  // still busy right after the entry.
  struct Case {
    std::string entry;
    double after;
    double tolerance;
  };
  const double frame = 1.0 / 12;
  const Case cases[] = {
      {"1:1.4:-100:900:0:0:0", -1, 0},
      {"1:1.4:-100:900:1:1:0", -1, 0},
      {"2:1.4:50", -1, 0},
      {"4:1.4", -1, 0},
      {"5:1.4", -1, 0},
      {"31:1.4:7:2:BOK", -1, 0},
      {"32:1.4:7:2", -1, 0},
      {"33:1.4:7:2", -1, 0},
      {"41:1.4:5:0", -1, 0},
      {"51:1.4", -1, 0},
      {"53:1.4", -1, 0},
      {"54:1.4", -1, 0},
      {"55:1.4", -1, 0},
      {"57:1.4", -1, 0},
      {"3:1.4", -1, 0},
      // A code no character plays (a malformed record) does not stall the playback.
      {"77:1.4", -1, 0},
      // The hit frame: half of the attack's nine frames, and of the skill's six.
      {"21:1.4", 4 * frame, 2 * kStep},
      {"22:1.4", 3 * frame, 2 * kStep},
      // The end of the block animation (four frames).
      {"52:1.4", 4 * frame, 2 * kStep},
      // On arrival: the target position names nobody, so the walk goes to
      // (0, 0) shifted by (+50, -25) at 1000 points a second (a phone).
      {"11:1.4:0.9", -2, 0},
      // Home again after 0.25 s and the walk back.
      {"12:1.4", -2, 0},
      // The dodge walks there and back at half the speed.
      {"56:1.4", -2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    group1_ = group2_ = nullptr;
    handBacks_.clear();
    FightCharacter* character = hero();
    ASSERT_NE(character, nullptr);
    advance(0.1);
    const double start = now();
    character->action(c.entry);
    if (c.after == -1) {
      EXPECT_EQ(handBacksOf(character), 1) << "at once";
      advance(1.5);
      EXPECT_EQ(handBacksOf(character), 1) << "and only once";
      continue;
    }
    EXPECT_EQ(handBacksOf(character), 0) << "not at once";
    ASSERT_TRUE(settle());
    advance(2.0);
    ASSERT_EQ(handBacksOf(character), 1);
    if (c.after > 0) {
      EXPECT_NEAR(handBacks_.front().at - start, c.after, c.tolerance + 1e-9);
    }
  }
}

TEST_F(FightCharacterTest, WalksHandBackOnArrivalAtTheirSpeed) {
  FightCharacter* character = hero();
  const CGPoint home = character->position();
  // Code 11 to a position that names nobody: (0, 0) + (50, -25).
  character->action("11:1.4:0.0");
  const CGPoint to{50, -25};
  const double distance = std::hypot(home.x - to.x, home.y - to.y);
  const double start = now();
  while (handBacks_.empty() && now() - start < 5) step();
  ASSERT_EQ(handBacks_.size(), 1u);
  // Not before the walk can have ended; within the few frames of the walker's 1/60 s timer.
  EXPECT_GE(handBacks_[0].at - start, distance / 1000.0);
  EXPECT_NEAR(handBacks_[0].at - start, distance / 1000.0, 4 * kStep);
  EXPECT_NEAR(character->position().x, to.x, 0.01);
  EXPECT_NEAR(character->position().y, to.y, 0.01);
  EXPECT_FALSE(character->isAction());
  // Code 12: 0.25 s, then the same walk home.
  character->action("12:1.4");
  const double back = now();
  while (handBacks_.size() < 2 && now() - back < 5) step();
  ASSERT_EQ(handBacks_.size(), 2u);
  EXPECT_GE(handBacks_[1].at - back, 0.25 + distance / 1000.0);
  EXPECT_NEAR(handBacks_[1].at - back, 0.25 + distance / 1000.0, 5 * kStep);
  EXPECT_NEAR(character->position().x, home.x, 0.01);
  EXPECT_NEAR(character->position().y, home.y, 0.01);
}

TEST_F(FightCharacterTest, ABusyCharacterKeepsOnlyTheNewestPendingEntry) {
  FightCharacter* character = hero();
  character->action("21:1.4");
  EXPECT_TRUE(character->isAction());
  character->action("2:1.4:30");
  character->action("2:1.4:60");
  ASSERT_TRUE(character->actionData());
  EXPECT_EQ(*character->actionData(), "2:1.4:60");
  ASSERT_TRUE(settle());
  advance(2.0);
  // The attack's hit frame and the newest entry; the first one never played.
  EXPECT_EQ(handBacksOf(character), 2);
  EXPECT_EQ(character->currentPower(), 60);
  EXPECT_FALSE(character->isAction());
  EXPECT_FALSE(character->actionData());
}

TEST_F(FightCharacterTest, DeathDuringTheHurtAnimationWaitsForItsEndAndPlaysOnce) {
  FightCharacter* character = hero();
  ASSERT_TRUE(settle());
  character->action("1:1.4:-1000:0:0:0:0");
  character->action("3:1.4");
  EXPECT_TRUE(character->isDie());
  EXPECT_EQ(handBacksOf(character), 2);
  EXPECT_EQ(character->deathPlays(), 0) << "the hurt animation still plays";
  ASSERT_TRUE(settle());
  advance(kHurtFrames / 12.0 + 2 * kStep);
  EXPECT_EQ(character->deathPlays(), 1);
  // Later entries are ignored, and nothing plays the death again.
  character->action("1:1.4:-10:0:0:0:0");
  character->cutHpOver();
  EXPECT_EQ(handBacksOf(character), 2);
  advance(1.5);
  EXPECT_EQ(character->deathPlays(), 1);
  EXPECT_EQ(character->animation(), nullptr) << "the figure faded out and left";
  EXPECT_EQ(character->shadow(), nullptr);
}

TEST_F(FightCharacterTest, DeathWhileStandingPlaysAtOnce) {
  FightCharacter* character = hero();
  ASSERT_TRUE(character->animation()->isShowStand());
  character->action("3:1.4");
  EXPECT_EQ(character->deathPlays(), 1);
  EXPECT_EQ(character->getChildByTag(FightCharacter::kNameTag), nullptr);
  EXPECT_EQ(character->barHp(), nullptr);
}

TEST_F(FightCharacterTest, MemberTextsReadTheirOptionalFields) {
  struct Case {
    std::string text;
    int currentHP;
    CGPoint barOffset;
  };
  const Case cases[] = {
      {member(0, 800, 18), 800, {}},
      {member(0, 800, 19, "0"), 800, {}},
      {member(0, 800, 20, "650", ""), 650, {}},
      {member(0, 800, 20, "650", "30,-12"), 650, {30, -12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto character = FightCharacter::node();
    layer_->addChild(character);
    character->show(c.text);
    EXPECT_EQ(character->totalHP(), 800);
    EXPECT_EQ(character->currentHP(), c.currentHP);
    EXPECT_EQ(character->barOffset().x, c.barOffset.x);
    EXPECT_EQ(character->barOffset().y, c.barOffset.y);
    character->removeFromParentAndCleanup(true);
  }
  // A text too short to read still makes a character that plays and hands back.
  auto broken = FightCharacter::node();
  layer_->addChild(broken);
  broken->show("0:x:1");
  broken->action("57:1.0");
  EXPECT_EQ(handBacksOf(broken.get()), 1);
}

TEST_F(FightCharacterTest, HomePointsOfBothSides) {
  struct Case {
    int index;
    bool user;
    bool pad;
    CGPoint expected;
  };
  const float W = 1024, H = 768;
  const Case cases[] = {
      {4, true, true, {W / 2 + 68 + 85, H / 2 - 93 - 52}},
      {0, true, true, {W / 2 + 68 - 145, H / 2 - 93 - 90}},
      {14, true, false, {W / 2 + 34 + 72 + 4 * 42, H / 2 - 46 + 45 - 4 * 26}},
      {3, false, true, {W / 2 - 87 + 120 - 84, H / 2 + 17 + 75 + 51}},
      {5, false, false, {W / 2 - 43 - 60 - 42, H / 2 + 8 - 37 + 25}},
      {-1, true, true, {-1000, -1000}},
      {-4, false, true, {-1000 + 84, -1000 - 51}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << (c.user ? " user" : " other") << (c.pad ? " pad" : " phone"));
    const CGPoint p = FightCharacter::standPosition(c.index, c.user, W, H, c.pad);
    EXPECT_FLOAT_EQ(p.x, c.expected.x);
    EXPECT_FLOAT_EQ(p.y, c.expected.y);
  }
  // On the screen: the user's side stands right and low, the other left and high.
  makeSides({member(1)}, {member(1)});
  EXPECT_GT(group2_->getCharacterByIndex(1)->position().x, group1_->getCharacterByIndex(1)->position().x);
  EXPECT_LT(group2_->getCharacterByIndex(1)->position().y, group1_->getCharacterByIndex(1)->position().y);
  EXPECT_EQ(group2_->getCharacterByIndex(1)->animation()->dir(), 2);
  EXPECT_EQ(group1_->getCharacterByIndex(1)->animation()->dir(), 1);
}

// The name's black ring is made from the name's texture. A name shown while
// its text has no texture yet gets its ring at the first frame drawn once it
// has one (showing the name again does not wait for that frame), and a name
// drawn anew at another size gets a ring of its new size; the ring always
// stands round the name, 2 points past it on every side, and hides with it.
TEST_F(FightCharacterTest, TheNamesRingComesWithItsTextureAndFollowsIt) {
  const auto ringOf = [](FightCharacter* character) -> VxSprite* {
    VxNode* outline = character->getChildByTag(FightCharacter::kNameOutlineTag);
    VxArray* children = outline ? outline->children() : nullptr;
    return children && children->count() > 0 ? dynamic_cast<VxSprite*>(children->objectAtIndex(0)) : nullptr;
  };
  const auto expectRound = [&](FightCharacter* character, VxLabelTTF* label, const char* when) {
    SCOPED_TRACE(when);
    VxSprite* ring = ringOf(character);
    ASSERT_NE(ring, nullptr) << "no ring";
    const CGRect name = vxtest::worldBox(label);
    const CGRect round = vxtest::worldBox(ring);
    const float margin = 2 * std::fabs(label->scaleY());
    EXPECT_NEAR(round.origin.x, name.origin.x - margin, 0.6f * margin + 0.01f);
    EXPECT_NEAR(round.origin.y, name.origin.y - margin, 0.6f * margin + 0.01f);
    EXPECT_NEAR(round.size.width, name.size.width + 2 * margin, 1.2f * margin + 0.01f);
    EXPECT_NEAR(round.size.height, name.size.height + 2 * margin, 1.2f * margin + 0.01f);
  };
  for (const Idiom idiom : {Idiom::Phone, Idiom::Pad}) {
    for (const bool byShowing : {false, true}) {
      SCOPED_TRACE(std::string(idiom == Idiom::Pad ? "pad" : "phone") +
                   (byShowing ? ", shown again" : ", drawn"));
      start(idiom);
      group1_ = group2_ = nullptr;
      FightCharacter* character = hero();
      ASSERT_NE(character, nullptr);
      auto* label = dynamic_cast<VxLabelTTF*>(character->getChildByTag(FightCharacter::kNameTag));
      ASSERT_NE(label, nullptr);
      expectRound(character, label, "made");

      // The name as it stands before its text has a texture: no ring.
      const Ref<VxTexture2D> texture(label->texture());
      ASSERT_TRUE(texture);
      character->removeName();
      character->showName();
      label = dynamic_cast<VxLabelTTF*>(character->getChildByTag(FightCharacter::kNameTag));
      ASSERT_NE(label, nullptr);
      const CGRect rect = label->textureRect();
      character->removeChildByTag(FightCharacter::kNameOutlineTag, true);
      label->setTexture(nullptr);
      character->hideName();
      character->showName();
      scene_->visit();
      EXPECT_EQ(ringOf(character), nullptr) << "a ring without a texture to draw it from";

      // The texture arrives.
      label->setTexture(texture);
      label->setTextureRect(rect);
      if (byShowing) {
        character->hideName();
        character->showName();
      } else {
        scene_->visit();
      }
      expectRound(character, label, "texture arrived");
      ASSERT_NE(ringOf(character), nullptr);
      VxNode* outline = character->getChildByTag(FightCharacter::kNameOutlineTag);
      EXPECT_TRUE(outline->visible());
      // What is drawn, where the ring is drawn pixel for pixel (this test's
      // phone of 1 pixel a point halves it): the ring's ink reaches past the
      // name's ink by its 2 points on each side, no more on one side than on
      // the other.
      if (static_cast<float>(scale_) * std::fabs(outline->scaleY()) >= 1) {
        character->hideHP();
        const CGRect area = vxtest::worldBox(ringOf(character));
        const auto inkBox = [&] {
          clearScreen(1, 1, 1, 1);
          scene_->visit();
          readScreen();
          float left = area.origin.x + area.size.width, right = area.origin.x;
          float bottom = area.origin.y + area.size.height, top = area.origin.y;
          const float pixel = 1.0f / static_cast<float>(scale_);
          for (float y = area.origin.y - 1; y < area.origin.y + area.size.height + 1; y += pixel) {
            for (float x = area.origin.x - 1; x < area.origin.x + area.size.width + 1; x += pixel) {
              const vxtest::Rgba p = atPoint(x, y);
              if (p.r + p.g + p.b > 300) continue;
              left = std::min(left, x);
              right = std::max(right, x + pixel);
              bottom = std::min(bottom, y);
              top = std::max(top, y + pixel);
            }
          }
          return CGRect{CGPoint{left, bottom}, CGSize{right - left, top - bottom}};
        };
        const _vxColor3B colour = label->color();
        label->setColor(_vxColor3B{0, 0, 0});
        outline->setVisible(false);
        const CGRect text = inkBox();
        label->setVisible(false);
        outline->setVisible(true);
        const CGRect ink = inkBox();
        label->setVisible(true);
        label->setColor(colour);
        ASSERT_GT(text.size.width, 0) << "the name draws";
        const float past = 2 * std::fabs(label->scaleY());
        EXPECT_NEAR(text.origin.x - ink.origin.x, past, 0.75f * past);
        EXPECT_NEAR(text.origin.y - ink.origin.y, past, 0.75f * past);
        EXPECT_NEAR(ink.origin.x + ink.size.width - (text.origin.x + text.size.width), past, 0.75f * past);
        EXPECT_NEAR(ink.origin.y + ink.size.height - (text.origin.y + text.size.height), past, 0.75f * past);
      }

      // Drawn anew, larger: the ring follows at the next frame.
      label->setFontSize(label->fontSize() * 1.5f);
      scene_->visit();
      expectRound(character, label, "drawn anew");

      character->hideName();
      EXPECT_FALSE(character->getChildByTag(FightCharacter::kNameOutlineTag)->visible());
    }
  }
}

TEST_F(FightCharacterTest, QualityColoursFromTheSetting) {
  const std::string qcolors = "0:ffffff|1:00ff00| 2 : #3366CC |3:0x0000ff|4:12345|5:#12345G";
  struct Case {
    std::string qcolors;
    int quality;
    std::optional<_vxColor3B> colour;
  };
  const Case cases[] = {
      {qcolors, 1, _vxColor3B{0, 255, 0}},   {"2:#3366cc", 2, _vxColor3B{0x33, 0x66, 0xcc}},
      {qcolors, 3, _vxColor3B{0, 0, 255}},   {qcolors, 4, std::nullopt},
      {qcolors, 5, std::nullopt},            {"", 1, std::nullopt},
      {qcolors, 9, std::nullopt},            {"1:0X00FF00", 1, _vxColor3B{0, 255, 0}},
      {"1:#0x00ff00", 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.qcolors << " q" << c.quality);
    const auto colour = FightCharacter::qualityColor(c.qcolors, c.quality);
    ASSERT_EQ(colour.has_value(), c.colour.has_value());
    if (colour) {
      EXPECT_EQ(*colour, *c.colour);
    }
  }
}

TEST_F(FightCharacterTest, FixedOffsetsOfMonstersAndDoubledBosses) {
  EXPECT_EQ(FightCharacter::figureOffset(2, 43, 7, true), 265);
  EXPECT_EQ(FightCharacter::figureOffset(2, 43, 7, false), 132);
  EXPECT_EQ(FightCharacter::figureOffset(3, 43, 7, true), 7);
  EXPECT_EQ(FightCharacter::figureOffset(2, 44, 7, true), 7);
  EXPECT_TRUE(FightCharacter::isBigBoss(3, 43));
  EXPECT_FALSE(FightCharacter::isBigBoss(2, 43));
  EXPECT_FALSE(FightCharacter::isBigBoss(3, 44));
  // On the screen: the boss's figure is doubled, the monster's raised.
  auto boss = FightCharacter::node();
  layer_->addChild(boss);
  boss->show(member(0, 1000, 20, "", "", 3, 43));
  EXPECT_EQ(boss->animation()->scale(), 2.0f);
  EXPECT_EQ(boss->animationSize().width, 2.0f * kFigureWidth);
  auto monster = FightCharacter::node();
  layer_->addChild(monster);
  monster->show(member(0, 1000, 20, "", "", 2, 43));
  EXPECT_EQ(monster->animation()->scale(), 1.0f);
  EXPECT_EQ(monster->animation()->position().y, -132.0f);
  EXPECT_EQ(monster->animationSize().height, 0.0f) << "a figure lower than its offset";
}

TEST_F(FightCharacterTest, NoChangeShowsNoNumberButUpdatesTheBar) {
  FightCharacter* character = hero();
  const std::size_t children = character->children()->count();
  character->action("1:1.4:0:400:0:0:0");
  EXPECT_EQ(character->currentHP(), 400);
  EXPECT_EQ(character->children()->count(), children) << "no number, no hit effect";
  EXPECT_TRUE(character->animation()->isShowStand()) << "no hurt animation";
  auto* piece2 = character->barHp()->getChildByTag(FightCharacter::kBarPiece2Tag);
  ASSERT_NE(piece2, nullptr);
  EXPECT_FLOAT_EQ(piece2->scaleX(), 0.4f);
  character->action("1:1.4:-400:0:0:0:0");
  EXPECT_FALSE(piece2->visible()) << "no HP left: the bar is empty";
}

TEST_F(FightCharacterTest, TheSkillAuraComesWithReadinessNotWithFullPower) {
  auto character = FightCharacter::node();
  layer_->addChild(character);
  // A member with a skill (id 9) and power 0 of 100.
  character->show("0:hero:1000:1:9:Hero:0:100:1:1:0:1.000000:0:1:0:0:0:0::");
  EXPECT_EQ(character->getChildByTag(FightCharacter::kReadyUpTag), nullptr);
  character->action("2:0.0:100");
  EXPECT_EQ(character->getChildByTag(FightCharacter::kReadyUpTag), nullptr) << "full power alone shows nothing";
  character->action("4:0.0");
  EXPECT_NE(character->getChildByTag(FightCharacter::kReadyUpTag), nullptr);
  EXPECT_NE(character->getChildByTag(FightCharacter::kReadyDownTag), nullptr);
  character->action("2:0.0:99");
  EXPECT_EQ(character->getChildByTag(FightCharacter::kReadyUpTag), nullptr);
  EXPECT_EQ(character->getChildByTag(FightCharacter::kReadyDownTag), nullptr);
  // Built at full power, it shows the aura at once.
  auto ready = FightCharacter::node();
  layer_->addChild(ready);
  ready->show("0:hero:1000:1:9:Hero:100:100:1:1:0:1.000000:0:1:0:0:0:0::");
  EXPECT_NE(ready->getChildByTag(FightCharacter::kReadyUpTag), nullptr);
}

TEST_F(FightCharacterTest, StatusesLoopUntilRemovedAndHideDuringTheAttack) {
  writeFrames("images/fight/eff/status/burn/", 2);
  FightCharacter* character = hero();
  character->action("31:1.4:7:2:burn");
  const int tag = FightCharacter::kStatusLoopTag + 2;
  ASSERT_NE(character->getChildByTag(tag), nullptr);
  EXPECT_EQ(character->effStatus(), std::vector<std::int32_t>{tag});
  advance(1.0);
  EXPECT_FALSE(character->isAction()) << "finished when the tip ended";
  character->action("21:1.4");
  EXPECT_FALSE(character->getChildByTag(tag)->visible());
  ASSERT_TRUE(settle());
  advance(1.0);
  // The loops stay hidden after the attack until the walk home.
  EXPECT_FALSE(character->getChildByTag(tag)->visible());
  character->backEnd();
  EXPECT_TRUE(character->getChildByTag(tag)->visible());
  character->action("33:1.4:7:2");
  EXPECT_EQ(character->getChildByTag(tag), nullptr);
  EXPECT_TRUE(character->effStatus().empty());
  EXPECT_TRUE(character->allStatus().empty());
}

// Where the numbers and the rising tips above a character stand on the
// screen now: the boxes of the number labels and of the tip pictures shown.
std::vector<CGRect> floatingBoxes(FightCharacter* character) {
  std::vector<CGRect> boxes;
  VxArray* children = character->children();
  for (std::uint32_t i = 0; children && i < children->count(); ++i) {
    auto* node = dynamic_cast<FightAnimation*>(children->objectAtIndex(i));
    if (!node || !node->visible()) continue;
    const bool tip =
        node->zOrder() == FightCharacter::kStatusZ && node->tag() < FightCharacter::kStatusLoopTag;
    VxNode* label = node->getChildByTag(FightAnimation::kNumberTag);
    VxArray* parts = node->children();
    for (std::uint32_t j = 0; parts && j < parts->count(); ++j) {
      auto* part = dynamic_cast<VxNode*>(parts->objectAtIndex(j));
      if (!part || !part->visible() || (part != label && !tip)) continue;
      const CGRect box = vxtest::worldBox(part);
      if (box.size.width > 0.5f && box.size.height > 0.5f) boxes.push_back(box);
    }
  }
  return boxes;
}

// A status word or hit tip never covers a damage number, whichever comes
// first: a blocked hit shows both at once, a status often follows a hit, and
// a second hit comes while the first one's tip rises.
TEST_F(FightCharacterTest, NumbersAndTipsAboveTheHeadNeverCoverEachOther) {
  const std::vector<std::string> cases[] = {
      {"1:1.4:-100:900:1:0:0"},
      {"1:1.4:-100:900:0:0:0", "31:1.4:7:2:BOK"},
      {"1:1.4:-100:900:1:0:0", "1:1.4:-50:850:0:0:0"},
      {"1:1.4:-100:900:1:0:0", "1:1.4:30:930:0:0:0", "31:1.4:7:2:BOK"},
  };
  for (const auto& entries : cases) {
    SCOPED_TRACE(entries.front() + " +" + std::to_string(entries.size() - 1));
    makeSides({member(1)}, {member(4)});
    FightCharacter* character = group2_->getCharacterByIndex(4);
    ASSERT_NE(character, nullptr);
    int shown = 0;
    for (const std::string& entry : entries) {
      character->action(entry);
      for (int i = 0; i < 6; ++i) {
        step();
        const std::vector<CGRect> boxes = floatingBoxes(character);
        shown = std::max(shown, static_cast<int>(boxes.size()));
        for (std::size_t a = 0; a < boxes.size(); ++a) {
          for (std::size_t b = a + 1; b < boxes.size(); ++b) {
            const bool apart = boxes[a].origin.x + boxes[a].size.width <= boxes[b].origin.x ||
                               boxes[b].origin.x + boxes[b].size.width <= boxes[a].origin.x ||
                               boxes[a].origin.y + boxes[a].size.height <= boxes[b].origin.y ||
                               boxes[b].origin.y + boxes[b].size.height <= boxes[a].origin.y;
            EXPECT_TRUE(apart) << "at " << now() << ": " << boxes[a].origin.y << ".."
                               << boxes[a].origin.y + boxes[a].size.height << " and " << boxes[b].origin.y
                               << ".." << boxes[b].origin.y + boxes[b].size.height;
          }
        }
      }
    }
    EXPECT_GE(shown, 2) << "the number and the tip were both shown";
    advance(1.0);
    group1_ = nullptr;
    group2_ = nullptr;
  }
}

// A skill's name rises over the head of whoever casts it, and stays whole on
// the screen: the sample world's bosses stand at the back of their side
// (place 4), with their name bar far over the figure (170 and 200 pad
// points), and the world boss's name (260 x 70 pixels) rose through the
// top edge on the pad and the 480-point phone.
TEST_F(FightCharacterTest, ASkillsNameStaysOnTheScreenOverABossAtTheBack) {
  struct Case {
    const char* device;
    Idiom idiom;
    bool tall;
    const char* barOffset;
  };
  const Case cases[] = {
      {"pad", Idiom::Pad, false, "0,170"},        {"pad", Idiom::Pad, false, "0,200"},
      {"phone", Idiom::Phone, false, "0,170"},    {"phone", Idiom::Phone, false, "0,200"},
      {"tall phone", Idiom::Phone, true, "0,170"}, {"tall phone", Idiom::Phone, true, "0,200"},
  };
  retinaPhone_ = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + ", bar at " + c.barOffset);
    group1_ = group2_ = nullptr;
    start(c.idiom, c.tall);
    writeBattlePictures();
    writeSolid("images/fight/sname/skilltxt13.png", 260, 70, {200, 40, 40, 255});
    // The boss's member text: skill name 13 (field 12), a boss (type 3).
    std::string boss = member(4, 4000, 20, "", c.barOffset, 3, 303);
    std::vector<std::string> fields;
    for (std::size_t at = 0, next = 0; next != std::string::npos; at = next + 1) {
      next = boss.find(':', at);
      fields.push_back(boss.substr(at, next == std::string::npos ? std::string::npos : next - at));
    }
    fields[12] = "13";
    boss.clear();
    for (std::size_t i = 0; i < fields.size(); ++i) boss += (i ? ":" : "") + fields[i];
    makeSides({boss}, {member(4)});
    FightCharacter* caster = group1_->getCharacterByIndex(4);
    ASSERT_NE(caster, nullptr);
    ASSERT_TRUE(settle());
    caster->action("22:0.4");
    int seen = 0;
    for (int i = 0; i < 60; ++i) {
      step();
      VxNode* title = caster->getChildByTag(FightCharacter::kSkillNameTag);
      if (!title) continue;
      ++seen;
      const CGRect box = vxtest::worldBox(title);
      EXPECT_GE(box.origin.y, 0) << "at " << now();
      EXPECT_LE(box.origin.y + box.size.height, static_cast<float>(height_)) << "at " << now();
      EXPECT_GE(box.origin.x, 0) << "at " << now();
      EXPECT_LE(box.origin.x + box.size.width, static_cast<float>(width_)) << "at " << now();
    }
    EXPECT_GT(seen, 10) << "the name showed while it rose";
    advance(2.0);
  }
}

// The character holds pictures but has none of its own: visiting it costs
// only its children's draw calls.
TEST_F(FightCharacterTest, TheCharacterItselfDrawsNothing) {
  auto character = FightCharacter::node();
  layer_->addChild(character);
  vxDrawCallCount = 0;
  character->visit();
  EXPECT_EQ(vxDrawCallCount, 0u);
  auto picture = VxSprite::spriteWithFile(FightCharacter::kShadowImage);
  ASSERT_TRUE(picture);
  character->addChild(picture);
  vxDrawCallCount = 0;
  character->visit();
  EXPECT_EQ(vxDrawCallCount, 1u);
}

}  // namespace
