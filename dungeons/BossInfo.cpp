/*
 * Draws the boss panel and keeps its HP bars, HP text and countdown current. The setters only
 * store values or redraw parts that already exist; onEnter builds the child nodes and then applies
 * the stored values to them. After that setHurt moves the immediate bar at once, while the
 * scheduled updateHurt lowers curHp_ towards hurt_ and redraws the delayed bar and the text. Bar
 * parts are found by tag, so a missing image leaves a null part that the layout code skips. The
 * countdown arrives separately, as a post that onEnter subscribes to and onExit drops.
 */
#include "dungeons/BossInfo.h"

#include <algorithm>
#include <cmath>

#include "data/GameDB.h"
#include "dungeons/BossAction.h"
#include "dungeons/bossLabels.h"
#include "net/GameConnection.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/MonsterIconViewerContent.h"
#include "ui/localizedFormat.h"

using gamedungeons::bossByDevice;

namespace {

constexpr float kInfoNameSize = 26;
constexpr _vxColor3B kInfoNameFill{255, 0, 0};
constexpr float kInfoTextSize = 18;
constexpr _vxColor3B kInfoTextFill{251, 237, 197};
constexpr std::uint8_t kInfoDelayedOpacity = 100;

}  // namespace

// Written as !(base > 0) so that a NaN base also gives 0. The result is not capped: 250 of 1000
// gives 25, and 1500 of 1000 gives 150.
double bossDamagePercent(double damage, double base) {
  if (!(base > 0) || !std::isfinite(damage)) return 0;
  return damage / base * 100;
}

Ref<BossInfo> BossInfo::create(int bossInfoType) {
  Ref<BossInfo> info = node();
  if (info) info->setBossInfoType(bossInfoType);
  return info;
}

BossInfo::~BossInfo() { GameConnection::removePostTarget(this); }

