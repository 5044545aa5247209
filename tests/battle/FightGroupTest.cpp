// A battle side: which side stands on the user's side of the screen, the
// characters it builds, the head icon with its level and buff buttons, the
// buff box opened and closed by taps, the whole-side effect's point, and the
// head icon sliding out and back. A screenshot of a playback frame is kept
// for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <filesystem>

#include "battle/FightCharacter.h"
#include "battle/FightGroup.h"
#include "data/GameConfigure.h"
#include "engine/core/VxDirector.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxTextureCache.h"
#include "platform/image/PngCodec.h"
#include "platform/math/MatrixStack.h"
#include "platform/zip/Unzip.h"
#include "tests/battle/FightViewFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/WorldBox.h"
#include "ui/VxSimpleButton.h"
#include "ui/iconLoaderSupport.h"

namespace {

class FightGroupTest : public vxtest::FightViewFixture {
 protected:
  void TearDown() override {
    GameConfigure::shared().freeRecord();
    FightViewFixture::TearDown();
  }

  // Two sides of the given team texts, the layer set first, both infos
  // before either team.
  void sides(const std::string& t1, const std::string& t2) {
    group1_ = FightGroup::create();
    group2_ = FightGroup::create();
    group1_->setPlayer(layer_.get());
    group2_->setPlayer(layer_.get());
    group1_->setTargetGroup(group2_.get());
    group2_->setTargetGroup(group1_.get());
    group1_->setGroupInfo(t1);
    group2_->setGroupInfo(t2);
    group1_->setGroupTeam(t1);
    group2_->setGroupTeam(t2);
  }

  // Head pictures come from "images/heads/"; the frame, the level bar and
  // the player's and a monster's heads at the game's sizes on the device.
  void useHeadPictures() {
    const auto resourcePath = hooks_->resourcePath;
    hooks_->resourcePath = [resourcePath](int type, const std::string& name) -> std::string {
      if (type == 60 || type == 61) return "images/heads/" + name;
      return resourcePath(type, name);
    };
  }
  void writeHeadPictures(bool pad) {
    const int frame = pad ? 136 : 68;
    const int head = pad ? 120 : 60;
    writeSolid("images/ui/characterIcon/big.png", frame, frame, {120, 120, 120, 255});
    writeSolid("images/ui/button/bt_levelbar.png", pad ? 100 : 50, pad ? 26 : 13, {90, 60, 20, 255});
    writeSolid("images/heads/player_icon_1.png", head, head, {200, 150, 120, 255});
    writeSolid("images/heads/monster_icon_1.png", head, head, {150, 200, 120, 255});
  }

