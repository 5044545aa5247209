// The speed levels of the battle layer: the factors the "fightSpeeds"
// setting gives, the player's stored level, the speed button and the free
// speed-ups the server grants.

#include <fmt/format.h>

#include <cmath>
#include <map>

#include "battle/FightPlayer.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "net/GameConnection.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "ui/InfoAlert.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/uiDevice.h"

namespace {

// Chooses the playback speed of a battle and lets the player change it. loadPlayerSpeedLevel turns
// the setting into three factors, an unlocked maximum and a current level, on which the other
// methods work. A tap goes to doSpeed, which either steps through the unlocked levels or, at the
// highest of them, asks the server for a free speed-up that didGetNotVIPSpeed applies. Changes of
// level end in updateSpeed, which sets the shared factor, stores the level and passes the change
// to the button and the sides.
constexpr const char* kFightSpeedsKey = "fightSpeeds";
constexpr const char* kFreeSpeedKey = "FSpeedNum";
constexpr const char* kSpeedButtonImage = "images/fight/speed/speed_{}.png";
constexpr const char* kTimesBadgeImage = "images/ui/timebox/freetime_bg.png";
constexpr const char* kSpeedTipKey = "fight_add_speed";

std::int64_t signedInPlayerValue(const char* key) {
  return platform::int64Value(platform::get(GameConfigure::shared().getPlayerInfo(), key));
}

// The tip's point below a button of that place and height.
CGPoint tipPointBelow(float x, float y, float height) {
  return {x, y - height - (gameui::onPad() ? 10.0f : 5.0f)};
}

}  // namespace

// For "0:1.0|3:1.5|10:2.0" and VIP 5 the factors are 1.0, 1.5 and 2.0 and maxIndex is 1. Level 0
// is open even to a player below the first pair's VIP level.
FightPlayer::SpeedLevels FightPlayer::speedLevelsFor(std::string_view fightSpeeds, std::int64_t vip) {
  SpeedLevels levels;
  // By VIP level as a number: "10" comes after "3". A repeated level keeps
  // its last factor. A factor that is not a positive number would stop or
  // never end the playback's timers: such a pair is left out.
  std::map<std::int64_t, float> pairs;
  for (const std::string& pair : platform::split(fightSpeeds, '|')) {
    const std::vector<std::string> parts = platform::split(pair, ':');
    if (parts.size() < 2) continue;
    const float factor = platform::floatValue(platform::Value(parts[1]));
    if (!std::isfinite(factor) || factor <= 0) continue;
    pairs[platform::int64Value(platform::Value(parts[0]))] = factor;
  }
  int level = 0;
  for (const auto& [vipLevel, factor] : pairs) {
    // Pairs beyond the third, those with the highest VIP levels, are ignored.
    if (level >= kSpeedLevels) break;
    levels.settings[static_cast<std::size_t>(level)] = factor;
    // The map runs in ascending order, so the last match is the highest unlocked level.
    if (vip >= vipLevel) levels.maxIndex = level;
    ++level;
  }
  return levels;
}

std::string FightPlayer::speedKeyFor(std::int64_t playerId) { return fmt::format("fight_speed_{}", playerId); }

void FightPlayer::loadPlayerSpeedLevel() {
  speed_settings_.fill(kUnsetSpeed);
  GameRecord setting = GameDB::shared() ? GameDB::shared()->getGlobalConfig() : nullptr;
  if (!setting) return;
  const platform::Value& text = platform::get(*setting, kFightSpeedsKey);
  if (text.is_null() || platform::stringValue(text).empty()) return;
  const SpeedLevels levels = speedLevelsFor(platform::stringValue(text), signedInPlayerValue("vip"));
  speed_settings_ = levels.settings;
  speed_max_index_ = levels.maxIndex;
  const std::int64_t stored =
      platform::UserDefaults::standard().integerForKey(speedKeyFor(signedInPlayerValue("id")));
  // updateSpeed may have stored a level above the unlocked one after a free speed-up. With a
  // maximum of 1, a stored 2 comes back as 1, so the grant does not outlast a new load.
  speed_index_ = static_cast<int>(std::clamp<std::int64_t>(stored, 0, speed_max_index_));
  setSpeedFactor(speed_settings_[static_cast<std::size_t>(speed_index_)]);
}

