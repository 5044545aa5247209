/*
 * Shows, updates and removes the single start banner. Every call to show first checks whether the
 * banner has a place and whether the countdown still runs, and only then updates the present
 * banner or builds a new one. Two pieces of class-level state carry this: a weak reference to the
 * banner and a closed flag. Leaving the screen sets the flag in onExit, so one removal keeps the
 * banner away until resetThisTimeClose clears it.
 */
#include "dungeons/WorldBossTips.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "battle/FightManager.h"
#include "dungeons/DungeonsGuildLink.h"
#include "dungeons/WorldBossManager.h"
#include "engine/actions/VxMoveBy.h"
#include "hud/GameUI.h"
#include "platform/foundation/WeakRef.h"
#include "quest/TaskTalk.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/MapManager.h"

namespace {

constexpr std::int32_t kTipsWorldMapType = 1;
// Points between the boss's icon and the text beside it.
constexpr float kTextGap = 4.0f;

platform::WeakRef<WorldBossTips>& shownBossTips() {
  static platform::WeakRef<WorldBossTips> banner;
  return banner;
}

// Kept outside the banner because it must still bar a new one after the old one is destroyed.
bool& bossTipsClosed() {
  static bool closed = false;
  return closed;
}

// The strong reference keeps the banner alive while its parent lets go of it and onExit runs. That
// onExit also sets the closed flag, so removing a shown banner bars the next show as well.
void removeBossTips() {
  if (Ref<WorldBossTips> banner = shownBossTips().lock()) banner->removeFromParentAndCleanup(true);
  shownBossTips() = platform::WeakRef<WorldBossTips>();
}

// The banner has no place now: closed this time, a battle, a dialogue, the
// practice team screen, or a map other than an ordinary world map.
bool bossTipsBarred() {
  if (bossTipsClosed()) return true;
  if (FightManager::isFighting()) return true;
  if (TaskTalk::isTalking()) return true;
  if (gamedungeons::guildPracticeTeamOpen()) return true;
  MapManager* maps = MapManager::existing();
  // No map manager counts as barred, as before the first map exists.
  return !maps || maps->mapType() != kTipsWorldMapType;
}

Ref<VxNode> bossTipsText(const std::string& text, const char* colour) {
  return gameui::StringSprite::create(text, std::string("Verdana-Bold"), std::string(colour), CGSize{300, 1},
                                      gameui::onPad() ? 20 : 22, 24, true);
}

}  // namespace

// ---- Class level.

WorldBossTips* WorldBossTips::current() { return shownBossTips().lock().get(); }

bool WorldBossTips::thisTimeClose() { return bossTipsClosed(); }