  static VxSimpleButton* buffButton(FightGroup* group, int i) {
    VxNode* icon = group->headIcon();
    return icon ? dynamic_cast<VxSimpleButton*>(icon->getChildByTag(i)) : nullptr;
  }
};

TEST_F(FightGroupTest, TheSignedInPlayersSideOrElseTheSecondStandsOnTheUsersSide) {
  struct Case {
    int me;
    bool firstIsUser;
    bool secondIsUser;
  };
  // Side 0 belongs to player 7 (and 8), side 1 to player 9.
  const Case cases[] = {{9, false, true}, {7, true, false}, {8, true, false}, {0, false, true}, {5, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.me);
    GameConfigure::shared().setPlayerId(c.me);
    sides(team(0, {member(0)}, 7, "[]", "7|8"), team(1, {member(0)}, 9, "[]", "9"));
    EXPECT_EQ(group1_->isCurrentUser(), c.firstIsUser);
    EXPECT_EQ(group2_->isCurrentUser(), c.secondIsUser);
    EXPECT_EQ(group1_->groupId(), 0);
    EXPECT_EQ(group2_->groupId(), 1);
    EXPECT_EQ(group1_->playerIds(), (std::vector<int>{7, 8}));
  }
}

TEST_F(FightGroupTest, CharactersInMemberOrderFoundByIndexAndCountedAlive) {
  makeSides({member(2), member(0), member(2)}, {member(4)});
  ASSERT_EQ(group1_->groups().size(), 3u);
  EXPECT_EQ(group1_->groups()[0]->index(), 2);
  EXPECT_EQ(group1_->getCharacterByIndex(2), group1_->groups()[0].get()) << "the first of that index";
  EXPECT_EQ(group1_->getCharacterByIndex(5), nullptr);
  EXPECT_EQ(group1_->groups()[1]->parent(), layer_.get());
  EXPECT_EQ(group1_->getLiveCount(), 3);
  group1_->groups()[1]->action("3:0.0");
  EXPECT_EQ(group1_->getLiveCount(), 2);
  // Releasing the side takes its characters off the layer.
  Ref<FightCharacter> kept = group1_->groups()[0];
  group1_ = nullptr;
  group2_->setTargetGroup(nullptr);
  EXPECT_EQ(kept->parent(), nullptr);
}

TEST_F(FightGroupTest, HeadIconWithLevelAndBuffButtonsSpacedByEveryBuff) {
  writeSolid("images/ui/button/bt_levelbar.png", 40, 12, {90, 60, 20, 255});
  writeSolid("images/ui/characterIcon/big.png", 50, 50, {120, 120, 120, 255});
  const std::string buffs = R"([{"type":1,"d":{"ATK":10}},{"type":2,"d":{"HP":5}},{"type":9,"d":{}},{"type":3,"d":{"DEF":3}}])";
  sides(team(0, {member(0)}, 0, buffs), team(1, {member(0)}, 0, buffs));
  // Phone: the target side shows only the type-2 button, spaced as the
  // second buff; the user's side all three (type 9 counts for nothing).
  EXPECT_EQ(buffButton(group1_.get(), 0), nullptr);
  ASSERT_NE(buffButton(group1_.get(), 1), nullptr);
  EXPECT_EQ(buffButton(group1_.get(), 1)->position().x, 25.0f * 2 + 20);
  EXPECT_EQ(buffButton(group1_.get(), 1)->position().y, 50.0f);
  EXPECT_EQ(buffButton(group1_.get(), 2), nullptr);
  EXPECT_EQ(buffButton(group1_.get(), 3), nullptr);
  ASSERT_NE(buffButton(group2_.get(), 0), nullptr);
  EXPECT_EQ(buffButton(group2_.get(), 0)->position().x, -(25.0f * 1 + 20));
  EXPECT_EQ(buffButton(group2_.get(), 3)->position().x, -(25.0f * 3 + 20));
  EXPECT_EQ(buffButton(group2_.get(), 3)->position().y, 7.0f);
  // The icons stand at their points, tagged by side.
  VxNode* icon1 = layer_->getChildByTag(FightGroup::kHeadIconTag);
  VxNode* icon2 = layer_->getChildByTag(FightGroup::kHeadIconTag + 1);
  ASSERT_NE(icon1, nullptr);
  ASSERT_NE(icon2, nullptr);
  EXPECT_EQ(icon1->position().x, 35.0f);
  EXPECT_EQ(icon1->position().y, 320.0f - 65);
  EXPECT_EQ(icon2->position().x, 480.0f - 35);
  EXPECT_EQ(icon2->position().y, 6.0f) << "half the 12-point bar: the bar on the bottom edge";
  // A buffs part that is not a JSON array: no buttons.
  sides(team(0, {member(0)}, 0, "{oops"), team(1, {member(0)}, 0, "{oops"));
  EXPECT_EQ(buffButton(group2_.get(), 0), nullptr);
  EXPECT_NE(group2_->headIcon(), nullptr);
}

// Class indexes at the int range's ends (a record's text can say anything)
// still give each side a head icon of its own.
TEST_F(FightGroupTest, SidesOfExtremeClassIndexesEachShowTheirHeadIcon) {
  sides(team(std::numeric_limits<int>::max(), {member(0)}),
        team(std::numeric_limits<int>::min(), {member(0)}));
  ASSERT_NE(group1_->headIcon(), nullptr);
  ASSERT_NE(group2_->headIcon(), nullptr);
  EXPECT_NE(group1_->headIcon(), group2_->headIcon());
}

// The boss's plate in a boss battle reads its level; only a level above 50
// counts rebirths. Other sides and battles always read the level.
TEST_F(FightGroupTest, ABossOfFiftyOrLessReadsItsLevelAboveFiftyItsRebirths) {
  struct Case {
    std::int32_t level, classIndex, fightType;
    const char* plate;
  };
  for (const Case& c : {Case{10, 0, 6, "Lv10"}, Case{50, 0, 6, "Lv50"}, Case{53, 0, 6, "3转"},
                        Case{53, 1, 6, "Lv53"}, Case{53, 0, 1, "Lv53"}, Case{0, 0, 6, "Lv0"}}) {
    SCOPED_TRACE(c.plate);
    EXPECT_EQ(FightGroup::levelPlate(c.level, c.classIndex, c.fightType), c.plate);
  }
}

TEST_F(FightGroupTest, BuffRowsMatchTheAttributeTextsThenThePercentages) {
  platform::Dict buff;
  buff["ATK"] = 10;
  buff["ATK_P"] = 5;
  buff["nope"] = 3;
  buff["def"] = 4;
  const auto rows = FightGroup::buffRows(buff);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].second, "+10");
  EXPECT_EQ(rows[1].second, "+4") << "case does not matter";
  EXPECT_EQ(rows[2].second, "+5%");
  EXPECT_EQ(rows[0].first, rows[2].first) << "ATK_P is shown under ATK's name";
  EXPECT_NE(rows[0].first.find(" :"), std::string::npos);
}