void FightPlayer::showSpeedBtns() {
  // Removes earlier buttons first, so no two carry the same tag.
  hideSpeedBtns();
  const CGPoint place = speedButtonPosition();
  for (int level = 0; level < kSpeedLevels; ++level) {
    Ref<VxSimpleButton> button = VxSimpleButton::spriteWithFile(
        fmt::format(fmt::runtime(kSpeedButtonImage), level + 1), "", this, VX_SEL(FightPlayer::doSpeed),
        kSpeedButtonPriority);
    if (!button) continue;
    button->setVisible(false);
    button->setAnchorPoint({1, 1});
    // The three buttons lie on top of each other, and updateSpeedBtns decides which of them shows.
    // Level 0 uses speed_1.png.
    button->setPosition(place);
    addChild(button, kSpeedButtonZ, kSpeedButtonTag + level);
  }
  updateSpeedBtns();
}

void FightPlayer::hideSpeedBtns() {
  for (int level = 0; level < kSpeedLevels; ++level) {
    if (VxNode* button = getChildByTag(kSpeedButtonTag + level)) button->removeFromParentAndCleanup(true);
  }
}

void FightPlayer::updateSpeedBtns() {
  for (int level = 0; level < kSpeedLevels; ++level) {
    VxNode* button = getChildByTag(kSpeedButtonTag + level);
    if (!button) continue;
    // Exact comparison works because the factor is set from this same array; a computed value
    // could miss by rounding and hide the button.
    button->setVisible(speed_settings_[static_cast<std::size_t>(level)] == speedFactor());
  }
}

void FightPlayer::doSpeed(platform::Object* sender) {
  hideTimesSprite();
  auto* button = dynamic_cast<VxNode*>(sender);
  const platform::Dict vip = GameConfigure::shared().getVipConfig();
  // Free speed-ups come into play at the highest unlocked level; below it a tap steps on as usual.
  if (platform::intValue(platform::get(vip, kFreeSpeedKey)) > 0 && speed_index_ == speed_max_index_) {
    if (speed_index_ + 1 < kSpeedLevels) {
      doFreeSpeed(sender, speed_settings_[static_cast<std::size_t>(speed_index_ + 1)]);
    }
    return;
  }
  // With nothing unlocked beyond level 0 the tip explains the tap, and the step below wraps
  // straight back to 0.
  if (speed_max_index_ == 0 && button) {
    showSpeedTextWithPosition(
        tipPointBelow(button->position().x, button->position().y, button->contentSize().height));
  }
  ++speed_index_;
  // With a maximum of 2 the levels run 0, 1, 2, 0. A granted level above the maximum also falls
  // back to 0 here.
  if (speed_index_ > speed_max_index_) speed_index_ = 0;
  updateSpeed();
}

void FightPlayer::doFreeSpeed(platform::Object* sender, float speed) {
  // A level above the maximum is a granted one; it ends without another request.
  if (speed_index_ > speed_max_index_) {
    speed_index_ = 0;
    updateSpeed();
    return;
  }
  // Written as a negation so that NaN is refused too.
  if (!(speed > 0)) return;
  auto* button = dynamic_cast<VxNode*>(sender);
  platform::Dict data;
  data["mul"] = speed;
  // Travels with the request and comes back with the reply, so the handler needs no button. The
  // place is cut to whole points.
  platform::Dict arg;
  const CGPoint at = button ? button->position() : CGPoint{};
  const CGSize size = button ? button->contentSize() : CGSize{};
  arg["x"] = static_cast<std::int64_t>(at.x);
  arg["y"] = static_cast<std::int64_t>(at.y);
  arg["w"] = static_cast<std::int64_t>(size.width);
  arg["h"] = static_cast<std::int64_t>(size.height);
  arg["speed"] = speed;
  GameConnection::request("speedUp", data, this, VX_SEL(FightPlayer::didGetNotVIPSpeed), arg);
}

