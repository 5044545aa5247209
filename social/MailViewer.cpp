#include "social/MailViewer.h"

#include <algorithm>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelFX.h"
#include "social/GameMail.h"
#include "ui/StretchingImg.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"

namespace {

std::int64_t& mailViewerMailId() {
  static std::int64_t id = 0;
  return id;
}

}  // namespace

void MailViewer::show(std::int64_t mailId) {
  mailViewerMailId() = mailId;
  if (gameui::Window* host = gameui::Window::shared()) host->showWindow(kWindowType);
}

std::int64_t MailViewer::mailId() { return mailViewerMailId(); }

void MailViewer::onEnter() {
  VxLayer::onEnter();
  build();
}

void MailViewer::onExit() {
  mailViewerMailId() = 0;
  VxLayer::onExit();
}

void MailViewer::build() {
  for (Ref<VxNode> old : {Ref<VxNode>(panel_), Ref<VxNode>(scroll_)}) {
    if (old) old->removeFromParentAndCleanup(true);
  }
  shown_ = mailViewerMailId();
  const platform::Value mail = GameMail::shared()->getMailById(shown_);
  const bool pad = gameui::onPad();
  const CGSize screen = gameui::windowSize();

  panel_ = VxSprite::spriteWithFile(kPanelImage);
  if (!panel_) panel_ = VxSprite::node();
  panel_->setPosition(CGPoint{screen.width / 2, screen.height * 0.55f});
  addChild(panel_);
  const CGSize p = panel_->contentSize();

  if (Ref<VxSprite> caption = VxSprite::spriteWithFile(kTitleImage)) {
    caption->setPosition(CGPoint{p.width / 2, p.height - 10});
    panel_->addChild(caption, 2);
  }
  const float border = pad ? 8 : 4;
  if (Ref<VxSprite> frame =
          StretchingImg::stretchingImg(kFrameImage, static_cast<int>(p.width - (pad ? 55 : 27.5f)),
                                       static_cast<int>(p.height - (pad ? 65 : 32.5f)),
                                       static_cast<int>(border), static_cast<int>(border))) {
    frame->setAnchorPoint(CGPoint{0.5f, 1});
    frame->setPosition(CGPoint{p.width / 2, p.height - (pad ? 48 : 24)});
    panel_->addChild(frame);
  }
  if (Ref<VxSprite> divider = VxSprite::spriteWithFile(kDividerImage)) {
    divider->setAnchorPoint(CGPoint{0.5f, 0.5f});
    divider->setScaleX(0.6f);
    divider->setPosition(CGPoint{p.width / 2, pad ? 70.0f : 43.0f});
    panel_->addChild(divider, 1);
  }
  ok_ = VxSimpleButton::spriteWithFile(kOkImage, kOkPressedImage, this, VX_SEL(MailViewer::doPass));
  if (ok_) {
    if (!pad) ok_->setScale(1.3f);
    ok_->setPosition(CGPoint{p.width / 2, pad ? 42.0f : 26.0f});
    panel_->addChild(ok_, 2);
  }
  title_ = VxLabelFX::labelWithString(platform::stringValue(platform::get(mail, "title")), CGSize{0, 0}, 1,
                                      kFont, 28, CGSize{-1.5f, -1.5f}, 1.0f);
  if (title_) {
    title_->setAnchorPoint(CGPoint{0.5f, 1});
    title_->setPosition(CGPoint{p.width / 2, p.height - (pad ? 60 : 30)});
    panel_->addChild(title_, 2);
  }

  // The text in a view that scrolls it. The markup's view width is given in
  // pad points (a phone's renderer halves it); the view is as wide as the
  // text comes out.
  const float markupWidth = pad ? p.width - 70 : (p.width - 35) * 2;
  const float width = pad ? markupWidth : markupWidth / 2;
  const float view = std::max(1.0f, p.height - (pad ? 180 : 97));
  Ref<gameui::StringSprite> text;
  const platform::Value& content = platform::get(mail, "content");
  if (content.is_string() && !content.get_string().empty()) {
    text = gameui::StringSprite::create(platform::stringValue(content), std::string(kFont),
                                        std::string("#FFFFFF"), CGSize{markupWidth, 0}, 24, 26, true);
  }
  const float height = std::max(text ? text->contentSize().height : 0.0f, view);
  Ref<VxLayerColor> layer = VxLayerColor::layerWithColor(_vxColor4B{0, 0, 0, 0}, width, height);
  if (!layer) return;
  if (text) {
    text->setAnchorPoint(CGPoint{0, 1});
    text->setPosition(CGPoint{0, height});
    layer->addChild(text);
  }
  scroll_ = VxPanel::panelWithContent(layer, CGPoint{0, 0}, CGSize{width, view});
  if (!scroll_) return;
  scroll_->setAnchorPoint(CGPoint{0.5f, 1});
  scroll_->setPosition(pad ? CGPoint{screen.width / 2 - width / 2, screen.height * 0.35f + 10}
                           : CGPoint{screen.width / 2 - width / 2, screen.height * 0.3f + 15});
  addChild(scroll_, 1);
  scroll_->updateContentToTop();
}

void MailViewer::doPass(platform::Object* /*sender*/) {
  if (shown_ != 0) {
    if (GameMail* store = GameMail::existing()) store->removeMailById(shown_);
  }
  if (gameui::Window* host = gameui::Window::existing()) host->removeWindow(kWindowType);
}
