#pragma once
// The game's everyday button: a node showing an image that takes a pressed
// look under the finger and, on release inside it, runs its block and then
// sends its selector to its target with itself. While it is on the running
// scene it is a targeted touch delegate (priority -2 and swallowing by
// default, as they are when it enters), so handlers after it do not see a tap
// on it. After a click it ignores clicks for `delayTime` seconds, timed by its
// own scheduler (so the wait pauses with the node).
//
// The button draws no texture itself: its looks (normal, selected, disabled)
// are children centred in its content size. It can also carry a count badge
// and a bobbing hint arrow.
//
// The target is not held: it is referred to weakly and checked before every
// call, so a target that has gone is simply not called. A touch cancelled by
// someone else (a scrolling panel taking a dragged touch) may come without an
// event; it restores the released look and runs nothing.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/VxTouchDelegateProtocol.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/WeakRef.h"

class VxTouch;

class VxSimpleButton : public VxSprite, public VxTouchOneByOneDelegate {
 public:
  using Block = std::function<void()>;
  // A target's method taking the button.
  using Call = platform::Selector<platform::Object*>;

  // Child tags.
  static constexpr int kSuggestTag = -7898;
  static constexpr int kCountTag = 12301;
  static constexpr int kSuggestZ = 2;
  static constexpr int kCountZ = 100;

  static constexpr const char* kSuggestImage = "images/ui/alert/tips.png";
  static constexpr const char* kCountImage = "images/ui/common/tips-count.png";

  VxSimpleButton() = default;

  // A button with no look, no texture and the defaults below.
  static Ref<VxSimpleButton> node();
  // A button of that content size with an empty sprite as normal look.
  static Ref<VxSimpleButton> spriteWithSize(CGSize size, Block block);
  // A button the size of the image with it as normal look; null when the
  // image does not load.
  static Ref<VxSimpleButton> spriteWithFile(const std::string& file);
  // The size of the node with the node as normal look; null for no node.
  static Ref<VxSimpleButton> spriteWithNode(const Ref<VxNode>& node);
  // As spriteWithFile from a frame of the sprite-frame cache.
  static Ref<VxSimpleButton> spriteWithSpriteFrameName(const std::string& frameName);
  // spriteWithFile with `file`, plus `select` as selected look when it is
  // not empty (an image that does not load gives no selected look).
  static Ref<VxSimpleButton> spriteWithFile(const std::string& file, const std::string& select);
  static Ref<VxSimpleButton> spriteWithFile(const std::string& file, const std::string& select,
                                            platform::Object* target, const Call& call);
  // ... then `invalid` as disabled look.
  static Ref<VxSimpleButton> spriteWithFile(const std::string& file, const std::string& select,
                                            const std::string& invalid, platform::Object* target,
                                            const Call& call);
  static Ref<VxSimpleButton> spriteWithFile(const std::string& file, const std::string& select,
                                            platform::Object* target, const Call& call,
                                            std::int32_t priority);

  // touchScale 1.2, priority -2, delayTime 0.5, swallows YES, not enabled
  // until it enters the scene.
  bool init() override;

  // Replace the look of that role (the previous one is removed with clean-up)
  // and centre the new one; the selected and disabled looks start hidden. A
  // null node only removes the previous one.
  void setNormalSprite(const Ref<VxNode>& node);
  void setSelectSprite(const Ref<VxNode>& node);
  void setInvalidSprite(const Ref<VxNode>& node);
  VxNode* normalSprite() const { return normal_.get(); }
  VxNode* selectSprite() const { return select_.get(); }
  VxNode* invalidSprite() const { return invalid_.get(); }

  // YES shows the disabled look and disables the button, only when it has a
  // disabled look; NO shows the normal look and enables it.
  void setInvalid(bool invalid);
  // Only with both a normal and a selected look: shows one of them and keeps
  // the choice, which is shown again after every touch that ends.
  void setSelected(bool selected);
  bool selected() const { return selected_; }
  void setBlock(Block block) { block_ = std::move(block); }

  // The touch is inside the content rectangle, bounds included, through the
  // button's whole transform (its own scale and its parents').
  bool isTouchInSite(const VxTouch* touch);

  // The hint arrow on (replacing one present) and off.
  void showSuggest();
  void removeSuggest();
  // The count badge with n, or no badge when n < 1.
  void showCount(std::int32_t n);
  void hideCount();

  // Ends the wait after a click.
  void updateDelay() { touchDelay_ = false; }

  platform::Object* target() const;
  void setTarget(platform::Object* target) { target_ = target; }
  const Call& call() const { return call_; }
  void setCall(const Call& call) { call_ = call; }
  bool isEnabled() const { return enabled_; }
  void setIsEnabled(bool enabled) { enabled_ = enabled; }
  float touchScale() const { return touchScale_; }
  void setTouchScale(float scale) { touchScale_ = scale; }
  // Taken at the next entry into the scene.
  std::int32_t priority() const { return priority_; }
  void setPriority(std::int32_t priority) { priority_ = priority; }
  bool swallows() const { return swallows_; }
  void setSwallows(bool swallows) { swallows_ = swallows; }
  float delayTime() const { return delayTime_; }
  void setDelayTime(float seconds) { delayTime_ = seconds; }
  // A click happened less than delayTime ago.
  bool isTouchDelayed() const { return touchDelay_; }

  // Registers with the touch dispatcher, then enables the button.
  void onEnter() override;
  // Unregisters before the sprite's own exit.
  void onExit() override;

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

 private:
  void delayElapsed(float dt);
  // Visible, inside and enabled.
  bool accepts(const VxTouch* touch);
  void showPressed();
  void showReleased();
  void placeLook(const Ref<VxNode>& node);

  platform::WeakRef<platform::Object> target_;
  Call call_;
  bool enabled_ = false;
  Ref<VxNode> normal_;
  Ref<VxNode> select_;
  Ref<VxNode> invalid_;
  float touchScale_ = 1.2f;
  // The scale a button without a normal look rests at while its pressed
  // look grows it (the scale its parent placed it at), set back on release.
  std::optional<CGPoint> restingScale_;
  std::int32_t priority_ = -2;
  bool touchDelay_ = false;
  float delayTime_ = 0.5f;
  Block block_;
  bool swallows_ = true;
  bool selected_ = false;
};
