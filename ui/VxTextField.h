#pragma once
// A one-line editable text field drawn with engine nodes over the platform's
// text input: a white rounded box (the border style the game uses) with the
// text in it and a caret while it edits. Its frame is given in view points
// with the origin at the top-left corner, as a platform view's is; it is
// "added to the view" by joining the running scene above everything else.
//
// While it is the first responder the GL view hands it the typed text
// (VxGLView::textInput, the same road the touches take from the platform):
// committed text and backspace are offered to the delegate first
// (`textField:shouldChangeCharactersInRange:replacementString:`), the return
// key asks `textFieldShouldReturn:`. The text is clipped to the field; a text
// wider than the field scrolls so that its end, where the caret is, shows. Resigning asks
// `textFieldShouldEndEditing:` and then tells `textFieldDidEndEditing:`.
// Ranges count UTF-8 bytes. The delegate is not held: it is referred to
// weakly and checked before every call.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/VxGLView.h"
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "platform/foundation/WeakRef.h"

class VxTextField;

// A range of the text, in UTF-8 bytes.
struct NSRange {
  std::size_t location = 0;
  std::size_t length = 0;
};

class VxTextFieldDelegate {
 public:
  virtual ~VxTextFieldDelegate() = default;
  // textField:shouldChangeCharactersInRange:replacementString:
  virtual bool textField(VxTextField* /*field*/, NSRange /*range*/, const std::string& /*replacement*/) {
    return true;
  }
  virtual bool textFieldShouldReturn(VxTextField* /*field*/) { return true; }
  virtual bool textFieldShouldEndEditing(VxTextField* /*field*/) { return true; }
  virtual void textFieldDidEndEditing(VxTextField* /*field*/) {}
};

class VxTextField : public VxLayerColor, public VxTextResponder {
 public:
  enum class BorderStyle { None, RoundedRect };
  enum class ReturnKeyType { Default, Done };
  // z of a field on the running scene: the highest, above the window host
  // and the alerts, as a field of the platform's own over the game's view.
  static constexpr int kViewZ = 2147483647;

  VxTextField() = default;

  // A field with that frame (view points, origin top-left), empty, font
  // "Verdana-Bold" 16, rounded-rectangle border.
  static Ref<VxTextField> fieldWithFrame(const CGRect& frame);

  bool init() override;

  const CGRect& frame() const { return frame_; }
  void setFrame(const CGRect& frame);
  const std::string& text() const { return text_; }
  void setText(const std::string& text);
  // The text an input method is composing (not yet part of the text).
  const std::string& markedText() const { return marked_; }
  const std::string& fontName() const { return fontName_; }
  float fontSize() const { return fontSize_; }
  void setFont(const std::string& fontName, float fontSize);
  BorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(BorderStyle style);
  ReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
  bool isHidden() const { return !visible(); }
  void setHidden(bool hidden) { setVisible(!hidden); }

  VxTextFieldDelegate* delegate() const;
  // A platform::Object that is a VxTextFieldDelegate; not retained.
  void setDelegate(platform::Object* delegate);

  // Joins the running scene (the "view") at kViewZ; false without one.
  bool addToView();
  // Resigns when it edits, then leaves the scene.
  void removeFromSuperview();

  // Takes the keyboard: the GL view's text responder, text input on. False
  // without a view or outside the scene.
  bool becomeFirstResponder();
  // Asks the delegate (textFieldShouldEndEditing:); when it agrees, gives the
  // keyboard up and tells it (textFieldDidEndEditing:). True when the field
  // no longer edits.
  bool resignFirstResponder();
  bool isFirstResponder() const;

  // VxTextResponder.
  void textInput(const platform::TextInputEvent& event) override;

  // Leaving the scene gives the keyboard up (without asking).
  void onExit() override;

  // The label showing the text, for tests and layout.
  VxLabelTTF* label() const { return label_.get(); }

 private:
  void layout();
  void refreshLabel();
  // Offers the change to the delegate and applies it when agreed.
  void replace(NSRange range, const std::string& replacement);
  static VxGLView* glView();

  CGRect frame_{};
  std::string text_;
  std::string marked_;
  std::string fontName_ = "Verdana-Bold";
  float fontSize_ = 16;
  BorderStyle borderStyle_ = BorderStyle::RoundedRect;
  ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
  platform::WeakRef<platform::Object> delegate_;
  Ref<VxLayerColor> border_;
  Ref<VxNode> clip_;  // clips the label to the field's inside
  Ref<VxLabelTTF> label_;
  Ref<VxLayerColor> caret_;
  bool editing_ = false;
};