// Takes the picture's box where it is now and shifts it by the way still to go, so the answer is
// the same at any moment of the slide. With an unscaled HUD and the banner 60 points into a slide
// of 235, the box moves up by the remaining 175. Both points go through the HUD's conversion, so
// its scale is counted in.
CGRect WorldBossTips::restingBox() {
  WorldBossTips* banner = current();
  VxNode* hud = banner ? banner->parent() : nullptr;
  if (!hud || !banner->bg_) return CGRect{};
  const CGSize size = banner->bg_->contentSize();
  const CGPoint a = banner->bg_->convertToWorldSpace(CGPoint{0, 0});
  const CGPoint b = banner->bg_->convertToWorldSpace(CGPoint{size.width, size.height});
  // The slide moves the banner on the HUD; the picture moves with it.
  const CGPoint now = hud->convertToWorldSpace(banner->position());
  const CGPoint rest = hud->convertToWorldSpace(banner->rest_);
  return CGRect{CGPoint{std::min(a.x, b.x) + rest.x - now.x, std::min(a.y, b.y) + rest.y - now.y},
                CGSize{std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
}

// Negative seconds read as zero. Minutes are not wrapped into hours: 125 gives "02:05" and 3725
// gives "62:05".
std::string WorldBossTips::countdownText(int seconds, bool spaced) {
  const int left = seconds < 0 ? 0 : seconds;
  if (spaced) return fmt::format("{:02d} : {:02d}", left / 60, left % 60);
  return fmt::format("{:02d}:{:02d}", left / 60, left % 60);
}

void WorldBossTips::resetThisTimeClose() { bossTipsClosed() = false; }

void WorldBossTips::hide() { removeBossTips(); }

void WorldBossTips::updateStatus() {
  MapManager* maps = MapManager::existing();
  if (maps && maps->mapType() == kTipsWorldMapType) return;
  removeBossTips();
}

void WorldBossTips::show(bool isStart) {
  if (bossTipsBarred()) {
    removeBossTips();
    return;
  }
  const std::int32_t seconds = WorldBossManager::getStartTime();
  // At zero the banner goes, and through onExit it stays away for this event.
  if (seconds < 1) {
    removeBossTips();
    return;
  }
  // A banner already up only gets a new time; isStart is not looked at again, so its text stays as
  // first built.
  if (WorldBossTips* banner = current()) {
    if (VxLabelTTF* label = banner->labelTime()) label->setString(countdownText(seconds, false));
    return;
  }
  GameUI* hud = GameUI::existing();
  if (!hud) return;
  Ref<WorldBossTips> banner = node();
  if (!banner) return;
  // Must be set before the banner joins the HUD, because build, run from onEnter, picks the text
  // by it.
  banner->setIsStart(isStart);
  const bool pad = gameui::onPad();
  const float width = hud->contentSize().width;
  banner->setPosition(pad ? CGPoint{width * 3 / 4, -300} : CGPoint{width - 121.75f, -150});
  const CGPoint slide{0, pad ? 470.0f : 235.0f};
  // The start lies below the HUD's lower edge. On a phone y goes from -150 to 85, on a pad from
  // -300 to 170.
  banner->rest_ = CGPoint{banner->position().x + slide.x, banner->position().y + slide.y};
  shownBossTips() = banner;
  hud->addChild(banner);
  // It slides up into the lower right corner.
  banner->runAction(VxMoveBy::actionWithDuration(kSlideSeconds, slide));
}

// ---- The banner.

void WorldBossTips::onEnter() {
  VxLayer::onEnter();
  bossTipsClosed() = false;
  // Entering can happen more than once for the same node; the flag keeps the children from being
  // added twice.
  if (!built_) {
    built_ = true;
    build();
  }
}

void WorldBossTips::onExit() {
  bossTipsClosed() = true;
  // Only the banner the class knows may clear the reference, so an old one leaving late cannot
  // make it forget a newer one.
  if (current() == this) shownBossTips() = platform::WeakRef<WorldBossTips>();
  VxLayer::onExit();
}

void WorldBossTips::build() {
  const bool pad = gameui::onPad();
  const float k = pad ? 2.0f : 1.0f;
  bg_ = VxSprite::spriteWithFile(kBackground);
  // A missing picture is replaced by an empty sprite, since everything below is hung on the
  // background.
  if (!bg_) bg_ = VxSprite::node();
  bg_->setPosition(CGPoint{0, 0});
  addChild(bg_);
  const CGSize bg = bg_->contentSize();

  if (Ref<VxNode> text = bossTipsText(
          gameui::localizedText(isStart_ ? "world_boss_tips_open" : "world_boss_tips_will_open"), "ffffff")) {
    text->setPosition(CGPoint{75 * k, 35 * k});
    bg_->addChild(text, 1, kTextTag);
  }
  if (Ref<VxNode> link = bossTipsText(gameui::localizedText("world_boss_tips_enter"), "ffff00")) {
    enter_ = VxSimpleButton::spriteWithNode(link);
    if (enter_) {
      enter_->setTarget(this);
      enter_->setCall(VX_SEL(WorldBossTips::enterAct));
      enter_->setAnchorPoint(CGPoint{0, 0.5f});
      enter_->setPosition(CGPoint{bg.width / 2 + 5 * k, 20 * k});
      bg_->addChild(enter_, 1);
    }
  }
  labelTime_ = VxLabelTTF::labelWithString(countdownText(WorldBossManager::getStartTime(), true),
                                           "Verdana-Bold", pad ? 16.0f : 9.0f);
  if (labelTime_) {
    // Anchored by its right edge, while the enter link is anchored by its left. The two keep a gap
    // of 10 points on a phone and 20 on a pad around the middle, however wide the texts grow.
    labelTime_->setAnchorPoint(CGPoint{1, 0.5f});
    labelTime_->setPosition(CGPoint{bg.width / 2 - 5 * k, 20 * k});
    bg_->addChild(labelTime_, 1);
  }
  if (Ref<VxSprite> icon = VxSprite::spriteWithFile(kIcon)) {
    icon->setPosition(CGPoint{20 * k, 40 * k});
    bg_->addChild(icon, 1, kIconTag);
    // The text keeps 4 points from the icon: on a phone, where its letters
    // are larger for the banner, it moves right the least that clears.
    if (VxNode* text = bg_->getChildByTag(kTextTag)) {
      // The last term turns the text's left edge into its anchor's place. With an icon 30 wide at
      // x 20 and a text 100 wide anchored at its middle, least is 20 + 15 + 4 + 50 = 89, so a text
      // at 75 moves to 89.
      const float least = icon->position().x + icon->contentSize().width / 2 + kTextGap +
                          text->contentSize().width * text->anchorPoint().x;
      if (text->position().x < least) text->setPosition(CGPoint{least, text->position().y});
    }
  }
  close_ = VxSimpleButton::spriteWithFile(kCloseImage);
  if (close_) {
    close_->setTarget(this);
    close_->setCall(VX_SEL(WorldBossTips::closeAct));
    const CGSize size = close_->contentSize();
    close_->setPosition(CGPoint{bg.width - size.width / 1.5f, bg.height - size.height / 1.5f});
    bg_->addChild(close_, 2);
  }
}

void WorldBossTips::closeAct(platform::Object* /*sender*/) {
  // The removal may drop the last other reference while this method, called from the banner's own
  // button, is still running.
  const Ref<WorldBossTips> keep(this);
  bossTipsClosed() = true;
  if (current() == this) {
    removeBossTips();
  } else {
    removeFromParentAndCleanup(true);
  }
}

void WorldBossTips::enterAct(platform::Object* sender) {
  gameui::Window* windows = gameui::Window::existing();
  // With a window open the press does nothing: the banner stays and is not marked closed.
  if (windows && windows->isHasWindow()) return;
  const Ref<WorldBossTips> keep(this);
  // The banner goes before the entry is tried, so a refused entry does not bring it back.
  closeAct(sender);
  WorldBossManager::enterWorldBoss();
}