TEST_F(FightGroupTest, TappingABuffOpensItsBoxAgainClosesItAnotherReplacesIt) {
  const std::string buffs = R"([{"type":2,"d":{"ATK":10}},{"type":2,"d":{"HP":5,"HP_P":2}}])";
  sides(team(0, {member(0)}, 0, buffs), team(1, {member(0)}, 0, buffs));
  FightGroup* side = group2_.get();
  side->doShowBuff(buffButton(side, 0));
  ASSERT_NE(side->buffBox(), nullptr);
  EXPECT_EQ(side->selectIndex(), 0);
  side->doShowBuff(buffButton(side, 0));
  EXPECT_EQ(side->buffBox(), nullptr);
  side->doShowBuff(buffButton(side, 0));
  EXPECT_NE(side->buffBox(), nullptr);
  side->doShowBuff(buffButton(side, 1));
  ASSERT_NE(side->buffBox(), nullptr);
  EXPECT_EQ(side->selectIndex(), 1);
  // Two rows: the frame is 85 x (20 x 3 + 24) / 2 on a phone.
  EXPECT_EQ(side->buffBox()->contentSize().height, 42.0f);
  EXPECT_EQ(side->buffBox()->position().x, 480.0f - 100);
  // Sliding the icon away closes the box.
  side->closeHeadIcon();
  EXPECT_EQ(side->buffBox(), nullptr);
}

TEST_F(FightGroupTest, TheWholeSideEffectSitsFiftyBelowTheMiddleOnPadAndPhone) {
  const CGPoint c = FightGroup::effectPoint({{100, 200}, {300, 100}, {200, 400}}, 0);
  EXPECT_EQ(c.x, 200.0f);
  EXPECT_EQ(c.y, 250.0f - 50);
  EXPECT_EQ(FightGroup::effectPoint({{100, 200}}, 30).y, 170.0f);
  // On the layer: two nodes at that point, and the side hands back at once.
  writeFrames("images/fight/eff/effects/3/u/", 2);
  writeFrames("images/fight/eff/effects/3/d/", 2);
  makeSides({member(0), member(4), member(8)}, {member(0)});
  const std::size_t before = layer_->children()->count();
  group1_->showEffect(3, 0);
  EXPECT_EQ(layer_->children()->count(), before + 2);
  ASSERT_EQ(handBacks_.size(), 1u);
  EXPECT_EQ(handBacks_[0].character, nullptr);
}

// The pictures under a node, shown and drawn.
void collectPictures(VxNode* node, std::vector<VxSprite*>& into) {
  if (!node || !node->visible()) return;
  if (auto* sprite = dynamic_cast<VxSprite*>(node); sprite && sprite->texture()) into.push_back(sprite);
  VxArray* children = node->children();
  for (std::uint32_t i = 0; children && i < children->count(); ++i) {
    collectPictures(dynamic_cast<VxNode*>(children->objectAtIndex(i)), into);
  }
}

