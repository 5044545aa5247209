#pragma once
// A multi-line editable text view drawn with engine nodes over the platform's
// text input, the counterpart of VxTextField for longer texts. Its frame is
// given in view points with the origin at the top-left corner, as a platform
// view's is; it is "added to the view" by joining the running scene above
// everything else (kViewZ).
//
// The text wraps at the view's width; line breaks are kept; a text taller
// than the view scrolls so that its end, where the caret is, shows. The
// background is clear by default. A tap inside the view (a touch that begins
// and ends inside it, asked before anything else on the screen) starts
// editing, a touch beginning outside it ends the edit; while it edits the GL view hands it the typed text:
// committed text, backspace and the return key (a line break) are offered to the delegate first
// (`textView:shouldChangeTextInRange:replacementText:`), and an accepted change is told
// (`textViewDidChange:`). Beginning and ending an edit are told too. What it shares with VxTextField is in
// VxEditableText.

#include <cstdint>
#include <limits>
#include <string>

#include "ui/VxEditableText.h"

class VxTextView;

class VxTextViewDelegate {
 public:
  virtual ~VxTextViewDelegate() = default;
  // textView:shouldChangeTextInRange:replacementText: (an empty replacement
  // is a deletion).
  virtual bool textView(VxTextView* /*view*/, NSRange /*range*/, const std::string& /*replacement*/) {
    return true;
  }
  virtual void textViewDidChange(VxTextView* /*view*/) {}
  virtual void textViewDidBeginEditing(VxTextView* /*view*/) {}
  virtual void textViewDidEndEditing(VxTextView* /*view*/) {}
};

class VxTextView : public VxEditableText {
 public:
  // Asked before every other touch handler, so that a tap on the view, which
  // on the platform lies above the game's view, reaches it.
  static constexpr std::int32_t kTouchPriority = std::numeric_limits<std::int32_t>::min() + 1;

  VxTextView() = default;

  // A view with that frame (view points, origin top-left), empty, font
  // "Verdana-Bold" 16, white text on a clear background.
  static Ref<VxTextView> viewWithFrame(const CGRect& frame);

  // Touch on (one at a time, kTouchPriority, swallowing).
  bool init() override;

  void setFrame(const CGRect& frame);
  // Moves to the frame over `duration` seconds (at once for 0).
  void setFrame(const CGRect& frame, float duration);
  _vxColor3B textColor() const { return textColor_; }
  void setTextColor(_vxColor3B colour);
  // The background; alpha 0 (the default) draws none.
  void setBackgroundColor(_vxColor4B colour);

  VxTextViewDelegate* delegate() const;

  // Gives up the keyboard when it edits, then leaves the scene.
  void removeFromSuperview();

  // Takes the keyboard and tells the delegate; false without a view or
  // outside the scene.
  bool becomeFirstResponder();
  // Gives up the keyboard and tells the delegate. True when it no longer
  // edits.
  bool resignFirstResponder();

  // A tap inside a shown view starts editing.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

  // Leaving the scene gives the keyboard up (telling the delegate).
  void onExit() override;

 private:
  void layout() override;
  void refreshLabel() override;
  void replace(NSRange range, const std::string& replacement) override;
  // A line break, offered as any change.
  void returnKey() override;
  void endEditingElsewhere() override;
  void endEditing(bool tell);

  _vxColor3B textColor_{255, 255, 255};
};
