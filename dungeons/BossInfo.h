#pragma once
// The boss map's information panel: the boss's portrait and name, two HP
// bars over each other (the immediate one jumps to every new HP, the
// translucent delayed one trails it by 10000 HP a frame), the HP text and the
// start or end countdown. The event posts the countdown
// ("ConnPost_BossInfo_time_setting_worldboss" for type 1,
// "ConnPost_BossInfo_time_setting_unionboss" for type 2) with a number:
// negative, the seconds to the start; otherwise the seconds to the end.
//
// Set the boss, the maximum and the current HP before the panel enters the
// stage; setHurt on every HP push. A maximum HP of 0 or less hides both
// bars.
//
// Main thread only.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Object.h"

namespace platform {
struct Notification;
}

class BossInfo : public VxSprite {
 public:
  static constexpr int kWorldBoss = 1;
  static constexpr int kUnionBoss = 2;

  static constexpr int kPortraitTag = 103;
  static constexpr int kDelayedLeftTag = 201;
  static constexpr int kDelayedMiddleTag = 202;
  static constexpr int kDelayedRightTag = 203;
  static constexpr int kImmediateLeftTag = 301;
  static constexpr int kImmediateMiddleTag = 302;
  static constexpr int kImmediateRightTag = 303;

  // HP the delayed bar walks down a frame; frames are 1/30 s.
  static constexpr float kTrailStep = 10000;
  static constexpr float kStepInterval = 1.0f / 30;

  static constexpr std::string_view kWorldBossTimePost = "ConnPost_BossInfo_time_setting_worldboss";
  static constexpr std::string_view kUnionBossTimePost = "ConnPost_BossInfo_time_setting_unionboss";

  static constexpr const char* kBackgroundImage = "images/ui/worldboss/boss_1.png";
  static constexpr const char* kBarLeftImage = "images/ui/worldboss/boss_2.png";
  static constexpr const char* kBarMiddleImage = "images/ui/worldboss/boss_3.png";
  static constexpr const char* kBarRightImage = "images/ui/worldboss/boss_4.png";

  static Ref<BossInfo> node() { return makeNode<BossInfo>(); }
  // A panel of an event type (kWorldBoss or kUnionBoss).
  static Ref<BossInfo> create(int bossInfoType);

  ~BossInfo() override;

  int bossInfoType() const { return bossInfoType_; }
  void setBossInfoType(int type) { bossInfoType_ = type; }

  std::int32_t bossId() const { return bossId_; }
  // The portrait (mirrored) and the monster row's name; an id below 1 shows
  // neither, a missing row or name leaves the name empty.
  void setBossId(std::int32_t bossId);

  float maxHp() const { return maxHp_; }
  void setMaxHp(float maxHp) { maxHp_ = maxHp; }
  float curHp() const { return curHp_; }
  void setCurHp(float curHp) { curHp_ = curHp; }
  std::int64_t hurt() const { return hurt_; }
  // The boss's HP now: the immediate bar shows it at once.
  void setHurt(std::int64_t hp);

  // Redraw the delayed bar with the HP text, and the immediate bar.
  void updateBloodVolume(float hp);
  void updateBloodVolumeRealTime(float hp);
  // Centres the HP text on the bar's full length and narrows it to fit.
  void fitBloodText();
  // The 1/30 s step that walks the delayed bar down towards `hurt`.
  void updateHurt(float dt);
  // The countdown notification's observer.
  void updateStopTime(const platform::Notification& note);

  void onEnter() override;
  void onExit() override;

  VxLabelFX* nameLabel() const { return name_.get(); }
  VxLabelFX* bloodLabel() const { return blood_.get(); }
  VxLabelFX* timeLabel() const { return time_.get(); }

 private:
  void layoutBar(int leftTag, int middleTag, int rightTag, float hp);

  bool built_ = false;
  int bossInfoType_ = kWorldBoss;
  std::int32_t bossId_ = 0;
  float maxHp_ = 0;
  float curHp_ = 0;
  std::int64_t hurt_ = 0;
  float iconWidth_ = 0;
  float iconHeight_ = 0;
  Ref<VxLabelFX> name_;
  Ref<VxLabelFX> blood_;
  Ref<VxLabelFX> time_;
};

// The share of `damage` in `base` as a percentage (0 when the base is 0 or
// less, so an event without a known maximum shows 0.00%).
double bossDamagePercent(double damage, double base);