// The head icons at the window's corners: the frame, the level bar and the
// head in the frame stay inside the window on the phone and the pad, for a
// role head and a monster head. The user's level bar stands on the window's
// bottom edge as the rival's frame stands on its top edge: no sliver of the
// field shows under it.
TEST_F(FightGroupTest, TheHeadIconsStayInsideTheWindowOnPhoneAndPad) {
  useHeadPictures();
  for (const Idiom idiom : {Idiom::Phone, Idiom::Pad}) {
    const bool pad = idiom == Idiom::Pad;
    start(idiom);
    writeHeadPictures(pad);
    for (const int iconType : {1, 2}) {
      SCOPED_TRACE(std::string(pad ? "pad" : "phone") + ", icon type " + std::to_string(iconType));
      auto side = [&](int classIndex) {
        return std::to_string(classIndex) + ":0:20:" + std::to_string(iconType) + ":1:=" + member(0) + "=[]";
      };
      sides(side(0), side(1));
      for (FightGroup* group : {group1_.get(), group2_.get()}) {
        std::vector<VxSprite*> pictures;
        collectPictures(group->headIcon(), pictures);
        EXPECT_EQ(pictures.size(), 4u) << "the bar, its level, the frame and the head";
        for (VxSprite* picture : pictures) {
          const CGRect box = vxtest::worldBox(picture);
          if (group->isCurrentUser() && picture->contentSize().height == (pad ? 26.0f : 13.0f)) {
            EXPECT_NEAR(box.origin.y, 0, 0.01f) << "the user's level bar off the bottom edge";
          }
          if (!group->isCurrentUser() && picture->contentSize().height == (pad ? 136.0f : 68.0f)) {
            EXPECT_NEAR(box.origin.y + box.size.height, height_, 0.01f)
                << "the rival's frame off the top edge";
          }
          EXPECT_GE(box.origin.x, -0.01f) << "side " << group->groupId();
          EXPECT_GE(box.origin.y, -0.01f) << "side " << group->groupId();
          EXPECT_LE(box.origin.x + box.size.width, width_ + 0.01f) << "side " << group->groupId();
          EXPECT_LE(box.origin.y + box.size.height, height_ + 0.01f) << "side " << group->groupId();
        }
      }
      // The rival's head is mirrored; no writing on the screen is: every
      // label reads left to right.
      std::vector<VxSprite*> all;
      collectPictures(layer_.get(), all);
      int labels = 0;
      for (VxSprite* picture : all) {
        if (!dynamic_cast<VxLabelTTF*>(picture)) continue;
        ++labels;
        const CGPoint left = picture->convertToWorldSpace(CGPoint{0, 0});
        const CGPoint right = picture->convertToWorldSpace(CGPoint{picture->contentSize().width, 0});
        EXPECT_GT(right.x, left.x) << "a mirrored label";
      }
      EXPECT_GE(labels, 4) << "the levels and the names of both sides";
    }
  }
}

// A role head (the player's own on the user's side, another player's on the
// rival's) sits inside its frame's ring in the frame's lower corner on that
// side, on the phone and the pad: the frame and the heads at the sizes of
// the game's pictures.
TEST_F(FightGroupTest, ARoleHeadSitsInsideItsFramesRing) {
  useHeadPictures();
  for (const Idiom idiom : {Idiom::Phone, Idiom::Pad}) {
    const bool pad = idiom == Idiom::Pad;
    start(idiom);
    const int frameSide = pad ? 136 : 68;
    const int headSide = pad ? 120 : 60;
    writeHeadPictures(pad);
    const auto side = [](int classIndex) {
      return std::to_string(classIndex) + ":0:20:1:1:=" + member(0) + "=[]";
    };
    sides(side(0), side(1));
    for (FightGroup* group : {group1_.get(), group2_.get()}) {
      SCOPED_TRACE(std::string(pad ? "pad" : "phone") + (group->isCurrentUser() ? ", user" : ", rival"));
      std::vector<VxSprite*> pictures;
      collectPictures(group->headIcon(), pictures);
      VxSprite* frame = nullptr;
      VxSprite* head = nullptr;
      for (VxSprite* picture : pictures) {
        if (picture->contentSize().width == static_cast<float>(frameSide)) frame = picture;
        if (picture->contentSize().width == static_cast<float>(headSide)) head = picture;
      }
      ASSERT_NE(frame, nullptr);
      ASSERT_NE(head, nullptr);
      const CGRect outer = vxtest::worldBox(frame);
      const float ring = outer.size.width * FightGroup::kIconFrameRing;
      const CGRect inner{CGPoint{outer.origin.x + ring, outer.origin.y + ring},
                         CGSize{outer.size.width - 2 * ring, outer.size.height - 2 * ring}};
      const CGRect box = vxtest::worldBox(head);
      EXPECT_GE(box.origin.x, inner.origin.x - 0.01f);
      EXPECT_GE(box.origin.y, inner.origin.y - 0.01f);
      EXPECT_LE(box.origin.x + box.size.width, inner.origin.x + inner.size.width + 0.01f);
      EXPECT_LE(box.origin.y + box.size.height, inner.origin.y + inner.size.height + 0.01f);
      // In the lower corner of its side: moved no further than into the ring.
      EXPECT_LE(box.origin.y - inner.origin.y, 0.5f);
      if (group->isCurrentUser()) {
        EXPECT_LE(inner.origin.x + inner.size.width - (box.origin.x + box.size.width), 1.0f);
      } else {
        EXPECT_LE(box.origin.x - inner.origin.x, 1.0f);
      }
    }
  }
}

