#pragma once
// The guild notice dialog: edits the guild's notice ("post") and
// introduction ("info") in two text views and saves them with "allyCPost"
// {"ct": notice, "inf": introduction}. It lies over the guild window at
// z 9000, modal (it claims every touch at priority -254; a touch outside the
// views gives up the keyboard) and alone in the window (UnionDialogCover hides
// the face under it and the window's own buttons). The class keeps the one
// open dialog weakly:
// `show` replaces it, `hide` removes it, and it goes with the window.
//
// Limits in UTF-8 bytes: a notice up to 270, an introduction up to 75; a
// longer text is refused at saving with a toast ("union_setting_bulletin_over"
// with 180, "union_setting_intro_over" with 50) and nothing is sent. Without
// an edit, saving only closes. One save at a time: while "allyCPost" waits
// the dialog ignores the save button. A successful reply stores the texts
// that were sent in the guild window's record and closes the dialog; a
// failed one shows the error and keeps the dialog and its texts.
//
// Where the platform has a screen keyboard, the dialog and its views move up
// while a view edits so that the view stays above the keyboard.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/input/VxLayer.h"
#include "guild/UnionPanel.h"
#include "platform/foundation/Value.h"
#include "ui/VxTextView.h"

#include "ui/VxSimpleButton.h"

class UnionSetting : public VxLayer, public VxTextViewDelegate {
 public:
  static constexpr std::int32_t kTouchPriority = -254;
  static constexpr std::int32_t kCloseButtonPriority = -300;
  static constexpr std::int32_t kSaveButtonPriority = -255;
  static constexpr std::size_t kNoticeLimit = 270;
  static constexpr std::size_t kIntroLimit = 75;
  static constexpr int kNoticeLimitShown = 180;
  static constexpr int kIntroLimitShown = 50;

  static Ref<UnionSetting> node() { return makeNode<UnionSetting>(); }
  // Closes an open dialog, then opens one over the open guild window (none
  // without a window).
  static void show();
  // Removes the open dialog, if any.
  static void hide();
  // Forgets the open dialog without touching it (the window's exit).
  static void setStaticUnionSettingNil();
  // The open dialog, or null.
  static UnionSetting* current();

  // Whether a replacement text passes the pictograph filter: deletions and
  // texts over 10 bytes pass; a text starting F0 80..9F, E2 80..9E, or a
  // byte 31..3A followed by E2 is refused.
  static bool acceptsReplacement(std::string_view replacement);

  ~UnionSetting() override;
  bool init() override;
  void onEnter() override;
  void onExit() override;
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;

  void doClose(platform::Object* sender);
  void doSave(platform::Object* sender);
  void didSavePost(const platform::Value& reply, const platform::Value& arg);

  // VxTextViewDelegate.
  bool textView(VxTextView* view, NSRange range, const std::string& replacement) override;
  void textViewDidChange(VxTextView* view) override;
  void textViewDidBeginEditing(VxTextView* view) override;
  void textViewDidEndEditing(VxTextView* view) override;

  VxTextView* postInput() const { return postInput_.get(); }
  VxTextView* infoInput() const { return infoInput_.get(); }
  VxSimpleButton* saveButton() const { return saveButton_.get(); }
  VxSimpleButton* closeButton() const { return closeButton_.get(); }
  bool isChange() const { return isChange_; }
  bool isSaving() const { return saving_; }
  // The dialog's resting place in the window.
  CGPoint restingPosition() const;
  // A view's frame (view points) with the dialog at a place in the window:
  // the notice's or the introduction's.
  CGRect viewFrame(bool notice, CGPoint dialogAt) const;

 private:
  void build();
  void moveForEditing(VxTextView* view);

  Ref<VxTextView> postInput_;
  Ref<VxTextView> infoInput_;
  Ref<VxSimpleButton> saveButton_;
  Ref<VxSimpleButton> closeButton_;
  bool isChange_ = false;
  bool saving_ = false;
  UnionDialogCover cover_;
};
