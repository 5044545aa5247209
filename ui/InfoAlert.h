#pragma once
// Two small overlays outside the alert queue. `InfoAlert` is a tap-to-close
// pop-up that frames a node (a rule text, a skill description) beside the
// thing it explains, in the middle of another node or of the screen; the
// first touch anywhere closes it. `MovingAlert` is the single banner shown
// above the centre of the screen while the player walks to a quest target.

#include <cstdint>

#include "engine/input/VxLayer.h"
#include "platform/foundation/WeakRef.h"
#include "ui/GameAlert.h"

class VxLabelTTF;

namespace gameui {

class InfoAlert;

// Told when a pop-up enters and leaves the scene; both optional.
class InfoAlertDelegate {
 public:
  virtual ~InfoAlertDelegate() = default;
  virtual void onInfoAlertEnter(InfoAlert*) {}
  virtual void onInfoAlertExit(InfoAlert*) {}
};

class InfoAlert : public VxLayer {
 public:
  static constexpr std::int32_t kZ = 2147483637;
  static constexpr std::int32_t kPriority = -2147483647 - 1;
  static constexpr const char* kFrameImage = "images/ui/bound.png";

  enum Site { kSiteAtPoint = 0, kSiteOnParent = 1, kSiteOnScreen = 2 };

  // Each makes a pop-up (no countdown) and adds it to the game scene at kZ.
  // The delegate is held until the pop-up leaves the scene; it must be a
  // platform::Object (any other delegate is not told). Null when there is no
  // game scene.
  static InfoAlert* show(InfoAlertDelegate* delegate, const Ref<VxNode>& content);
  static InfoAlert* show(InfoAlertDelegate* delegate, const Ref<VxNode>& content, VxNode* parent);
  static InfoAlert* show(InfoAlertDelegate* delegate, const Ref<VxNode>& content, VxNode* parent,
                         CGPoint position);
  static InfoAlert* show(InfoAlertDelegate* delegate, const Ref<VxNode>& content, VxNode* parent,
                         CGPoint position, CGPoint anchorPoint);
  static InfoAlert* show(InfoAlertDelegate* delegate, const Ref<VxNode>& content, VxNode* parent,
                         CGPoint position, CGPoint anchorPoint, CGSize offset);

  // A pop-up not yet added anywhere. Its size is the content's plus the
  // margin on each side (10 points taller with a countdown); the content sits
  // `offset` in from the top-left corner over a stretched frame. The
  // reference node is not held: once it has gone the pop-up goes to (0, 0).
  // A countdown above 0 closes the pop-up after that many seconds.
  static Ref<InfoAlert> create(InfoAlertDelegate* delegate, const Ref<VxNode>& content, VxNode* parent,
                               CGPoint position, CGPoint anchorPoint, CGSize offset, std::int32_t countdown,
                               int site);
  // The same with the margin 25 x 20.
  static Ref<InfoAlert> create(InfoAlertDelegate* delegate, const Ref<VxNode>& content, VxNode* parent,
                               CGPoint position, CGPoint anchorPoint, std::int32_t countdown, int site);

  // Registers as the first touch handler (swallowing), tells the delegate,
  // starts the countdown and places the pop-up by its site, on whole points.
  void onEnter() override;
  // Tells the delegate and lets it go, then unregisters.
  void onExit() override;
  // Any touch closes the pop-up and goes no further.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  // One second less; closes the pop-up at 0.
  void countDown(float dt);

  std::int32_t countdown() const { return countdown_; }
  int site() const { return site_; }
  VxLabelTTF* countdownLabel() const { return countdownLabel_.get(); }
  InfoAlertDelegate* delegate() const { return delegate_; }

 private:
  bool initWith(InfoAlertDelegate* delegate, const Ref<VxNode>& content, VxNode* parent, CGPoint position,
                CGPoint anchorPoint, CGSize offset, std::int32_t countdown, int site);
  void place();

  std::int32_t countdown_ = 0;
  int site_ = kSiteOnScreen;
  CGPoint sitePosition_{};
  CGPoint siteAnchor_{};
  platform::WeakRef<VxNode> reference_;
  InfoAlertDelegate* delegate_ = nullptr;
  Ref<platform::Object> delegateHold_;
  Ref<VxLabelTTF> countdownLabel_;
  bool registered_ = false;
};

class MovingAlert : public GameAlert {
 public:
  static constexpr std::int32_t kZ = 2147483627;
  static constexpr std::int32_t kTag = -9876;
  static constexpr const char* kImage = "images/ui/alert/system_alert.png";
  static constexpr int kSpriteTag = 1001;
  static constexpr int kLabelTag = 1002;

  // Shows the banner unless it is shown already (the class-level show): on
  // the game scene at kZ with kTag, 90 points above the window's centre (180
  // on a pad), fading in.
  static void showBanner();
  // Removes the banner when it is shown (the class-level remove).
  static void removeBanner();
  static bool isShowing();

  // The image and the text, once.
  void onEnter() override;
  // Reaches the image and the text too.
  void setOpacity(GLubyte opacity) override;
};

}  // namespace gameui
