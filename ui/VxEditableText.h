#pragma once
// What the toolkit's one-line field (VxTextField) and multi-line view
// (VxTextView) share: a frame in view points with the origin at the top-left
// corner, as a platform view's is; the text, the text an input method is
// composing and the font; the node that clips the label to the inside and
// the caret; joining the running scene "as a view" above everything else;
// the typed text from the GL view while it is the text responder; and the
// end of an edit when a touch begins outside it (as a tap elsewhere on the
// screen ends it), told before any touch handler sees that touch, so that a
// button tapped while it edits acts on what it shows.
//
// Ranges count UTF-8 bytes. The delegate is not held: it is referred to
// weakly and checked before every call by the subclass that knows its type.

#include <cstddef>
#include <string>

#include "engine/core/VxGLView.h"
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "platform/foundation/WeakRef.h"

// A range of the text, in UTF-8 bytes.
struct NSRange {
  std::size_t location = 0;
  std::size_t length = 0;
};

class VxEditableText : public VxLayerColor, public VxTextResponder {
 public:
  // z of a field or view on the running scene: the highest, above the window
  // host and the alerts, as a view of the platform's own over the game's.
  static constexpr int kViewZ = 2147483647;

  const CGRect& frame() const { return frame_; }
  const std::string& text() const { return text_; }
  void setText(const std::string& text);
  // The text an input method is composing (not yet part of the text).
  const std::string& markedText() const { return marked_; }
  const std::string& fontName() const { return fontName_; }
  float fontSize() const { return fontSize_; }
  void setFont(const std::string& fontName, float fontSize);
  bool isHidden() const { return !visible(); }
  void setHidden(bool hidden) { setVisible(!hidden); }

  // A platform::Object that is the subclass's delegate; not retained.
  void setDelegate(platform::Object* delegate) { delegate_ = delegate; }

  // Joins the running scene (the "view") at kViewZ; false without one.
  bool addToView();
  bool isFirstResponder() const { return editing_; }
  // Whether a GL point lies inside it.
  bool containsPoint(CGPoint glPoint) const;

  // VxTextResponder: committed text, the composing text and backspace; the
  // return key is the subclass's.
  void textInput(const platform::TextInputEvent& event) override;
  // A touch beginning outside while it edits ends the edit.
  void touchBeganAt(CGPoint glPoint) override;

  // The label showing the text, for tests and layout.
  VxLabelTTF* label() const { return label_.get(); }

 protected:
  VxEditableText() = default;

  // Adds `clip` (a node clipping its children to its box) holding the label
  // (anchored at `labelAnchor`, in the colour given) and the hidden caret
  // above it.
  void addClipAndCaret(Ref<VxNode> clip, CGPoint labelAnchor, _vxColor3B textColour);
  // Sizes it to the frame and places the frame's top-left corner, view
  // points, as its position in GL points (its anchor at the top-left).
  void placeAtFrame();
  // Places it at the frame and lays its nodes out.
  virtual void layout() = 0;
  // Offers the change to the delegate and applies it when agreed.
  virtual void replace(NSRange range, const std::string& replacement) = 0;
  virtual void returnKey() = 0;
  // Ends the edit for a touch elsewhere, telling the delegate.
  virtual void endEditingElsewhere() = 0;
  virtual void refreshLabel() = 0;
  // Clamps the range to the text; false when it starts past the end.
  bool clampRange(NSRange& range) const;
  // Gives the keyboard up without telling anyone.
  void dropKeyboard();
  static VxGLView* glView();

  CGRect frame_{};
  std::string text_;
  std::string marked_;
  std::string fontName_ = "Verdana-Bold";
  float fontSize_ = 16;
  platform::WeakRef<platform::Object> delegate_;
  Ref<VxNode> clip_;  // clips the label to the inside
  Ref<VxLabelTTF> label_;
  Ref<VxLayerColor> caret_;
  bool editing_ = false;
};
