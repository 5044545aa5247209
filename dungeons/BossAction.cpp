/*
 * Shows one boss action at a time on a node: a picture while waiting, a button to start the fight,
 * or a button to end the cooldown. setType swaps the face and sets whether the map is blocked, and
 * setStopTime starts a one-second tick that rewrites the countdown label. Since a change of type
 * stops that tick, setStopTime has to come after setType. A tap posts a request through
 * GameConnection and leaves the type as it is.
 */
#include "dungeons/BossAction.h"

#include <fmt/format.h>

#include "dungeons/bossLabels.h"
#include "engine/input/VxLayerColor.h"
#include "net/GameConnection.h"
#include "ui/AnimationPlayer.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "world/AnimationViewer.h"
#include "world/MapManager.h"

namespace {

constexpr float kActionTick = 1.0f;
constexpr float kActionCountdownSize = 18;
constexpr _vxColor3B kActionCountdownFill{251, 237, 197};
// The countdown stands on the button's lower rim, over the map (sand, the
// fire wall): a dark plate of its own keeps its light figures readable.
constexpr _vxColor4B kActionCountdownPlate{40, 26, 16, 230};
constexpr int kActionCountdownPlateTag = 1;

void setBossMapBlocking(bool blocking) {
  if (MapManager* maps = MapManager::existing()) maps->setIsBlock(blocking);
}

std::string bossTwoDigits(std::int64_t value) {
  return value < 10 ? fmt::format("0{}", value) : fmt::format("{}", value);
}

}  // namespace

// Negative input counts as zero. 3725 gives 1 hour, 62 - 60 = 2 minutes and 5 seconds, so
// "01:02:05". Hours are not wrapped into days: 360000 gives "100:00:00".
std::string bossTimeText(std::int64_t seconds) {
  if (seconds < 0) seconds = 0;
  const std::int64_t hours = seconds / 3600;
  const std::int64_t minutes = seconds / 60 - hours * 60;
  return fmt::format("{}:{}:{}", bossTwoDigits(hours), bossTwoDigits(minutes), bossTwoDigits(seconds % 60));
}

void BossAction::setType(int type) {
  // Repeating the current type keeps its running countdown and glow. kTypeNone always goes
  // through, so it can be used to release the map again.
  if (type == type_ && type != kTypeNone) return;
  // The block is lifted first and set again only for wait and cool, so no other type inherits it
  // from the one before.
  setBossMapBlocking(false);
  type_ = type;
  unschedule(VX_SEL(BossAction::showTime));
  removeChildByTag(kFaceTag, true);
  removeChildByTag(kTimeTag, true);
  removeChildByTag(kGlowTag, true);

  Ref<VxNode> face;
  if (type == kTypeWait) {
    setBossMapBlocking(true);
    face = VxSprite::spriteWithFile(kWaitImage);
  } else if (type == kTypeFight) {
    face = VxSimpleButton::spriteWithFile(kFightImage, kFightPressedImage, this, VX_SEL(BossAction::doEvent));
  } else if (type == kTypeCool) {
    setBossMapBlocking(true);
    face = VxSimpleButton::spriteWithFile(kCoolImage, kCoolPressedImage, this, VX_SEL(BossAction::doEvent));
  }
  if (face) {
    // The node takes the size of its face before the label and the glow are added, because both
    // are placed from contentSize().
    setContentSize(face->contentSize());
    face->setAnchorPoint(CGPoint{0.5f, 0.5f});
    face->setPosition(CGPoint{contentSize().width / 2, contentSize().height / 2});
    addChild(face, 1, kFaceTag);
  }
  if (type == kTypeWait || type == kTypeCool) addCountdownLabel();
  if (type == kTypeFight || type == kTypeCool) addGlow();
}

void BossAction::addCountdownLabel() {
  Ref<VxLabelFX> label = gamedungeons::bossLabel("", kActionCountdownSize, kActionCountdownFill);
  if (!label) return;
  label->setPosition(CGPoint{contentSize().width / 2, 0});
  if (Ref<VxLayerColor> plate = VxLayerColor::layerWithColor(kActionCountdownPlate, 0, 0)) {
    plate->setVisible(false);
    label->addChild(plate, -1, kActionCountdownPlateTag);
  }
  // Over the glow, which would hide most of it.
  addChild(label, 11, kTimeTag);
}

void BossAction::fitCountdownPlate() {
  VxNode* label = getChildByTag(kTimeTag);
  auto* plate = label ? dynamic_cast<VxLayerColor*>(label->getChildByTag(kActionCountdownPlateTag)) : nullptr;
  if (!plate) return;
  const CGSize text = label->contentSize();
  plate->setVisible(text.width > 0 && text.height > 0);
  const CGSize margin{gamedungeons::bossByDevice(3, 6), gamedungeons::bossByDevice(1, 2)};
  plate->changeWidth(text.width + 2 * margin.width, text.height + 2 * margin.height);
  // The plate is the label's child, so its corner is offset from the text's own corner. With
  // margins of 3 and 1, a 60 by 20 text gets a 66 by 22 plate at (-3, -1).
  plate->setPosition(CGPoint{-margin.width, -margin.height});
}

void BossAction::addGlow() {
  Ref<AnimationViewer> glow = AnimationViewer::node();
  if (!glow) return;
  glow->setAnchorPoint(CGPoint{0.5f, 0.5f});
  glow->setPosition(CGPoint{contentSize().width / 2, contentSize().height / 2});
  addChild(glow, 10, kGlowTag);
  glow->playAnimation(gameui::AnimationPlayer::loadFileByFileFullPath(kGlowFolder, "%d.png"));
}

void BossAction::setStopTime(std::int32_t seconds) {
  stopTime_ = seconds;
  unschedule(VX_SEL(BossAction::showTime));
  schedule(VX_SEL(BossAction::showTime), kActionTick);
}

// The label stays empty until the first tick, which already shows one second less: setStopTime(10)
// first displays "00:00:09". The tick after zero clamps the value and ends the schedule.
void BossAction::showTime(float) {
  stopTime_ -= 1;
  if (stopTime_ < 0) {
    stopTime_ = 0;
    unschedule(VX_SEL(BossAction::showTime));
  }
  if (type_ != kTypeWait && type_ != kTypeCool) return;
  gamedungeons::setBossLabelText(dynamic_cast<VxLabelFX*>(getChildByTag(kTimeTag)), timeToString());
  fitCountdownPlate();
}

std::string BossAction::timeToString() const { return bossTimeText(stopTime_); }

void BossAction::doEvent(platform::Object*) {
  gameui::Window* windows = gameui::Window::existing();
  if (windows && windows->isHasWindow()) return;
  // A post may drop this button; it lives until the call ends.
  const Ref<BossAction> keep(this);
  if (type_ == kTypeCool) {
    // The glow goes before the post, since a handler calling setType may add a new one under the
    // same tag.
    removeChildByTag(kGlowTag, true);
    GameConnection::post(kOverCoolPost);
  } else if (type_ == kTypeFight) {
    removeChildByTag(kGlowTag, true);
    GameConnection::post(kStartFightPost);
  }
}

void BossAction::onExit() {
  unschedule(VX_SEL(BossAction::showTime));
  VxSprite::onExit();
}
