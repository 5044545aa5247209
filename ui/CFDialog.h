#pragma once
// A small modal layer: a frame, a menu for buttons and a delegate told when
// the dialog enters the scene. While it is on the running scene the dialog is
// a targeted touch handler at priority -128 that claims and swallows every
// touch it is offered, so that nothing behind it reacts; its menu registers
// after it at the same priority and so is asked first.
//
// The first form (create(delegate, kind)) has a frame of the kind and an
// empty menu that its owner fills; the owner removes the dialog. The second
// form (create(target, confirm, cancel, args)) carries its own OK and cancel
// buttons and a text label: a button sends its selector to the target (with
// the arguments when there are any) and closes the dialog.
//
// The delegate and the target are referred to weakly and checked before every
// call; both must be platform objects.

#include <cstdint>
#include <optional>

#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenu.h"
#include "engine/nodes/VxLabelTTF.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"

class VxMenu;

namespace gameui {

class CFDialog;

class VxDialogDelegate {
 public:
  virtual ~VxDialogDelegate() = default;
  virtual void onDialogEnter(CFDialog* /*dialog*/) {}
};

class CFDialog : public VxLayerColor {
 public:
  // A target's method given the dialog's arguments (null when none are set).
  using Call = platform::Selector<const platform::Dict*>;

  static constexpr std::int32_t kTouchPriority = -128;
  static constexpr std::int32_t kOkTag = 61;
  static constexpr std::int32_t kCancelTag = 62;
  static constexpr std::int32_t kFirstFormMenuZ = 2147483647;
  static constexpr const char* kBoundImage = "images/ui/bound.png";
  static constexpr const char* kPanelImage = "images/ui/panel/p8.png";
  static constexpr const char* kOkImage = "images/ui/button/bt_ok";
  static constexpr const char* kCancelImage = "images/ui/button/bt_cancel";

  static Ref<CFDialog> node() { return makeNode<CFDialog>(); }
  // The first form: frame kind 1 is the stretched bound (592 x 298 with
  // corners 8 on a pad, 296 x 149 with corners 4 elsewhere), kind 0 the
  // panel image, any other kind no frame (the dialog keeps its size).
  static Ref<CFDialog> create(VxDialogDelegate* delegate, int background);
  // The second form, given its arguments.
  static Ref<CFDialog> create(platform::Object* target, const Call& confirm, const Call& cancel,
                              std::optional<platform::Dict> args);

  bool init() override;
  bool initWithDelegate(VxDialogDelegate* delegate, int background);
  bool initWithTarget(platform::Object* target, const Call& confirm);
  bool initWithTarget(platform::Object* target, const Call& confirm, const Call& cancel);

  // Claims every touch offered.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  // The second form's buttons: OK (tag 61) sends the confirm selector,
  // cancel (tag 62) the cancel selector when there is one; then the dialog
  // stops its actions and leaves its parent with clean-up.
  void menuCallbackBack(platform::Object* item);

  // Tells the delegate; centres the dialog on the screen when isCenterPoint.
  void onEnter() override;
  // Lets the arguments and the delegate go and stops taking touches.
  void onExit() override;

  const std::optional<platform::Dict>& args() const { return args_; }
  void setArgs(std::optional<platform::Dict> args) { args_ = std::move(args); }
  VxMenu* menu() const { return menu_.get(); }
  void setMenu(const Ref<VxMenu>& menu) { menu_ = menu; }
  VxDialogDelegate* delegate() const;
  void setDelegate(VxDialogDelegate* delegate);
  bool isCenterPoint() const { return isCenterPoint_; }
  void setIsCenterPoint(bool centre) { isCenterPoint_ = centre; }
  CGRect contentRect() const { return contentRect_; }
  void setContentRect(CGRect rect) { contentRect_ = rect; }
  // The second form's text label (not held: it is a child of the dialog).
  VxLabelTTF* contentLabel() const;
  void setContentLabel(VxLabelTTF* label);
  platform::Object* target() const;

 private:
  // Touches as the dialog takes them: targeted, -128, swallowing.
  void takeTouches();
  // Holds `frame` at the centre of the dialog, which takes its size.
  void placeFrame(const Ref<VxNode>& frame);

  platform::WeakRef<platform::Object> target_;
  Call confirmSelector_;
  Call cancelSelector_;
  std::optional<platform::Dict> args_;
  Ref<VxMenu> menu_;
  platform::WeakRef<platform::Object> delegate_;
  bool isCenterPoint_ = false;
  CGRect contentRect_{};
  platform::WeakRef<VxLabelTTF> contentLabel_;
};

}  // namespace gameui
