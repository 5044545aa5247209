#pragma once
// The reward-code entry over an "input" banner: an invisible strip that opens
// a text field, a label showing the code, and a "get" button sending it
// ("rewardCode" {"code"}). The field takes only the 84 characters of
// kAllowedCharacters, 24 at most (a pasted text is cut when editing ends).
// The code is never logged. While the field edits, where the device has a
// screen keyboard, the field and the activity window slide up (window mover
// seam, filled by the events' installer) and back down when it ends.
// A reply that comes after the layer left the scene is merged by the reply
// applier.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/input/VxLayer.h"
#include "platform/foundation/Value.h"
#include "ui/VxTextField.h"

#include "engine/nodes/VxLabelFX.h"
#include "ui/VxSimpleButton.h"

class ActivityKey : public VxLayer, public VxTextFieldDelegate {
 public:
  static constexpr const char* kAllowedCharacters =
      "0123456789qwertyuiopasdfghjklzxcvbnm QWERTYUIOPASDFGHJKLZXCVBNM,.+=_;:?![]{}#%^*|<>\n";
  static constexpr std::size_t kMaxLength = 24;
  static constexpr int kEntryTag = 12222;
  static constexpr int kGetTag = 12223;
  static constexpr std::int32_t kButtonPriority = -2147483647 - 1 + 10;
  static constexpr float kSlideSeconds = 0.25f;

  // How the window holding the entry follows the keyboard: `shift` moves it
  // by dy at once (animated), `moveTop` is the window's second slide. Both
  // empty when the entry is not in the activity window.
  struct WindowMover {
    std::function<bool(VxNode& entry)> holds;
    std::function<void(float dy)> shift;
    std::function<void(bool up)> moveTop;
  };
  static WindowMover& windowMover();

  static Ref<ActivityKey> node() { return makeNode<ActivityKey>(); }
  ~ActivityKey() override;

  static bool isAllowed(const std::string& text);

  void loadData(const platform::Value& record);
  void doShowInput();
  void removeInputField();
  void editKeyEnd(VxTextField* field);
  static void hideKeyboard(ActivityKey* entry);
  void doGet(platform::Object* button);
  void didRewardCode(const platform::Value& reply, const platform::Value& arg);

  void setVisible(bool visible) override;
  void onEnter() override;
  void onExit() override;

  // Text-field delegate.
  bool textFieldShouldBeginEditing(VxTextField* field);
  void textFieldDidBeginEditing(VxTextField* field);
  bool textField(VxTextField* field, NSRange range, const std::string& replacement) override;
  bool textFieldShouldReturn(VxTextField* field) override;
  void textFieldDidEndEditing(VxTextField* field) override;

  const std::optional<std::string>& key() const { return key_; }
  VxTextField* keyInput() const { return keyInput_.get(); }
  VxLabelFX* keyLabel() const { return keyLabel_.get(); }

 private:
  void slide(bool up);

  std::optional<std::string> key_;
  Ref<VxLabelFX> keyLabel_;
  Ref<VxTextField> keyInput_;
  Ref<VxSimpleButton> entryButton_;
  Ref<VxSimpleButton> getButton_;
  bool built_ = false;
  bool slid_ = false;
  bool pending_ = false;
};
