#pragma once
// The bag filter: a button showing the current filter's name; a tap opens a
// drop-down of five options under it (all, equipment, expendables, fates,
// materials); choosing one closes the list, shows its name and calls the
// owner once with its index (1 to 5). The owner maps index i to bag filter
// code i - 1. The button can also show index 6 (jewels), which the list never
// offers.
//
// The callback is one-shot: the button clears its target and selector before
// it calls them, so an owner that wants the next choice too arms again in its
// callback. A tap on the button raises a 0.5-s guard during which further
// taps are ignored.

#include <cstdint>
#include <string>

#include "items/CSizer.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/WeakRef.h"

class VxLabelTTF;

class ItemSizer : public CSizer {
 public:
  static constexpr int kDropDownTag = 4006;
  static constexpr int kDropDownZ = 1;
  static constexpr int kFaceZ = 0;
  static constexpr int kLabelZ = 5;
  static constexpr float kGuardSeconds = 0.5f;
  static constexpr const char* kFaceImage = "images/ui/panel/bt_filterBack.png";
  static constexpr const char* kDropDownImage = "images/ui/panel/filterBack.png";
  using Call = platform::Selector<std::int32_t>;

  static Ref<ItemSizer> node() { return makeNode<ItemSizer>(); }

  // The localisation key of filter index 1 to 6; empty for any other.
  static std::string nameKey(std::int32_t index);

  // The face (scaled 1.6 on the phone); the content size is its scaled size.
  bool init() override;
  // Registers the touch handler; the face when init had none yet.
  void onEnter() override;
  void onExit() override;

  // Opens the drop-down (nothing when it is open).
  void showSelectArray();
  // The options' callback: closes the drop-down and shows index `index`.
  void updateBySizer(std::int32_t index);
  // Shows index i (nothing when it is shown already) and calls the armed
  // owner once with it.
  void setSelectIndex(std::int32_t index);
  void finishDelay(float dt = 0);

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

  std::int32_t selectIndex() const { return selectIndex_; }
  Ref<platform::Object> target() const { return target_.lock(); }
  void setTarget(platform::Object* target) { target_ = target; }
  const Call& call() const { return call_; }
  void setCall(const Call& call) { call_ = call; }
  bool isDelay() const { return isDelay_; }
  VxLabelTTF* label() const { return text_; }
  // The open drop-down, or null.
  VxNode* dropDown() const;

 private:
  void addFace();

  std::int32_t selectIndex_ = 0;
  VxLabelTTF* text_ = nullptr;
  bool isDelay_ = false;
  bool hasFace_ = false;
  platform::WeakRef<platform::Object> target_;
  Call call_;
};
