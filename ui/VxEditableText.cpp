/*
 * Does the part of text editing that needs no knowledge of the subclass: it keeps the text, joins
 * the scene and turns keyboard events into edits. Typed text and backspace become a range and a
 * replacement handed to replace(), while composing text waits in marked_. Input and outside
 * touches count only while editing_ is set.
 */
#include "ui/VxEditableText.h"

#include <algorithm>
#include <utility>

#include "engine/core/VxDirector.h"
#include "engine/core/VxScene.h"
#include "ui/textEditing.h"

void VxEditableText::setText(const std::string& text) {
  text_ = text;
  refreshLabel();
}

void VxEditableText::setFont(const std::string& fontName, float fontSize) {
  fontName_ = fontName;
  fontSize_ = fontSize;
  if (label_) {
    label_->setFontName(fontName);
    label_->setFontSize(fontSize);
  }
  refreshLabel();
}

bool VxEditableText::addToView() {
  VxScene* scene = VxDirector::sharedDirector()->runningScene();
  if (!scene) return false;
  if (parent()) return true;
  layout();
  scene->addChild(this, kViewZ);
  return true;
}

bool VxEditableText::containsPoint(CGPoint glPoint) const {
  const CGPoint local = const_cast<VxEditableText*>(this)->convertToNodeSpace(glPoint);
  return local.x >= 0 && local.y >= 0 && local.x <= contentSize().width && local.y <= contentSize().height;
}

void VxEditableText::textInput(const platform::TextInputEvent& event) {
  if (!editing_) return;
  Ref<VxEditableText> keep(this);
  switch (event.kind) {
    case platform::TextInputEvent::Kind::Insert:
      // Committed text takes the place of the composing text and goes in at the end, whatever its
      // kind.
      marked_.clear();
      replace(NSRange{text_.size(), 0}, event.text);
      refreshLabel();
      break;
    case platform::TextInputEvent::Kind::Editing:
      marked_ = event.text;
      refreshLabel();
      break;
    case platform::TextInputEvent::Kind::Backspace: {
      // While text is being composed, backspace leaves the committed text alone.
      if (!marked_.empty() || text_.empty()) break;
      const std::size_t start = gameui::textediting::lastCharacterStart(text_);
      replace(NSRange{start, text_.size() - start}, std::string());
      break;
    }
    case platform::TextInputEvent::Kind::Return:
      returnKey();
      break;
  }
}

void VxEditableText::touchBeganAt(CGPoint glPoint) {
  if (!editing_ || containsPoint(glPoint)) return;
  Ref<VxEditableText> keep(this);
  endEditingElsewhere();
}

void VxEditableText::addClipAndCaret(Ref<VxNode> clip, CGPoint labelAnchor, _vxColor3B textColour) {
  clip_ = std::move(clip);
  addChild(clip_, 1);
  label_ = VxLabelTTF::labelWithString("", fontName_, fontSize_);
  label_->setAnchorPoint(labelAnchor);
  label_->setColor(textColour);
  clip_->addChild(label_);
  caret_ = VxLayerColor::layerWithColor(_vxColor4B{30, 90, 220, 255});
  caret_->setVisible(false);
  addChild(caret_, 2);
}

void VxEditableText::placeAtFrame() {
  const CGSize win = VxDirector::sharedDirector()->winSize();
  setContentSize(frame_.size);
  // View points count down from the top and GL points up from the bottom: in a window 320 high, a
  // frame at y 50 is placed at 270.
  setPosition(CGPoint{frame_.origin.x, win.height - frame_.origin.y});
}

bool VxEditableText::clampRange(NSRange& range) const {
  // A location equal to the size is valid, as it means the end of the text. For a text of 5 bytes,
  // {3, 10} becomes {3, 2}.
  if (range.location > text_.size()) return false;
  range.length = std::min(range.length, text_.size() - range.location);
  return true;
}

void VxEditableText::dropKeyboard() {
  if (!editing_) return;
  // Cleared before the view is called, so a call back from it finds the edit already over.
  editing_ = false;
  if (VxGLView* view = glView()) view->resignTextResponder(this);
}

VxGLView* VxEditableText::glView() { return VxDirector::sharedDirector()->view(); }