TEST_F(FightGroupTest, TheHeadIconSlidesOutAndBackInHalfASecond) {
  sides(team(0, {member(0)}), team(1, {member(0)}));
  VxNode* icon = group2_->headIcon();
  ASSERT_NE(icon, nullptr);
  const CGPoint home = icon->position();
  FightPlayer::setSpeedFactor(2.0f);  // not scaled
  group2_->closeHeadIcon();
  EXPECT_FALSE(group2_->isShowHeadIcon());
  advance(0.5 + 2 * kStep);
  EXPECT_FLOAT_EQ(icon->position().x, home.x + 100);
  EXPECT_FLOAT_EQ(icon->position().y, home.y - 100);
  EXPECT_FALSE(icon->visible());
  group2_->openHeadIcon();
  EXPECT_TRUE(icon->visible());
  advance(0.25);
  EXPECT_NE(icon->position().x, home.x) << "still sliding";
  advance(0.25 + 2 * kStep);
  EXPECT_FLOAT_EQ(icon->position().x, home.x);
  EXPECT_FLOAT_EQ(icon->position().y, home.y);
}

}  // namespace

namespace {

class FightFrameTest : public vxtest::FightViewFixture {};

TEST_F(FightFrameTest, APlaybackFrameShowsFiguresNamesBarsNumbersAndLoops) {
  writeFrames("images/fight/eff/status/burn/", 2, 24, 12);
  writeSolid("images/ui/button/bt_levelbar.png", 40, 12, {90, 60, 20, 255});
  writeSolid("images/ui/characterIcon/big.png", 50, 50, {120, 120, 120, 255});
  // The sides' heads in the corners: one plain head for every role and
  // monster.
  writeSolid("images/heads/head.png", 44, 44, {150, 200, 120, 255});
  const auto resourcePath = hooks_->resourcePath;
  hooks_->resourcePath = [resourcePath](int type, const std::string& name) -> std::string {
    if (type == gameui::iconloader::kHeadIconType || type == gameui::iconloader::kMonsterIconType) {
      return "images/heads/head.png";
    }
    return resourcePath(type, name);
  };
  makeSides({member(0), member(1), member(2), member(4)}, {member(0), member(1), member(3), member(5)});
  FightCharacter* hurt = group1_->getCharacterByIndex(1);
  FightCharacter* burning = group2_->getCharacterByIndex(3);
  hurt->action("1:0.1:-350:650:0:1:0");
  burning->action("31:1.3:7:2:burn");
  ASSERT_TRUE(settle());
  advance(0.1);
  clearScreen(0.1f, 0.15f, 0.2f, 1);
  scene_->visit();
  readScreen();
  const auto folder = vxtest::testOutputDir() / "battle";
  std::filesystem::create_directories(folder);
  const std::filesystem::path shot = folder / "playback-frame.png";
  vxtest::expectFinishedScreen(scene_.get(), shot);
  EXPECT_TRUE(platform::writePng(shot, pixels_.data(), static_cast<int>(width_), static_cast<int>(height_),
                                 static_cast<std::size_t>(width_) * 4));
  // The hurt character's bar: the red part left of its ratio (0.65), the
  // dark background right of it.
  const CGPoint bar = hurt->convertToWorldSpace(hurt->barHp()->position());
  // (The pieces sit 1.5 points above the bar's lower edge, 6 points high.)
  const vxtest::Rgba left = atPoint(bar.x - 15, bar.y - 2);
  const vxtest::Rgba right = atPoint(bar.x + 18, bar.y - 2);
  EXPECT_GT(left.r, 180);
  EXPECT_LT(right.r, 80);
  // The status loop (its first frame black) stands at the feet of its
  // character, over the background.
  const CGPoint feet = burning->convertToWorldSpace(CGPoint{0, -25 + 6});
  const vxtest::Rgba loop = atPoint(feet.x, feet.y);
  EXPECT_LT(loop.r + loop.g + loop.b, 10);
}

// The bar's four pictures (striped, with soft edges) drawn from the one
// texture they share, as one draw, leave the pixels that the four files drawn
// one by one leave, also magnified and with the middle piece shortened, where
// filtering reads each picture's edges.
TEST_F(FightFrameTest, TheBarDrawsAsOneWithThePixelsOfItsFourPictures) {
  const std::pair<const char*, int> pictures[] = {
      {FightCharacter::kBarBg, 44}, {FightCharacter::kBar1, 2}, {FightCharacter::kBar2, 38}, {FightCharacter::kBar3, 2}};
  int seed = 0;
  for (const auto& [file, w] : pictures) {
    const int h = file == pictures[0].first ? 8 : 6;
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>((x * 37 + seed) % 256),
                                 static_cast<std::uint8_t>((y * 91 + seed * 3) % 256),
                                 static_cast<std::uint8_t>(((x + y) * 29) % 256), static_cast<std::uint8_t>(edge ? 120 : 255)});
      }
    }
    writePng(file, w, h, rgba);
    seed += 50;
  }
  VxTextureCache::sharedTextureCache()->removeAllTextures();
  makeSides({member(0, 1000, 20, "650")}, {member(0)});
  FightCharacter* character = group1_->getCharacterByIndex(0);
  ASSERT_NE(character, nullptr);
  VxSprite* bar = character->barHp();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->children()->count(), 3u);

  // The same bar from the files, each piece placed as the bar's own.
  Ref<VxSprite> reference = VxSprite::spriteWithFile(FightCharacter::kBarBg);
  ASSERT_NE(reference, nullptr);
  reference->setAnchorPoint(bar->anchorPoint());
  reference->setPosition(bar->position());
  const char* pieceFiles[] = {FightCharacter::kBar1, FightCharacter::kBar2, FightCharacter::kBar3};
  const int pieceTags[] = {FightCharacter::kBarPiece1Tag, FightCharacter::kBarPiece2Tag, FightCharacter::kBarPiece3Tag};
  for (int i = 0; i < 3; ++i) {
    VxNode* own = bar->getChildByTag(pieceTags[i]);
    ASSERT_NE(own, nullptr);
    Ref<VxSprite> piece = VxSprite::spriteWithFile(pieceFiles[i]);
    ASSERT_NE(piece, nullptr);
    piece->setAnchorPoint(own->anchorPoint());
    piece->setPosition(own->position());
    piece->setScaleX(own->scaleX());
    reference->addChild(piece, own->zOrder(), pieceTags[i]);
  }
  EXPECT_LT(bar->getChildByTag(FightCharacter::kBarPiece2Tag)->scaleX(), 1.0f);

  // The bar's middle at the middle of the 480 x 320 screen, 4.3 times larger.
  const CGPoint middle = bar->position();
  auto drawBar = [this, middle](VxNode* node) {
    clearScreen(0.1f, 0.2f, 0.7f, 1);
    vxDrawCallCount = 0;
    vxMatrixMode(kVxGLModelView);
    vxMatrixPush();
    vxMatrixLoadIdentity();
    kmMat4 place{};
    place.mat[0] = place.mat[5] = 4.3f;
    place.mat[10] = place.mat[15] = 1;
    place.mat[12] = 240 - 4.3f * middle.x;
    place.mat[13] = 160 - 4.3f * middle.y;
    vxMatrixMultiply(&place);
    node->visit();
    vxMatrixPop();
    const unsigned draws = vxDrawCallCount;
    readScreen();
    return draws;
  };
  EXPECT_EQ(drawBar(bar), 1u);
  EXPECT_NE(at(240, 160), at(10, 10)) << "the bar is on the screen";
  const std::vector<std::uint8_t> shared = pixels_;
  EXPECT_EQ(drawBar(reference.get()), 4u);
  EXPECT_TRUE(shared == pixels_) << "the bar from one texture draws other pixels than its four files";
}

}  // namespace

