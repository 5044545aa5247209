#include "events/SuccessLog.h"

#include "engine/core/VxDirector.h"
#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "events/SuccessComponent.h"
#include "ui/Frame.h"
#include "ui/ScreenCover.h"
#include "ui/VxPanel.h"
#include "ui/Window.h"
#include "ui/emptyListNote.h"
#include "ui/uiDevice.h"

namespace {

std::vector<SuccessLogLine>& keptSuccessLog() {
  static std::vector<SuccessLogLine> lines;
  return lines;
}

// The phone's size, the pad's twice it.
float successLogSize(float phone) { return gameui::onPad() ? 2 * phone : phone; }

}  // namespace

void SuccessLog::addSuccessLog(const std::vector<SuccessLogLine>& lines) { keptSuccessLog() = lines; }

void SuccessLog::freeSuccessLog() { keptSuccessLog().clear(); }

const std::vector<SuccessLogLine>& SuccessLog::keptLines() { return keptSuccessLog(); }

// In the middle of the log's frame across (480 of the phone's points wide).
CGRect SuccessLog::box() {
  return CGRect{{successLogSize((480 - 410) / 2.0f), successLogSize(9.5f)},
                {successLogSize(410), successLogSize(242.5f)}};
}

void SuccessLog::onEnter() {
  VxLayer::onEnter();
  removeAllChildrenWithCleanup(true);
  if (Ref<VxSprite> background = VxSprite::spriteWithFile(kBackgroundImage)) {
    const CGSize size = background->contentSize();
    setContentSize(size);
    const CGSize screen = VxDirector::sharedDirector()->winSize();
    setPosition(CGPoint{(screen.width - size.width) / 2, (screen.height - size.height) / 2});
    background->setPosition(CGPoint{size.width / 2, size.height / 2});
    addChild(background, -1);
    background->addChild(gameui::HudShade::node());
    // On a phone the log fills the view, or all but a strip at each side on
    // the 4-inch one, where the HUD would show cut by its edges: what lies
    // under it hides.
    // The screen's edges the log leaves (a band below it on the 480-point
    // phone, a strip at each side on the 4-inch one) take its rim's colour,
    // not the bare black of the hidden view.
    if (!gameui::onPad() || gameui::coversView(size, screen)) {
      addChild(gameui::ScreenCover::node().get(), -2);
      if (Ref<VxLayerColor> backing = gameui::frameRimBacking(screen)) {
        backing->setPosition(CGPoint{-position().x, -position().y});
        addChild(backing, -2);
      }
    }
  }
  const CGSize size = contentSize();
  if (Ref<VxSprite> title = VxSprite::spriteWithFile(kTitleImage)) {
    title->setPosition(CGPoint{size.width / 2, size.height - successLogSize(4)});
    addChild(title, 1);
  }
  Ref<VxSprite> normalImage = VxSprite::spriteWithFile("images/ui/button/bt_close.png");
  Ref<VxSprite> selected = VxSprite::spriteWithFile("images/ui/button/bt_close.png");
  if (normalImage && selected) {
    // The normal look sits centred in a node 1.1 times its size, so that
    // the pressed look (scaled 1.1) stays in place.
    const CGSize imageSize = normalImage->contentSize();
    Ref<VxNode> normal = VxNode::node();
    normal->setContentSize(CGSize{imageSize.width * 1.1f, imageSize.height * 1.1f});
    normalImage->setAnchorPoint(CGPoint{0, 0});
    normalImage->setPosition(CGPoint{imageSize.width * 0.05f, imageSize.height * 0.05f});
    normal->addChild(normalImage);
    selected->setScale(1.1f);
    Ref<VxMenuItemSprite> close =
        VxMenuItemSprite::itemWithNormalSprite(normal, selected, this, VX_SEL(SuccessLog::closeWindowTapped));
    if (close) {
      close->setPosition(CGPoint{size.width - successLogSize(22), size.height - successLogSize(20)});
      Ref<VxMenu> menu = VxMenu::menuWithItems({close});
      menu->setPosition(CGPoint{0, 0});
      addChild(menu, 1);
    }
  }
  const CGRect area = box();
  if (Ref<gameui::Frame> frame =
          gameui::Frame::layerWithColor(_vxColor4B{0, 0, 0, 180}, area.size.width, area.size.height)) {
    frame->setBoundColor(_vxColor4B{83, 57, 32, 255});
    frame->setPosition(area.origin);
    addChild(frame, 1);
  }
  showLogs();
}

void SuccessLog::onExit() {
  freeSuccessLog();
  VxLayer::onExit();
}

void SuccessLog::showLogs() {
  removeChildByTag(kPanelTag, true);
  removeChildByTag(kEmptyTag, true);
  const std::vector<SuccessLogLine>& lines = keptSuccessLog();
  if (lines.empty()) {
    // Nothing finished yet: the box says so.
    const CGRect area = box();
    if (Ref<VxLabelTTF> none = gameui::emptyListNote("Verdana", successLogSize(12))) {
      none->setPosition(
          CGPoint{area.origin.x + area.size.width / 2, area.origin.y + area.size.height / 2});
      addChild(none, 5, kEmptyTag);
    }
    return;
  }
  Ref<VxLayer> content = VxLayer::node();
  for (const SuccessLogLine& line : lines) {
    if (Ref<SuccessComponent> row = SuccessComponent::create(line)) content->addChild(row);
  }
  successLinearLayout(*content, 10);
  const CGRect area = box();
  Ref<VxPanel> panel = VxPanel::panelWithContent(
      content, CGSize{content->contentSize().width, area.size.height - successLogSize(10)});
  if (!panel) return;
  panel->setPosition(CGPoint{area.origin.x + successLogSize(7), area.origin.y + successLogSize(5)});
  addChild(panel, 5, kPanelTag);
  panel->showScrollBar("images/ui/common/scroll3.png");
  panel->updateContentToTopAndSetAligning(1);
}

void SuccessLog::closeWindowTapped(platform::Object* /*sender*/) {
  if (gameui::Window* host = gameui::Window::shared()) host->removeWindow(kWindowType);
}
