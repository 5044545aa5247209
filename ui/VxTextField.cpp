#include "ui/VxTextField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/VxDirector.h"
#include "engine/core/VxScene.h"
#include "ui/textEditing.h"

namespace {

constexpr _vxColor4B kFieldColour{255, 255, 255, 255};
constexpr _vxColor4B kBorderColour{120, 120, 120, 255};
constexpr _vxColor3B kTextColour{0, 0, 0};
constexpr _vxColor3B kMarkedColour{70, 70, 160};
constexpr float kInset = 4;

// The field's inside, between the insets: its text is clipped there.
class FieldClip : public gameui::textediting::BoxClip {};

}  // namespace

Ref<VxTextField> VxTextField::fieldWithFrame(const CGRect& frame) {
  auto field = makeNode<VxTextField>();
  if (field) field->setFrame(frame);
  return field;
}

bool VxTextField::init() {
  if (!VxLayerColor::initWithColor(kFieldColour)) return false;
  setIgnoreAnchorPointForPosition(false);
  setAnchorPoint(CGPoint{0, 1});
  border_ = VxLayerColor::layerWithColor(kBorderColour);
  addChild(border_, -1);
  clip_ = makeNode<FieldClip>();
  addChild(clip_, 1);
  label_ = VxLabelTTF::labelWithString("", fontName_, fontSize_);
  label_->setAnchorPoint(CGPoint{0, 0.5f});
  label_->setColor(kTextColour);
  clip_->addChild(label_);
  caret_ = VxLayerColor::layerWithColor(_vxColor4B{30, 90, 220, 255});
  caret_->setVisible(false);
  addChild(caret_, 2);
  return true;
}

void VxTextField::setFrame(const CGRect& frame) {
  frame_ = frame;
  layout();
}

void VxTextField::setText(const std::string& text) {
  text_ = text;
  refreshLabel();
}

void VxTextField::setFont(const std::string& fontName, float fontSize) {
  fontName_ = fontName;
  fontSize_ = fontSize;
  if (label_) {
    label_->setFontName(fontName);
    label_->setFontSize(fontSize);
  }
  refreshLabel();
}

void VxTextField::setBorderStyle(BorderStyle style) {
  borderStyle_ = style;
  layout();
}

VxTextFieldDelegate* VxTextField::delegate() const {
  return dynamic_cast<VxTextFieldDelegate*>(delegate_.lock().get());
}

void VxTextField::setDelegate(platform::Object* delegate) { delegate_ = delegate; }

void VxTextField::layout() {
  // The frame's top-left corner in view points becomes the node's position
  // in GL points (anchor at the top-left).
  const CGSize win = VxDirector::sharedDirector()->winSize();
  setContentSize(frame_.size);
  setPosition(CGPoint{frame_.origin.x, win.height - frame_.origin.y});
  if (border_) {
    const bool bordered = borderStyle_ == BorderStyle::RoundedRect;
    border_->setVisible(bordered);
    border_->setContentSize(CGSize{frame_.size.width + 2, frame_.size.height + 2});
    border_->setPosition(CGPoint{-1, -1});
  }
  refreshLabel();
}

void VxTextField::refreshLabel() {
  if (!label_ || !clip_) return;
  const std::string shown = text_ + marked_;
  label_->setString(shown);
  // A label keeps its last picture when it cannot draw a text (an empty one):
  // a cleared field shows no label at all.
  label_->setVisible(!shown.empty());
  label_->setColor(marked_.empty() ? kTextColour : kMarkedColour);
  // The text is drawn inside the insets; when it is wider than that, it
  // scrolls left so that its end, where the caret stands, stays in sight.
  const float inside = std::max(frame_.size.width - 2 * kInset, 0.0f);
  const float textWidth = shown.empty() ? 0 : label_->contentSize().width;
  const float caretRoom = 3;
  const float scroll = std::max(textWidth + caretRoom - inside, 0.0f);
  clip_->setContentSize(CGSize{inside, frame_.size.height});
  clip_->setPosition(CGPoint{kInset, 0});
  label_->setPosition(CGPoint{-scroll, frame_.size.height / 2});
  if (caret_) {
    const float x = std::min(kInset + textWidth - scroll + 1, frame_.size.width - 2);
    caret_->setContentSize(CGSize{2, std::max(frame_.size.height - 6, 1.0f)});
    caret_->setPosition(CGPoint{x, 3});
    caret_->setVisible(editing_);
  }
}

VxGLView* VxTextField::glView() { return VxDirector::sharedDirector()->view(); }

bool VxTextField::addToView() {
  VxScene* scene = VxDirector::sharedDirector()->runningScene();
  if (!scene) return false;
  if (parent()) return true;
  layout();
  scene->addChild(this, kViewZ);
  return true;
}

void VxTextField::removeFromSuperview() {
  Ref<VxTextField> keep(this);
  if (editing_) {
    editing_ = false;
    if (VxGLView* view = glView()) view->resignTextResponder(this);
  }
  if (parent()) removeFromParentAndCleanup(true);
}

bool VxTextField::becomeFirstResponder() {
  VxGLView* view = glView();
  if (!view || !parent()) return false;
  view->setTextResponder(this);
  editing_ = true;
  refreshLabel();
  return true;
}

bool VxTextField::resignFirstResponder() {
  if (!editing_) return true;
  Ref<VxTextField> keep(this);
  if (VxTextFieldDelegate* target = delegate(); target && !target->textFieldShouldEndEditing(this))
    return false;
  editing_ = false;
  marked_.clear();
  if (VxGLView* view = glView()) view->resignTextResponder(this);
  refreshLabel();
  if (VxTextFieldDelegate* target = delegate()) target->textFieldDidEndEditing(this);
  return true;
}

bool VxTextField::isFirstResponder() const { return editing_; }

void VxTextField::replace(NSRange range, const std::string& replacement) {
  if (range.location > text_.size()) return;
  range.length = std::min(range.length, text_.size() - range.location);
  if (VxTextFieldDelegate* target = delegate(); target && !target->textField(this, range, replacement))
    return;
  text_.replace(range.location, range.length, replacement);
  refreshLabel();
}

void VxTextField::textInput(const platform::TextInputEvent& event) {
  if (!editing_) return;
  Ref<VxTextField> keep(this);
  switch (event.kind) {
    case platform::TextInputEvent::Kind::Insert:
      marked_.clear();
      replace(NSRange{text_.size(), 0}, event.text);
      refreshLabel();
      break;
    case platform::TextInputEvent::Kind::Editing:
      marked_ = event.text;
      refreshLabel();
      break;
    case platform::TextInputEvent::Kind::Backspace: {
      if (!marked_.empty() || text_.empty()) break;
      const std::size_t start = gameui::textediting::lastCharacterStart(text_);
      replace(NSRange{start, text_.size() - start}, std::string());
      break;
    }
    case platform::TextInputEvent::Kind::Return:
      if (VxTextFieldDelegate* target = delegate()) target->textFieldShouldReturn(this);
      break;
  }
}

void VxTextField::onExit() {
  if (editing_) {
    editing_ = false;
    if (VxGLView* view = glView()) view->resignTextResponder(this);
  }
  VxLayerColor::onExit();
}