void BossInfo::onEnter() {
  VxSprite::onEnter();
  // Removing first leaves one registration however often the panel enters. The type is read here,
  // so changing it later has no effect on the subscription until the next enter.
  GameConnection::removePostTarget(this);
  GameConnection::addPost(bossInfoType_ == kUnionBoss ? kUnionBossTimePost : kWorldBossTimePost, this,
                          VX_SEL(BossInfo::updateStopTime));

  // A panel that comes back to the stage is built again.
  removeAllChildrenWithCleanup(true);
  // The labels were just taken off the panel. Clearing the references means that a label which
  // fails to be created below stays null instead of pointing at the old, detached one.
  name_ = nullptr;
  blood_ = nullptr;
  time_ = nullptr;

  if (Ref<VxSprite> background = VxSprite::spriteWithFile(kBackgroundImage)) {
    setContentSize(background->contentSize());
    background->setPosition(CGPoint{contentSize().width / 2, contentSize().height / 2});
    addChild(background);
  }
  // Must be set before the setBossId call below, which otherwise stores the id and returns without
  // a portrait or name.
  built_ = true;
  const CGSize size = contentSize();
  iconWidth_ = size.height;
  iconHeight_ = size.height;

  name_ = gamedungeons::bossLabel("", kInfoNameSize, kInfoNameFill);
  if (name_) {
    name_->setAnchorPoint(CGPoint{0, 0.5f});
    name_->setPosition(CGPoint{iconWidth_, bossByDevice(22.5f, 45)});
    addChild(name_, 1);
  }
  // Middle of the space right of the square icon slot: a 400 by 100 panel has its slot at 0 to
  // 100, so the text centre is at 250.
  const float textX = (size.width + iconWidth_) / 2;
  blood_ = gamedungeons::bossLabel("", kInfoTextSize, kInfoTextFill);
  if (blood_) {
    blood_->setPosition(CGPoint{textX, size.height - bossByDevice(22.5f, 45)});
    addChild(blood_, 10);
  }
  time_ = gamedungeons::bossLabel("", kInfoTextSize, kInfoTextFill);
  if (time_) {
    time_->setPosition(CGPoint{textX, size.height - bossByDevice(37.5f, 75)});
    addChild(time_, 10);
  }

  struct BarPart {
    const char* image;
    int tag;
    int z;
  };
  const BarPart delayed[] = {{kBarLeftImage, kDelayedLeftTag, 2},
                             {kBarMiddleImage, kDelayedMiddleTag, 1},
                             {kBarRightImage, kDelayedRightTag, 2}};
  const BarPart immediate[] = {{kBarLeftImage, kImmediateLeftTag, 5},
                               {kBarMiddleImage, kImmediateMiddleTag, 4},
                               {kBarRightImage, kImmediateRightTag, 5}};
  const float barY = size.height - bossByDevice(22.5f, 45);
  // Only the left cap gets a position here, ending exactly at iconWidth_. layoutBar places the
  // middle and the right cap from it whenever the HP changes.
  for (const auto* bar : {delayed, immediate}) {
    for (int i = 0; i < 3; ++i) {
      Ref<VxSprite> part = VxSprite::spriteWithFile(bar[i].image);
      if (!part) continue;
      part->setAnchorPoint(CGPoint{0, 0.5f});
      if (bar == delayed) part->setOpacity(kInfoDelayedOpacity);
      if (i == 0) part->setPosition(CGPoint{iconWidth_ - part->contentSize().width, barY});
      addChild(part, bar[i].z, bar[i].tag);
    }
  }
  // The bar's empty trough at its full length, dark under both bars, so
  // that the part of the HP lost still shows as bar.
  float troughX = iconWidth_;
  // The order matters, because each part starts where the one before it ended. With iconWidth_ 100
  // and a left cap 10 wide, the cap starts at 90 and the middle at 100.
  for (const char* image : {kBarLeftImage, kBarMiddleImage, kBarRightImage}) {
    Ref<VxSprite> part = VxSprite::spriteWithFile(image);
    if (!part) continue;
    part->setAnchorPoint(CGPoint{0, 0.5f});
    part->setColor(_vxColor3B{50, 40, 36});
    if (image == kBarLeftImage) troughX -= part->contentSize().width;
    part->setPosition(CGPoint{troughX, barY});
    troughX += part->contentSize().width;
    addChild(part, 0);
  }
  updateBloodVolume(0);
  updateBloodVolumeRealTime(0);
  // Repeats the stored id now that the label and the icon slot exist. The two calls after it do
  // the same for HP values set before the panel entered.
  setBossId(bossId_);
  updateBloodVolume(curHp_);
  updateBloodVolumeRealTime(static_cast<float>(hurt_));

  schedule(VX_SEL(BossInfo::updateHurt), kStepInterval);
}

void BossInfo::onExit() {
  unschedule(VX_SEL(BossInfo::updateHurt));
  GameConnection::removePostTarget(this);
  VxSprite::onExit();
}

void BossInfo::setBossId(std::int32_t bossId) {
  bossId_ = bossId;
  removeChildByTag(kPortraitTag, true);
  gamedungeons::setBossLabelText(name_.get(), "");
  if (bossId < 1) return;
  // The portrait and the name stand where the built panel puts them; a
  // panel not yet on the stage shows them when it is built.
  if (!built_) return;
  // The flip turns around the horizontal centre anchor, so the mirrored portrait stays inside its
  // slot.
  if (Ref<gameui::MonsterIconViewerContent> head = gameui::MonsterIconViewerContent::create(bossId)) {
    head->setScaleX(-1);
    head->setAnchorPoint(CGPoint{0.5f, 0});
    head->setPosition(CGPoint{iconWidth_ / 2, 0});
    addChild(head, 1, kPortraitTag);
  }
  const platform::Value row = GameDB::shared()->getMonsterInfo(bossId);
  const platform::Value& name = platform::get(row, "name");
  if (name.is_string()) gamedungeons::setBossLabelText(name_.get(), platform::stringValue(name));
}

// Leaves curHp_ alone, so the gap between the two bars shows the HP just lost until updateHurt
// closes it.
void BossInfo::setHurt(std::int64_t hp) {
  hurt_ = hp;
  updateBloodVolumeRealTime(static_cast<float>(hp));
}

