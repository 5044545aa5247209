#pragma once
// The base of the game's windows. From its window type it picks the frame
// image (by device), the caption image and the help ("rule") button, puts a
// close button in the frame's upper-right corner, centres itself on the
// screen, shrinks itself when its frame is larger than the screen (so the
// whole window shows on the 480-point phone), and closes its own window type
// through the window host. The frame
// and buttons are made anew at every entry into the scene, so a change of
// window type or close-button priority shows at the next entry; the caption
// and the rule button go with them, so a window that enters the scene again
// does not pile up copies. A subclass builds its content on top and may take
// touches through the component's own targeted-touch registration, which
// follows setTouchEnabled at once (running or not) and is dropped on exit.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/VxNode.h"
#include "engine/core/VxTouchDelegateProtocol.h"

class VxSprite;
class VxSimpleButton;

namespace gameui {

class RuleButton;

class WindowComponent : public VxNode, public VxTouchOneByOneDelegate {
 public:
  static constexpr const char* kCloseImage = "images/ui/button/bt_close.png";
  static constexpr std::int32_t kDefaultClosePriority = -150;
  static constexpr std::int32_t kRulePriority = -129;

  static Ref<WindowComponent> node();
  // Out of line: the header only names the frame's and buttons' classes.
  WindowComponent();
  ~WindowComponent() override;

  // Not corrected for its anchor, anchor (0.5, 0.5), no touches, close
  // priority -150.
  bool init() override;
  void onEnter() override;
  void onExit() override;

  int windowType() const { return windowType_; }
  void setWindowType(int type) { windowType_ = type; }
  bool isTouchEnabled() const { return touchEnabled_; }
  // Registers (swallowing, at touchPriority) or unregisters at once.
  void setTouchEnabled(bool enabled);
  std::int32_t touchPriority() const { return touchPriority_; }
  void setTouchPriority(std::int32_t priority);
  std::int32_t closePy() const { return closePy_; }
  void setClosePy(std::int32_t priority) { closePy_ = priority; }

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;

  // Closes this window type through the host (the close button's call).
  virtual void closeWindow();
  // Drops the frame, the caption, the close button and the rule button.
  void freeWindow();
  // The frame image of the window type on this device, or nothing.
  virtual std::optional<std::string> getBackgroundPath() const;
  virtual std::optional<std::string> getCaptionPath() const;
  virtual Ref<VxSprite> getBackground(const std::string& path);
  virtual CGPoint getCaptionPosition() const;
  // In the component's space: on a phone flush with the frame's upper-right
  // corner, on a pad 44 x 42 points in from it.
  CGPoint getClosePosition() const;
  // The scale that brings a frame of this size wholly onto a window of that
  // size: 1 when it fits already (a frame is never enlarged).
  static float fitScale(CGSize frame, CGSize window);
  // The rule button type of the window type, or 0 for none.
  int ruleType() const;
  // Moves the frame, with its caption and buttons, so that it stands
  // centred on `content` (a box in the component's space: the one the
  // window's own parts fill), and the component the other way, so that the
  // frame stays where it was on the screen and the content comes to its
  // middle. On a phone, whose caption hangs inside the frame's top, only
  // across: the content keeps its height under the caption, which rises off
  // a content reaching into it up to the frame's top edge, then shrinks
  // under that edge, no smaller than its picture's own size. A window whose
  // layout was made for a frame of another size calls it after the base
  // onEnter; a later entry builds the frame anew in the middle of the
  // component, and the window calls it again.
  void centreFrameOn(const CGRect& content);

  VxSprite* background() const { return background_.get(); }
  VxSprite* caption() const { return caption_.get(); }
  VxSimpleButton* closeButton() const { return closeBnt_.get(); }
  RuleButton* ruleButton() const { return ruleButton_.get(); }

 protected:
  void initBackground();

 private:
  // On a phone: raises the caption until its bottom clears the content's top
  // (the component's space), no higher than the frame's top edge, then
  // shrinks it there, no smaller than scale 1.
  void liftCaptionOff(const CGRect& content);

  int windowType_ = 0;
  Ref<VxSprite> background_;
  Ref<VxSprite> caption_;
  Ref<VxSimpleButton> closeBnt_;
  Ref<RuleButton> ruleButton_;
  bool touchEnabled_ = false;
  // The frame covers the view: one screen cover is counted (ui/ScreenCover.h).
  bool covering_ = false;
  std::int32_t touchPriority_ = 0;
  std::int32_t closePy_ = kDefaultClosePriority;
};

}  // namespace gameui
