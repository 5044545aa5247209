#include "social/MailViewer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/VxRGBAProtocol.h"
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelFX.h"
#include "social/GameMail.h"
#include "ui/RichTextLayout.h"
#include "ui/ScreenCover.h"
#include "ui/StretchingImg.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

std::int64_t& mailViewerMailId() {
  static std::int64_t id = 0;
  return id;
}

// How far below the text's top each of its lines ends, from the first line
// down: the bottoms of the glyphs laid out on it.
std::vector<float> lineDepths(const gameui::StringSprite& text) {
  const gameui::RichTextLayout& layout = text.layout();
  std::vector<float> bottoms;
  for (const gameui::GlyphPlacement& glyph : layout.glyphs) bottoms.push_back(glyph.position.y);
  std::sort(bottoms.begin(), bottoms.end(), std::greater<>());
  bottoms.erase(std::unique(bottoms.begin(), bottoms.end(), [](float a, float b) { return a - b < 0.5f; }),
                bottoms.end());
  std::vector<float> depths;
  for (float bottom : bottoms) depths.push_back(static_cast<float>(text.textureHeight()) - bottom);
  return depths;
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
  // On a phone the panel is a little smaller and stands in the middle, so
  // that it leaves the HUD's money plate above it and the chat lines and
  // bottom buttons below it as they are.
  if (!pad) panel_->setScale(kPhoneScale);
  panel_->setPosition(pad ? CGPoint{screen.width / 2, screen.height * 0.55f}
                          : CGPoint{screen.width / 2, screen.height / 2});
  addChild(panel_);
  panel_->addChild(gameui::HudShade::node());
  const CGSize p = panel_->contentSize();

  if (Ref<VxSprite> caption = VxSprite::spriteWithFile(kTitleImage)) {
    caption->setPosition(CGPoint{p.width / 2, p.height - 10});
    panel_->addChild(caption, 2);
  }
  const float border = pad ? 8 : 4;
  frame_ = StretchingImg::stretchingImg(kFrameImage, static_cast<int>(p.width - (pad ? 55 : 27.5f)),
                                        static_cast<int>(p.height - (pad ? 65 : 32.5f)),
                                        static_cast<int>(border), static_cast<int>(border));
  if (frame_) {
    frame_->setAnchorPoint(CGPoint{0.5f, 1});
    frame_->setPosition(CGPoint{p.width / 2, p.height - (pad ? 48 : 24)});
    panel_->addChild(frame_);
  }
  Ref<VxSprite> divider = VxSprite::spriteWithFile(kDividerImage);
  if (divider) {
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
  const float titleTop = p.height - (pad ? 60 : 30);
  if (title_) {
    title_->setAnchorPoint(CGPoint{0.5f, 1});
    title_->setPosition(CGPoint{p.width / 2, titleTop});
    panel_->addChild(title_, 2);
  }

  // The text's view, in the panel's own points: across the frame, from
  // under the title down to the divider over OK.
  const float viewWidth = p.width - (pad ? 70 : 35);
  const float titleBottom =
      title_ && !title_->string().empty() ? title_->boundingBox().origin.y : titleTop - (pad ? 34 : 17);
  const float high = titleBottom - (pad ? 8 : 4);
  float low = pad ? 70.0f + 8 : 43.0f + 4;
  if (divider) low = std::max(low, divider->boundingBox().origin.y + divider->boundingBox().size.height + 2);
  // Its left edge keeps the letters kTextMargin screen points off the
  // frame's inner line (drawn 4 of its picture's 32 texels in: 4 points on
  // the pad, 2 on a phone, in the panel's points).
  float viewLeft = p.width / 2 - viewWidth / 2;
  if (frame_) {
    const float line = frame_->boundingBox().origin.x + (pad ? 4.0f : 2.0f) * frame_->scaleX();
    viewLeft = std::max(viewLeft, line + kTextMargin / panel_->scaleX());
  }
  // ...and on the screen, where the view is placed (the view itself is not
  // scaled: a drag moves the text with the finger).
  const CGPoint viewLow = panel_->convertToWorldSpace(CGPoint{viewLeft, low});
  const CGPoint viewHigh = panel_->convertToWorldSpace(CGPoint{p.width / 2 + viewWidth / 2, high});
  const float width = std::max(1.0f, std::floor(viewHigh.x - std::ceil(viewLow.x)));
  float view = std::max(1.0f, std::floor(viewHigh.y - viewLow.y));

  // The text wraps short of the view's right edge, where the scroll bar
  // runs. The markup's width is given in pad points (a phone's renderer
  // halves it). A reader without its mail says so.
  const float gutter = pad ? 12 : 6;
  const float markupWidth = (width - gutter) * (pad ? 1 : 2);
  const platform::Value& content = platform::get(mail, "content");
  std::string body;
  if (mail.is_null()) {
    body = gameui::markupEscape(gameui::localizedText(kNoMailKey));
  } else if (content.is_string()) {
    body = content.get_string();
  }
  Ref<gameui::StringSprite> text;
  if (!body.empty()) {
    text = gameui::StringSprite::create(body, std::string(kFont), std::string("#FFFFFF"),
                                        CGSize{markupWidth, 0}, 24, 26, true);
  }
  // A text longer than the view shows whole lines only: the view ends under
  // the last line that fits, never across one.
  const float textHeight = text ? text->contentSize().height : 0.0f;
  if (text && textHeight > view) {
    float fits = 0;
    for (float depth : lineDepths(*text)) {
      if (depth <= view) fits = depth;
    }
    if (fits > 0) view = std::ceil(fits);
  }
  const float height = std::max(textHeight, view);
  Ref<VxLayerColor> layer = VxLayerColor::layerWithColor(_vxColor4B{0, 0, 0, 0}, width, height);
  if (!layer) return;
  if (text) {
    text->setAnchorPoint(CGPoint{0, 1});
    text->setPosition(CGPoint{mail.is_null() ? (width - text->contentSize().width) / 2 : 0, height});
    layer->addChild(text);
  }
  scroll_ = VxPanel::panelWithContent(layer, CGPoint{0, 0}, CGSize{width, view});
  if (!scroll_) return;
  scroll_->setAnchorPoint(CGPoint{0.5f, 1});
  scroll_->setPosition(CGPoint{std::ceil(viewLow.x), std::round(viewHigh.y - view)});
  addChild(scroll_, 1);
  scroll_->updateContentToTop();
  // More text than the view holds: its bar stays on the view's edge (a
  // drag fades it in and out as on every list) and tells that the text goes
  // on.
  if (textHeight > view) {
    scroll_->showScrollBar(VxPanel::kScrollBarImage);
    if (VxNode* bar = scroll_->scrollbar()) {
      bar->stopAllActions();
      if (auto* rgba = dynamic_cast<VxRGBAProtocol*>(bar)) rgba->setOpacity(255);
    }
  }
}

void MailViewer::doPass(platform::Object* /*sender*/) {
  if (shown_ != 0) {
    if (GameMail* store = GameMail::existing()) store->removeMailById(shown_);
  }
  if (gameui::Window* host = gameui::Window::existing()) host->removeWindow(kWindowType);
}