void FightPlayer::didGetNotVIPSpeed(const platform::Value& reply, const platform::Value& arg) {
  if (platform::intValue(platform::get(reply, "s")) != 1) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  bool granted = false;
  int oldCount = 0;
  const platform::Value& count = platform::get(platform::get(reply, "d"), kFreeSpeedKey);
  if (!count.is_null()) {
    platform::Dict vip = GameConfigure::shared().getVipConfig();
    // Read before the new count overwrites it: the grant depends on the count before the request,
    // and the badge shows it. Old 3 and new 2 is a grant; old 0, or a reply without a count, ends
    // in the tip.
    oldCount = platform::intValue(platform::get(vip, kFreeSpeedKey));
    const int newCount = platform::intValue(count);
    vip[kFreeSpeedKey] = count;
    GameConfigure::shared().updateVipConfig(vip);
    granted = newCount >= 0 && oldCount > 0;
  }
  const float x = platform::floatValue(platform::get(arg, "x"));
  const float y = platform::floatValue(platform::get(arg, "y"));
  if (!granted) {
    showSpeedTextWithPosition(tipPointBelow(x, y, platform::floatValue(platform::get(arg, "h"))));
    return;
  }
  const float speed = platform::floatValue(platform::get(arg, "speed"));
  speed_index_ = 0;
  bool found = false;
  for (int level = 0; level < kSpeedLevels; ++level) {
    // speed has to be the very float doFreeSpeed took from this array. Of several equal levels the
    // first becomes current; if none matches, level 0 is used.
    if (speed_settings_[static_cast<std::size_t>(level)] != speed) continue;
    if (!found) speed_index_ = level;
    found = true;
    addTimesSprite({x, y}, oldCount);
  }
  updateSpeed();
}

void FightPlayer::addTimesSprite(CGPoint point, int times) {
  Ref<VxSprite> badge = VxSprite::spriteWithFile(kTimesBadgeImage);
  if (!badge) return;
  badge->setPosition(point);
  if (Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(fmt::format("{}", times), "Verdana-Bold", 9)) {
    const CGSize size = badge->contentSize();
    label->setPosition({size.width / 2, size.height / 2});
    badge->addChild(label);
  }
  addChild(badge, 0, kTimesBadgeTag);
}

// Loops because addTimesSprite adds a badge without removing earlier ones.
void FightPlayer::hideTimesSprite() {
  while (VxNode* badge = getChildByTag(kTimesBadgeTag)) badge->removeFromParentAndCleanup(true);
}

void FightPlayer::showSpeedTextWithPosition(CGPoint point) {
  const bool pad = gameui::onPad();
  Ref<gameui::StringSprite> text = gameui::StringSprite::create(
      platform::LocalizedStrings::shared().text(kSpeedTipKey), std::string("Verdana-Bold"), std::string("#EBE2D0"),
      {pad ? 230.0f : 200.0f, 0}, pad ? 20 : 18, pad ? 22 : 20, true);
  if (!text) return;
  const float offset = pad ? 15.0f : 7.5f;
  gameui::InfoAlert::show(nullptr, text, this, point, {1, 1}, {offset, offset});
}

// The factor is set first, since updateSpeedBtns compares against it. The clamp guards the array
// access alone; the level is stored as it is and limited on loading. The sides may be absent, for
// instance before they are built.
void FightPlayer::updateSpeed() {
  const int level = std::clamp(speed_index_, 0, kSpeedLevels - 1);
  setSpeedFactor(speed_settings_[static_cast<std::size_t>(level)]);
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setInteger(speedKeyFor(signedInPlayerValue("id")), speed_index_);
  defaults.synchronize();
  updateSpeedBtns();
  if (group1_) group1_->updateSpeed();
  if (group2_) group2_->updateSpeed();
}
