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
  // platform::Object (or null).
  static InfoAlert* show(InfoAlertDelegate* delegate, const Ref<VxNode>& content);
  static InfoAlert* show(InfoAlertDelegate* delegate, const Ref<VxNode>& content, VxNode* parent);
  static InfoAlert* show(InfoAlertDelegate* delegate, const Ref<VxNode>& content, VxNode* parent,
                         CGPoint position);
  static InfoAlert* show(InfoAlertDelegate* delegate, const Ref<VxNode>& content, VxNode* parent,
                         CGPoint position, CGPoint anchorPoint);
  static InfoAlert* show(InfoAlertDelegate* delegate, const Ref<VxNode>& content, VxNode* parent,
                         CGPoint position, CGPoint anchorPoint, CGSize offset);

  static Ref<InfoAlert> create(InfoAlertDelegate* delegate, const Ref<VxNode>& content,
                               VxNode* parent, CGPoint position, CGPoint anchorPoint, CGSize offset,
                               std::int32_t countdown, int site);

  void onEnter() override;
  void onExit() override;
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void countDown(float dt);

  std::int32_t countdown() const { return countdown_; }
  int site() const { return site_; }
  VxLabelTTF* countdownLabel() const { return countdownLabel_.get(); }
  InfoAlertDelegate* delegate() const { return delegate_; }

 private:
  bool initWith(InfoAlertDelegate* delegate, const Ref<VxNode>& content, VxNode* parent,
                CGPoint position, CGPoint anchorPoint, CGSize offset, std::int32_t countdown,
                int site);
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

  // Shows the banner unless it is shown already (the class-level show).
  static void showBanner();
  // Removes the banner when it is shown (the class-level remove).
  static void removeBanner();
  static bool isShowing();

  void onEnter() override;
  void setOpacity(GLubyte opacity) override;
};

}  // namespace gameui
