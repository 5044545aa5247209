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
// wider than the field scrolls so that its end, where the caret is, shows.
// Resigning, also when a touch begins outside the field while it edits, asks
// `textFieldShouldEndEditing:` and then tells `textFieldDidEndEditing:`. What
// it shares with VxTextView is in VxEditableText.

#include <string>

#include "ui/VxEditableText.h"

class VxTextField;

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

class VxTextField : public VxEditableText {
 public:
  enum class BorderStyle { None, RoundedRect };
  enum class ReturnKeyType { Default, Done };

  VxTextField() = default;

  // A field with that frame (view points, origin top-left), empty, font
  // "Verdana-Bold" 16, rounded-rectangle border.
  static Ref<VxTextField> fieldWithFrame(const CGRect& frame);

  bool init() override;

  void setFrame(const CGRect& frame);
  BorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(BorderStyle style);
  ReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }

  VxTextFieldDelegate* delegate() const;

  // Resigns when it edits, then leaves the scene.
  void removeFromSuperview();

  // Takes the keyboard: the GL view's text responder, text input on. False
  // without a view or outside the scene.
  bool becomeFirstResponder();
  // Asks the delegate (textFieldShouldEndEditing:); when it agrees, gives the
  // keyboard up and tells it (textFieldDidEndEditing:). True when the field
  // no longer edits.
  bool resignFirstResponder();

  // Leaving the scene gives the keyboard up (without asking).
  void onExit() override;

  // The width, in points, that a text shows in whole, inside the insets and
  // with room left for the caret; a wider text scrolls.
  float textRoom() const;

 private:
  void layout() override;
  void refreshLabel() override;
  void replace(NSRange range, const std::string& replacement) override;
  // Asks textFieldShouldReturn:.
  void returnKey() override;
  // A touch elsewhere resigns, as resignFirstResponder does.
  void endEditingElsewhere() override;

  BorderStyle borderStyle_ = BorderStyle::RoundedRect;
  ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
  Ref<VxLayerColor> border_;
};
