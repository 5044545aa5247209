/*
 * Shows a single line of committed text plus its marked tail, scrolled so that the end stays in
 * view. Frame and border changes go through layout, which ends in refreshLabel; accepted edits and
 * changes of the editing state call refreshLabel directly. Typed changes arrive in replace and
 * reach text_ only when the delegate, if there is one, agrees. The delegate is looked up afresh
 * for each call, because a callback may have let it go.
 */
#include "ui/VxTextField.h"

#include <algorithm>
#include <cmath>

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
  // The anchor is the top-left corner, the same corner the frame's origin names.
  setAnchorPoint(CGPoint{0, 1});
  border_ = VxLayerColor::layerWithColor(kBorderColour);
  addChild(border_, -1);
  addClipAndCaret(makeNode<FieldClip>(), CGPoint{0, 0.5f}, kTextColour);
  return true;
}

void VxTextField::setFrame(const CGRect& frame) {
  frame_ = frame;
  layout();
}

void VxTextField::setBorderStyle(BorderStyle style) {
  borderStyle_ = style;
  layout();
}

VxTextFieldDelegate* VxTextField::delegate() const {
  // Null when the target is gone or is not a VxTextFieldDelegate, so callers test the result. The
  // pointer does not keep the target alive: use it at once and do not store it.
  return dynamic_cast<VxTextFieldDelegate*>(delegate_.lock().get());
}

void VxTextField::layout() {
  placeAtFrame();
  if (border_) {
    const bool bordered = borderStyle_ == BorderStyle::RoundedRect;
    border_->setVisible(bordered);
    // One point larger on each side, so that only a rim shows around the field: a 100 by 30 field
    // gets a 102 by 32 border placed at (-1, -1).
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
  // For a field 100 wide, inside is 92 and textRoom() is 89. A text 120 wide scrolls by 31, so its
  // end lands at 89 within the clip and the caret at 4 + 120 - 31 + 1 = 94, just inside the right
  // inset.
  const float scroll = std::max(textWidth - textRoom(), 0.0f);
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

float VxTextField::textRoom() const {
  const float caretRoom = 3;
  return std::max(frame_.size.width - 2 * kInset - caretRoom, 0.0f);
}

void VxTextField::removeFromSuperview() {
  // Leaving the parent may drop the last other reference; this one keeps the field alive until the
  // method returns.
  Ref<VxTextField> keep(this);
  dropKeyboard();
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

// A refusal returns before any state has changed. Once the delegate agrees, editing_ is cleared
// first, so a nested call made from a later callback returns true at once. Marked text is
// discarded, not committed: with text_ "ab" and marked_ "c" the field goes back to "ab".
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

void VxTextField::endEditingElsewhere() { resignFirstResponder(); }

// Location and length count bytes of text_, and the delegate sees the range after clampRange has
// checked it. An empty replacement deletes: range {1, 1} on "abc" leaves "ac".
void VxTextField::replace(NSRange range, const std::string& replacement) {
  if (!clampRange(range)) return;
  if (VxTextFieldDelegate* target = delegate(); target && !target->textField(this, range, replacement))
    return;
  text_.replace(range.location, range.length, replacement);
  refreshLabel();
}

void VxTextField::returnKey() {
  // The answer is not used: the key itself neither changes the text nor ends the edit, so a
  // delegate that wants that calls resignFirstResponder.
  if (VxTextFieldDelegate* target = delegate()) target->textFieldShouldReturn(this);
}

void VxTextField::onExit() {
  dropKeyboard();
  VxLayerColor::onExit();
}
