#pragma once
// What the battle view tests share: the frame-animation fixture (a test
// bundle, a running scene on the virtual clock, a phone of 480 x 320 unless a
// test starts a pad), the battle pictures as small solid images, a battle
// layer on the scene, member texts made to order, and the hand-backs of the
// characters and sides recorded with the virtual time they happened at.

#include <iterator>
#include <string>
#include <vector>

#include "battle/FightCharacter.h"
#include "battle/FightGroup.h"
#include "battle/FightPlayer.h"
#include "tests/world/AnimationFixture.h"

namespace vxtest {

class FightViewFixture : public AnimationFixture {
 protected:
  // The figure every member text names, and the frames of its kinds.
  static constexpr const char* kFigure = "hero";
  static constexpr int kStandFrames = 4;
  static constexpr int kAttackFrames = 9;
  static constexpr int kSkillFrames = 6;
  static constexpr int kBlockFrames = 4;
  static constexpr int kHurtFrames = 4;
  static constexpr int kFigureWidth = 40;
  static constexpr int kFigureHeight = 60;

  void SetUp() override {
    AnimationFixture::SetUp();
    if (HasFatalFailure()) return;
    FightPlayer::setSpeedFactor(1.0f);
    FightCharacter::setHandBackForTesting([this](FightCharacter* character) {
      handBacks_.push_back(HandBack{character, now()});
    });
    writeBattlePictures();
    layer_ = FightPlayer::node();
    scene_->addChild(layer_);
  }

  void TearDown() override {
    FightCharacter::setHandBackForTesting({});
    FightPlayer::setSpeedFactor(1.0f);
    if (layer_) layer_->removeFromParentAndCleanup(true);
    layer_ = nullptr;
    AnimationFixture::TearDown();
  }

  void writeBattlePictures() {
    for (int dir : {1, 2}) {
      const std::string root = "images/fight/ani/" + std::string(kFigure) + "/" + std::to_string(dir) + "/";
      writeFrames(root + "battle-stand/", kStandFrames, kFigureWidth, kFigureHeight);
      writeFrames(root + "battle-attack/", kAttackFrames, kFigureWidth, kFigureHeight);
      writeFrames(root + "battle-attackex/", kSkillFrames, kFigureWidth, kFigureHeight);
      writeFrames(root + "battle-block/", kBlockFrames, kFigureWidth, kFigureHeight);
      writeFrames(root + "battle-gethit/", kHurtFrames, kFigureWidth, kFigureHeight);
    }
    writeSolid("images/shadow.png", 30, 10, {0, 0, 0, 128});
    writeSolid("images/fight/p/p-bg.png", 44, 8, {40, 40, 40, 255});
    writeSolid("images/fight/p/p-1.png", 2, 6, {200, 0, 0, 255});
    writeSolid("images/fight/p/p-2.png", 38, 6, {230, 0, 0, 255});
    writeSolid("images/fight/p/p-3.png", 2, 6, {255, 80, 80, 255});
    // Number atlases: 12 cells (".", "/", "0".."9") of 16 x 24 on a phone.
    writeSolid("images/fonts/number_cut.png", 12 * 16, 24, {255, 0, 0, 255});
    writeSolid("images/fonts/number_add.png", 12 * 16, 24, {0, 255, 0, 255});
    for (const char* tip : {"ADD", "BOK", "COB", "COT", "CPR", "MIS", "PEN"}) {
      writeSolid(std::string("images/fight/eff/") + tip + ".png", 20, 10, {255, 255, 0, 255});
    }
    writeSolid("images/fight/buff_icon/2.png", 16, 16, {0, 0, 255, 255});
    writeSolid("images/fight/buff_icon/3.png", 16, 16, {255, 0, 255, 255});
    writeSolid("images/ui/bound.png", 24, 24, {30, 30, 30, 255});
    writeFrames("images/fight/eff/hit/", 2);
    writeFrames("images/fight/eff/die_u/", 2);
    writeFrames("images/fight/eff/die_d/", 2);
  }

  // A member text of twenty fields (fields 18 and 19 left out when `fields`
  // says so).
  static std::string member(int index, int hp = 1000, int fields = 20, const std::string& current = "",
                            const std::string& barOffset = "", int type = 1, int targetId = 1) {
    // Names of the sample world's heroes, one per place.
    static constexpr const char* kNames[] = {"剑侠", "剑姬", "弓手", "弓姬", "术士", "巫女", "韩铁衣", "柳飞絮", "玄机子"};
    const char* name = kNames[static_cast<std::size_t>(index) % std::size(kNames)];
    std::string text = std::to_string(index) + ":" + kFigure + ":" + std::to_string(hp) + ":1:0:" + name +
                       ":0:100:" + std::to_string(targetId) + ":" +
                       std::to_string(type) + ":0:1.000000:0:1:0:0:0:0";
    if (fields >= 19) text += ":" + current;
    if (fields >= 20) text += ":" + barOffset;
    return text;
  }

  // A team text of the members.
  static std::string team(int classIndex, const std::vector<std::string>& members, int playerId = 0,
                          const std::string& buffs = "[]", const std::string& playerIds = "") {
    std::string text = std::to_string(classIndex) + ":" + std::to_string(playerId) + ":20:2:1:" + playerIds + "=";
    for (std::size_t i = 0; i < members.size(); ++i) text += (i ? "|" : "") + members[i];
    return text + "=" + buffs;
  }

  // Two sides on the layer, the user's one with `user` and the other with
  // `target`.
  void makeSides(const std::vector<std::string>& target, const std::vector<std::string>& user) {
    group1_ = FightGroup::create();
    group2_ = FightGroup::create();
    for (auto* g : {group1_.get(), group2_.get()}) g->setPlayer(layer_.get());
    group1_->setTargetGroup(group2_.get());
    group2_->setTargetGroup(group1_.get());
    const std::string t1 = team(0, target);
    const std::string t2 = team(1, user);
    group1_->setGroupInfo(t1);
    group2_->setGroupInfo(t2);
    group1_->setGroupTeam(t1);
    group2_->setGroupTeam(t2);
  }

  struct HandBack {
    FightCharacter* character;
    double at;
  };

  std::vector<HandBack> handBacks_;
  Ref<FightPlayer> layer_;
  Ref<FightGroup> group1_;
  Ref<FightGroup> group2_;
};

}  // namespace vxtest
