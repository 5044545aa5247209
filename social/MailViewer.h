#pragma once
// The mail reader (window type 16), a plain layer on the window host: one
// message mail in a panel, its title over its text in a scrolling view, and
// an OK button that deletes the mail (the store sends "mailReceive" for it)
// and closes the reader. There is no close button. The mail to show is
// class-level, set by show(); a reader opened without one, or for a mail the
// store no longer holds, says in its body that the mail is gone, and its OK
// closes it.
//
// The text's view ends under the last whole line that fits above the divider;
// a longer text keeps its scroll bar shown. On a phone the panel is drawn at
// kPhoneScale in the middle of the screen, clear of the HUD's money plate.

#include <cstdint>

#include "engine/input/VxLayer.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxSprite.h"
#include "ui/VxPanel.h"
#include "ui/VxSimpleButton.h"

class MailViewer : public VxLayer {
 public:
  static constexpr int kWindowType = 16;
  static constexpr const char* kPanelImage = "images/ui/panel/p3.png";
  static constexpr const char* kTitleImage = "images/ui/mail/title-1.png";
  static constexpr const char* kFrameImage = "images/ui/bound.png";
  static constexpr const char* kDividerImage = "images/ui/panel/p18.png";
  static constexpr const char* kOkImage = "images/ui/button/bt_ok_1.png";
  static constexpr const char* kOkPressedImage = "images/ui/button/bt_ok_2.png";
  static constexpr const char* kFont = "STHeitiTC-Medium";
  static constexpr const char* kNoMailKey = "mail_not_found";
  static constexpr float kPhoneScale = 0.9f;
  // The text's letters from the frame's inner line, in screen points.
  static constexpr float kTextMargin = 6.0f;

  static Ref<MailViewer> node() { return makeNode<MailViewer>(); }
  // Remembers the mail and opens window 16.
  static void show(std::int64_t mailId);
  // The mail the next reader shows (0: none).
  static std::int64_t mailId();

  void onEnter() override;
  void onExit() override;
  // The OK button: the mail goes, the reader closes.
  void doPass(platform::Object* sender);

  VxSprite* panel() const { return panel_.get(); }
  // The frame round the title and the text.
  VxSprite* frame() const { return frame_.get(); }
  VxLabelFX* title() const { return title_.get(); }
  VxPanel* scrollView() const { return scroll_.get(); }
  VxSimpleButton* okButton() const { return ok_.get(); }

 private:
  void build();

  Ref<VxSprite> panel_;
  Ref<VxSprite> frame_;
  Ref<VxLabelFX> title_;
  Ref<VxPanel> scroll_;
  Ref<VxSimpleButton> ok_;
  std::int64_t shown_ = 0;
};
