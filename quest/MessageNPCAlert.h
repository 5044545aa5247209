#pragma once
// An NPC's message box, queued by the alert queue: the NPC's portrait on a
// panel with one of its sayings. When the NPC stands on the map and has a
// function (a shop, a feature), the box shows OK and cancel buttons and only
// they end it; otherwise any tap ends it as a cancel. While it shows, the
// map takes no taps.

#include <cstdint>
#include <string>

#include "engine/core/VxTouchDelegateProtocol.h"
#include "ui/GameAlert.h"
#include "ui/VxSimpleButton.h"

class MessageNPCAlert : public gameui::GameAlert, public VxTouchOneByOneDelegate {
 public:
  static constexpr std::int32_t kTouchPriority = -255;
  static constexpr std::int32_t kButtonPriority = -256;
  static constexpr const char* kBackgroundImage = "images/ui/alert/bg-npc.png";
  static constexpr const char* kOkImage = "images/ui/alert/bt_ok_1.png";
  static constexpr const char* kOkSelectedImage = "images/ui/alert/bt_ok_2.png";
  static constexpr const char* kCancelImage = "images/ui/alert/bt_cancel_1.png";
  static constexpr const char* kCancelSelectedImage = "images/ui/alert/bt_cancel_2.png";
  static constexpr const char* kSayingFont = "Verdana-Bold";
  static constexpr const char* kSayingColour = "#FFF1CF";

  static Ref<MessageNPCAlert> node() { return makeNode<MessageNPCAlert>(); }

  // Builds the panel, the portrait, the saying and (for an NPC with a
  // function) the buttons; the map's taps go off.
  void onEnter() override;
  // The map's taps come back.
  void onExit() override;

  // Claims every touch; a tap ends a box without buttons as a cancel.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

  // OK: the call on the target, then the box ends.
  void selectOK(platform::Object* sender);
  // Cancel: the cancel call on the target, then the box ends.
  void selectN0(platform::Object* sender);
  // Drops the message and leaves the queue; once only.
  void endShowMessageAlert();

  const std::string& message() const { return message_; }
  void setMessage(const std::string& message) { message_ = message; }
  const Call& canel() const { return cancel_; }
  void setCanel(const Call& cancel) { cancel_ = cancel; }
  std::int32_t npcId() const { return npcId_; }
  void setNpcId(std::int32_t npcId) { npcId_ = npcId; }
  bool isHasNpcFunc() const { return isHasNpcFunc_; }

  // The nodes as built (null before entry or when missing).
  VxSprite* background() const { return background_.get(); }
  VxSimpleButton* okButton() const { return ok_.get(); }
  VxSimpleButton* cancelButton() const { return cancelButton_.get(); }

 private:
  void build();

  std::string message_;
  Call cancel_;
  std::int32_t npcId_ = 0;
  bool isHasNpcFunc_ = false;
  bool registered_ = false;
  bool ended_ = false;
  Ref<VxSprite> background_;
  Ref<VxSimpleButton> ok_;
  Ref<VxSimpleButton> cancelButton_;
};