// Stretches only the middle part and moves the right cap to its end, so the caps keep their shape.
// With 2500 of 10000 HP and a middle 200 wide, the scale is 0.25 and the right cap sits 50 after
// the middle's start.
void BossInfo::layoutBar(int leftTag, int middleTag, int rightTag, float hp) {
  auto* left = dynamic_cast<VxSprite*>(getChildByTag(leftTag));
  auto* middle = dynamic_cast<VxSprite*>(getChildByTag(middleTag));
  auto* right = dynamic_cast<VxSprite*>(getChildByTag(rightTag));
  // Also keeps the division below from running with a maximum of 0.
  const bool shown = hp > 0 && maxHp_ > 0;
  for (VxSprite* part : {left, middle, right}) {
    if (part) part->setVisible(shown);
  }
  if (!shown || !left || !middle || !right) return;
  // HP above the maximum draws a full bar rather than one running past the trough.
  const float scale = std::clamp(hp / maxHp_, 0.0f, 1.0f);
  middle->setScaleX(scale);
  const CGPoint start = left->position();
  middle->setPosition(CGPoint{start.x + left->contentSize().width, start.y});
  right->setPosition(CGPoint{middle->position().x + middle->contentSize().width * scale, start.y});
}

// The text follows the delayed bar, so the number counts down with the trail. Its width may change
// with each text, hence the fit afterwards.
void BossInfo::updateBloodVolume(float hp) {
  layoutBar(kDelayedLeftTag, kDelayedMiddleTag, kDelayedRightTag, hp);
  gamedungeons::setBossLabelText(
      blood_.get(), gameui::localizedFormat("boss_overplus_hemo",
                                            {static_cast<long long>(hp), static_cast<long long>(maxHp_)}));
  fitBloodText();
}

void BossInfo::fitBloodText() {
  auto* left = dynamic_cast<VxSprite*>(getChildByTag(kImmediateLeftTag));
  auto* middle = dynamic_cast<VxSprite*>(getChildByTag(kImmediateMiddleTag));
  auto* right = dynamic_cast<VxSprite*>(getChildByTag(kImmediateRightTag));
  if (!blood_ || !left || !middle || !right) return;
  // The text stands on the bar at full HP, from the left cap's left edge to
  // the right cap's right edge, and narrows to it when the numbers are long
  // (centred on the panel's text column it ran past the bar's end).
  const float start = left->position().x;
  // Uses the unscaled widths, so the end is that of a full bar even when layoutBar has shortened
  // the middle.
  const float end =
      start + left->contentSize().width + middle->contentSize().width + right->contentSize().width;
  const float inset = bossByDevice(2, 4);
  const float room = end - start - 2 * inset;
  const float width = blood_->contentSize().width;
  // A text 240 wide in a room of 180 is scaled to 0.75. The 1.0 branch undoes an earlier narrowing
  // once the text is short again.
  blood_->setScaleX(width > room && room > 0 ? room / width : 1.0f);
  blood_->setPosition(CGPoint{(start + end) / 2, blood_->position().y});
}

void BossInfo::updateBloodVolumeRealTime(float hp) {
  layoutBar(kImmediateLeftTag, kImmediateMiddleTag, kImmediateRightTag, hp);
}

// Steps by a fixed amount per call, whatever time has passed. From 25000 towards 8000 it goes to
// 15000 and then 8000, as max stops it at the target. When hurt_ is above curHp_ nothing moves, so
// the delayed bar never climbs here.
void BossInfo::updateHurt(float) {
  const auto target = static_cast<float>(hurt_);
  if (curHp_ < target) return;
  curHp_ = std::max(curHp_ - kTrailStep, target);
  updateBloodVolume(curHp_);
}

// The sign picks the text and is then dropped: -90 shows the countdown text with 90 seconds, while
// 0 and 90 show the remaining time text.
void BossInfo::updateStopTime(const platform::Notification& note) {
  if (!note.hasValue() || !time_) return;
  const std::int64_t v = platform::int64Value(note.value);
  gamedungeons::setBossLabelText(time_.get(),
                                 v < 0 ? gameui::localizedFormat("boss_count_down", {bossTimeText(-v)})
                                       : gameui::localizedFormat("boss_overplus_time", {bossTimeText(v)}));
}
