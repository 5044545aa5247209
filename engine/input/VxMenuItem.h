#pragma once
// The base of the menu's buttons: a node with a callback (a closure called
// with the item), the enabled and selected flags and the touch rectangle. The
// menu drives selected, unselected and activate; subclasses change what the
// item shows in each state.

#include <functional>

#include "engine/core/VxNodeRGBA.h"
#include "platform/foundation/Selector.h"

class VxMenuItem : public VxNodeRGBA {
 public:
  // The callback; it receives the item that was activated.
  using Block = std::function<void(platform::Object* sender)>;
  // A target's method taking the sender.
  using Action = platform::Selector<platform::Object*>;

  VxMenuItem() = default;

  static Ref<VxMenuItem> node();
  // The target is not held, only referred to weakly: once it is destroyed,
  // activating the item calls nothing.
  static Ref<VxMenuItem> itemWithTarget(platform::Object* target, const Action& selector);
  static Ref<VxMenuItem> itemWithBlock(Block block);

  // An item without callback.
  bool init() override;
  virtual bool initWithTarget(platform::Object* target, const Action& selector);
  // Anchor (0.5, 0.5), enabled, not selected, the closure released at cleanup.
  virtual bool initWithBlock(Block block);

  // The node's operation, then activeArea = (0, 0, width, height).
  void setContentSize(const CGSize& size) override;
  // Drops the closure when releaseBlockAtCleanup is set, then the node's cleanup.
  void cleanup() override;

  virtual void selected();
  virtual void unselected();
  // Calls the closure with the item when enabled.
  virtual void activate();

  bool isEnabled() const { return isEnabled_; }
  virtual void setIsEnabled(bool enabled);
  bool isSelected() const { return isSelected_; }

  void setBlock(Block block);
  // A closure sending `selector` to `target` with the item while the target
  // lives; a null target or an empty selector leaves no closure.
  void setTarget(platform::Object* target, const Action& selector);
  bool hasBlock() const { return static_cast<bool>(block_); }

  bool releaseBlockAtCleanup() const { return releaseBlockAtCleanup_; }
  void setReleaseBlockAtCleanup(bool release) { releaseBlockAtCleanup_ = release; }
  // The touch rectangle in the item's own node space.
  const CGRect& activeArea() const { return activeArea_; }
  void setActiveArea(const CGRect& area) { activeArea_ = area; }
  // Older names of activeArea and setActiveArea.
  CGRect rect() const { return activeArea(); }
  void setRect(const CGRect& area) { setActiveArea(area); }

 protected:
  static Block targetBlock(platform::Object* target, const Action& selector);

  // Fields in the order of the data model.
  Block block_;
  bool isEnabled_ = true;
  bool isSelected_ = false;
  bool releaseBlockAtCleanup_ = true;
  CGRect activeArea_{};
};