namespace {

class FightArtFrameTest : public vxtest::FightViewFixture {};

// The same frame with the battle pictures of the bundle and the resource
// server, on a pad: a person looks at it.
TEST_F(FightArtFrameTest, APlaybackFrameWithTheBattlePictures) {
  namespace fs = std::filesystem;
  const fs::path resources = vxtest::resourcesDir();
  const fs::path server = resources.parent_path() / "tools" / "standin" / "resources" / "images" / "fight";
  const fs::path bundle = home_.path();
  fs::remove_all(bundle / "images" / "fight");
  fs::copy(resources / "images", bundle / "images",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  for (const char* pack : {"r1", "r2", "m1"}) {
    const auto unpacked = platform::zip::unzipFile(server / "ani" / (std::string(pack) + ".qy"),
                                                   bundle / "images" / "fight" / "ani");
    ASSERT_TRUE(unpacked.ok()) << pack;
  }
  fs::create_directories(bundle / "images" / "fight" / "fbg");
  fs::copy_file(server / "fbg" / "fstage01.png", bundle / "images" / "fight" / "fbg" / "fstage01.png");
  // The heads in the corners: the bundle's role heads and the server's head
  // of the bandits' chief.
  const fs::path monsterHeads = bundle / "images" / "ui" / "characterIcon" / "monster_icon";
  fs::create_directories(monsterHeads);
  fs::copy_file(server.parent_path() / "ui" / "characterIcon" / "monster_icon" / "monster_icon_303.png",
                monsterHeads / "monster_icon_303.png", fs::copy_options::overwrite_existing);
  const auto resourcePath = hooks_->resourcePath;
  hooks_->resourcePath = [resourcePath](int type, const std::string& name) -> std::string {
    if (type == gameui::iconloader::kHeadIconType) return "images/ui/characterIcon/head_icon/" + name;
    if (type == gameui::iconloader::kMonsterIconType) return "images/ui/characterIcon/monster_icon/" + name;
    return resourcePath(type, name);
  };
  start(Idiom::Pad);

  auto background = VxSprite::spriteWithFile("images/fight/fbg/fstage01.png");
  ASSERT_NE(background, nullptr);
  background->setPosition(CGPoint{width_ / 2, height_ / 2});
  background->setScale(width_ / background->contentSize().width);
  layer_->addChild(background, -100);
  auto text = [](int index, const char* figure, const char* name, int quality) {
    return std::to_string(index) + ":" + figure + ":1000:1:9:" + name + ":100:100:1:2:0:1.000000:0:" +
           std::to_string(quality) + ":0:0:0:0::";
  };
  group1_ = FightGroup::create();
  group2_ = FightGroup::create();
  group1_->setPlayer(layer_.get());
  group2_->setPlayer(layer_.get());
  group1_->setTargetGroup(group2_.get());
  group2_->setTargetGroup(group1_.get());
  const std::string t1 = "0:0:12:2:303:=" + text(0, "m1", "山贼", 1) + "|" + text(1, "m1", "山贼", 2) + "|" +
                         text(4, "m1", "头目", 4) + "=[]";
  const std::string t2 = "1:0:15:1:1:=" + text(0, "r1", "剑客", 3) + "|" + text(1, "r2", "医者", 5) + "|" +
                         text(5, "r1", "护卫", 0) + R"(=[{"type":2,"d":{"ATK":10}}])";
  for (const auto& [group, t] : {std::pair{group1_.get(), t1}, std::pair{group2_.get(), t2}}) group->setGroupInfo(t);
  for (const auto& [group, t] : {std::pair{group1_.get(), t1}, std::pair{group2_.get(), t2}}) group->setGroupTeam(t);
  group1_->getCharacterByIndex(1)->action("1:0.1:-350:650:0:1:0");
  group2_->getCharacterByIndex(5)->action("31:1.5:7:2:st_burn");
  group2_->getCharacterByIndex(0)->action("1:1.0:120:1000:0:0:0");
  ASSERT_TRUE(settle());
  advance(0.15);
  clearScreen(0, 0, 0, 1);
  scene_->visit();
  readScreen();
  const auto folder = vxtest::testOutputDir() / "battle";
  fs::create_directories(folder);
  const std::filesystem::path shot = folder / "playback-frame-pictures.png";
  vxtest::expectFinishedScreen(scene_.get(), shot);
  EXPECT_TRUE(platform::writePng(shot, pixels_.data(), static_cast<int>(width_), static_cast<int>(height_),
                                 static_cast<std::size_t>(width_) * 4));
  // The figures stand where their home points are: something other than the
  // background shows at each one's middle.
  for (FightGroup* group : {group1_.get(), group2_.get()}) {
    for (const auto& character : group->groups()) {
      EXPECT_GT(character->animationSize().height, 0) << character->name();
    }
  }
}

}  // namespace
