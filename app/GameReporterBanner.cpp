/*
 * Builds the small banner strip, places it near the top of the window and turns a touch on it into
 * a call of its action. bannerFor makes and initialises it; afterwards the touch dispatcher drives
 * it, and a touch claimed at its start has its end tested against the same rectangle.
 */
#include "app/GameReporterBanner.h"

#include "engine/core/VxTouchDispatcher.h"
#include "ui/StretchingImg.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

constexpr const char* kPlate = "images/ui/report/pane.png";

}  // namespace

Ref<GameReporterBanner> GameReporterBanner::bannerFor(CGSize winSize, bool pad) {
  auto banner = make<GameReporterBanner>();
  if (!banner || !banner->initFor(winSize, pad)) return nullptr;
  return banner;
}

bool GameReporterBanner::initFor(CGSize winSize, bool pad) {
  const float width = pad ? 360 : 220;
  const float height = pad ? 44 : 32;
  // The layer itself is clear: the plate is the ticket screens' dark pane
  // with its gold hairline.
  if (!initWithColor(_vxColor4B{20, 24, 36, 0}, width, height)) return false;
  // The position is the lower-left corner. In a 480 x 320 window without pad, x = (480 - 220) / 2
  // = 130 and y = 320 - 32 - 40 = 248.
  setPosition(CGPoint{(winSize.width - width) / 2, winSize.height - height - (pad ? 70 : 40)});
  if (Ref<VxSprite> plate = StretchingImg::stretchingImg(
          kPlate, static_cast<int>(width), static_cast<int>(height), pad ? 16 : 8, pad ? 16 : 8)) {
    plate->setAnchorPoint(CGPoint{0, 0});
    addChild(plate, -1);
  } else {
    // Without the plate picture the clear layer would be invisible, so its own dark colour is made
    // nearly opaque.
    setOpacity(220);
  }
  label_ = VxLabelTTF::labelWithString(gameui::localizedText("reporter_in"), "Helvetica-Bold", pad ? 20 : 12);
  if (label_) {
    label_->setColor(_vxColor3B{255, 220, 90});
    label_->setPosition(CGPoint{width / 2, height / 2});
    addChild(label_);
  }
  setTouchEnabled(true);
  return true;
}

CGPoint GameReporterBanner::tapPoint() const {
  const CGPoint at = position();
  return CGPoint{at.x + contentSize().width / 2, at.y + contentSize().height / 2};
}

void GameReporterBanner::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* dispatcher = gameui::touchDispatcher()) dispatcher->addTargetedDelegate(this, kPriority, true);
}

bool GameReporterBanner::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  if (!visible()) return false;
  const CGPoint local = convertTouchToNodeSpace(touch);
  return local.x >= 0 && local.y >= 0 && local.x < contentSize().width && local.y < contentSize().height;
}

void GameReporterBanner::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  const CGPoint local = convertTouchToNodeSpace(touch);
  // A finger that slid off before lifting cancels the tap.
  if (local.x < 0 || local.y < 0 || local.x >= contentSize().width || local.y >= contentSize().height) return;
  // The action may take the banner away.
  Ref<GameReporterBanner> keep(this);
  if (action_) action_();
}
