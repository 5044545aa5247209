#include "events/AlertActivity.h"

#include <algorithm>
#include <cctype>

#include "engine/support/VxFileUtils.h"
#include "events/GameActivity.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"
#include "world/GameLayer.h"

namespace {

// The first activity shown in this window: of the offer type, or of the
// type shown everywhere.
platform::Value firstOffer() {
  const platform::List offers = GameActivity::shared()->getActivityByType(GameActivity::kOfferType);
  return offers.empty() ? platform::Value() : offers.front();
}

bool hasNoCommand(const platform::Value& record) {
  return ActivityViewerContent::getFunctionType(record).empty();
}

}  // namespace

std::optional<std::string> AlertActivity::getBackgroundPath() const {
  if (VxFileUtils::hasFilePathByTarget(kBackgroundImage)) return std::string(kBackgroundImage);
  return WindowComponent::getBackgroundPath();
}

void AlertActivity::onEnter() {
  // The close button lies over the banner's upper-right corner on small
  // screens: it is asked before the banner's picture, so it only closes.
  setClosePy(ActivityViewerContent::kPicturePriority - 1);
  WindowComponent::onEnter();
  // On a phone the frame stands where the HUD's texts at its edges lie
  // wholly under it or clear of it. It stands over the experience bar's
  // figure, which it leaves clear: grown, it grows upward; shrunk, its top
  // stays, over the role head's name.
  const CGSize shown{contentSize().width * scale(), contentSize().height * scale()};
  const gameui::DialogPlace place = gameui::dialogPlace(shown);
  const float bottom = position().y - shown.height / 2;
  const float top = position().y + shown.height / 2;
  setScale(scale() * place.scale);
  const float high = shown.height * place.scale;
  const float y = place.scale < 1 ? top - high / 2 : bottom + high / 2;
  setPosition(CGPoint{place.centre.x, std::min(y, gameui::windowSize().height - high / 2)});
  setTouchPriority(kTouchPriority);
  setTouchEnabled(true);

  if (banner_) {
    banner_->removeFromParentAndCleanup(true);
    banner_ = nullptr;
  }
  activity_ = firstOffer();
  if (!activity_.is_null()) {
    banner_ = ActivityViewerContent::create(activity_);
    if (banner_) {
      banner_->setTarget(this, VX_SEL(AlertActivity::handleCloseWindow));
      // Against the right side, inside the frame's border (which it would
      // cover flush with the window's edge) with the same narrow gap to the
      // frame's gold line as to the background's column on its left,
      // raised from the middle.
      const CGSize window = contentSize();
      const float w = banner_->contentSize().width;
      const bool pad = gameui::onPad();
      const float border = pad ? 19.0f : 9.5f;
      banner_->setAnchorPoint(CGPoint{0.5f, 0.5f});
      banner_->setPosition(CGPoint{window.width - border - w / 2, window.height / 2 + (pad ? 25.0f : 12.5f)});
      addChild(banner_, kBannerZ);
    }
  }

  if (GameLayer* map = GameLayer::shared()) {
    map->setTouchEnabled(false);
    mapTouchesStopped_ = true;
  }
}

void AlertActivity::onExit() {
  if (mapTouchesStopped_) {
    mapTouchesStopped_ = false;
    if (GameLayer* map = GameLayer::shared()) map->setTouchEnabled(true);
  }
  WindowComponent::onExit();
}

bool AlertActivity::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return visible(); }

void AlertActivity::vxTouchEnded(VxTouch* /*touch*/, VxEvent* /*event*/) { closeWindowAndOpenWindow(); }

void AlertActivity::handleCloseWindow() {
  // Closing may release this window: keep it for the rest of the call.
  const Ref<AlertActivity> self(this);
  const bool toShop = !activity_.is_null() && hasNoCommand(activity_);
  closeWindow();
  if (toShop) gameui::Window::shared()->showWindow(kShopWindowType);
}

void AlertActivity::closeWindowAndOpenWindow() {
  const Ref<AlertActivity> self(this);
  closeWindow();
  gameui::Window::shared()->showWindow(kShopWindowType);
}
