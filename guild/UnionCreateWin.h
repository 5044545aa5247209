#pragma once
// The create dialog of the guild list: a frame with a prompt, a name field, a
// create and a cancel button. It is modal (a swallowing touch handler at -255
// claims every touch; its buttons take theirs first at -256) and stands alone
// in the guild window (UnionDialogCover hides the list and the window's own
// buttons while it is open). The field refuses
// pictographs and, where the device has an on-screen keyboard, the dialog
// and the field slide up while it edits.
//
// The create button checks the name (spaces removed): empty
// "union_create_input_name"; 16 UTF-8 bytes or more "union_create_name_over";
// wider than 90 points in the system font, or refused by
// GameFilter::validContract, "union_create_name_no_use". A name that passes
// goes to the list (`tager`), which sends "allyCreate" {"name": name}; then
// the dialog closes. A refused name sends nothing and keeps the dialog.

#include <optional>
#include <string>
#include <string_view>

#include "engine/input/VxLayer.h"
#include "guild/UnionCreateTarget.h"
#include "guild/UnionPanel.h"
#include "platform/foundation/WeakRef.h"
#include "ui/VxSimpleButton.h"
#include "ui/VxTextField.h"

class UnionCreateWin : public VxLayer, public VxTextFieldDelegate {
 public:
  static constexpr std::int32_t kTouchPriority = -255;
  static constexpr std::int32_t kButtonPriority = -256;
  // Names of this many UTF-8 bytes or more are refused.
  static constexpr std::size_t kNameBytes = 16;
  // Names wider than this in the system font are refused.
  static constexpr float kNameWidth = 90;
  static constexpr const char* kSystemFont = "Helvetica";
  static constexpr float kSystemFontSize = 14;
  // The input picture the field stands on, in subContent.
  static constexpr int kInputTag = 3;

  static Ref<UnionCreateWin> node() { return makeNode<UnionCreateWin>(); }
  ~UnionCreateWin() override;

  // Touches claimed (swallowed) at kTouchPriority while it runs.
  bool init() override;
  // Builds the dialog, gives the field the keyboard and claims touches.
  void onEnter() override;
  // Takes the field off the screen.
  void onExit() override;
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;

  // Builds the dialog.
  void doCreate();
  // The create button: the name checked and handed to the list.
  void doCreateAction(platform::Object* sender);
  // The cancel button: the dialog closes.
  void doCreateCancel(platform::Object* sender);

  // The list that sends the name; not held.
  UnionCreateTarget* tager() const;
  // A platform::Object that is a UnionCreateTarget (the list); not held.
  void setTager(platform::Object* list);

  // The name the dialog sends for a typed text: spaces removed.
  static std::string cleanName(std::string_view typed);
  // The refusal key of a cleaned name, or nothing when it may be sent.
  static std::optional<std::string> nameRefusal(const std::string& name);
  // The name's width in the system font at the system font size.
  static float nameWidth(const std::string& name);

  // VxTextFieldDelegate: pictographs refused; return ends editing.
  bool textField(VxTextField* field, NSRange range, const std::string& replacement) override;
  bool textFieldShouldReturn(VxTextField* field) override;
  void textFieldDidEndEditing(VxTextField* field) override;

  // ---- Parts, for tests.
  VxTextField* inputField() const { return inputField_.get(); }
  VxNode* subContent() const { return subContent_.get(); }
  VxSimpleButton* createButton() const { return createButton_.get(); }
  VxSimpleButton* cancelButton() const { return cancelButton_.get(); }

 private:
  // Slides the dialog and the field for the keyboard (up while editing).
  void slideForKeyboard(bool editing);

  Ref<VxNode> subContent_;
  Ref<VxTextField> inputField_;
  Ref<VxSimpleButton> createButton_;
  Ref<VxSimpleButton> cancelButton_;
  platform::WeakRef<platform::Object> tager_;
  UnionDialogCover cover_;
};
