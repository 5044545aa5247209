#pragma once
// The chat window (window type 31), a layer on the chat's own base rather than
// a framed window: the large frame at the window's centre (the chat layer, tag
// 1), the inner frame where the lines go, the input row under it (the input
// background, the hint, the channel button with the current channel's label,
// the emoticon and send buttons, and the text field over the input
// background), and a close button in the frame's upper-right corner.
//
// The row's buttons wait for the chat base (channels, emoticons, sending),
// which the social feature has not built yet: they answer no press, and the
// window sends nothing.

#include "engine/input/VxLayer.h"
#include "engine/nodes/VxSprite.h"
#include "social/ChatPanelBase.h"
#include "ui/VxTextField.h"

class ChatPanel : public ChatPanelBase {
 public:
  static constexpr int kWindowType = 31;
  // Child tags: the chat layer on the window; the row's parts on the chat
  // layer; the channel's label on the channel button.
  static constexpr int kChatLayerTag = 1;
  static constexpr int kChannelTag = 3;
  static constexpr int kEmoticonTag = 4;
  static constexpr int kSendTag = 5;
  static constexpr int kChannelLabelTag = 8;
  static constexpr int kHintTag = 11;
  static constexpr int kCloseZ = 9;
  static constexpr const char* kFramePicture = "images/ui/panel/p5.png";
  static constexpr const char* kInnerFramePicture = "images/ui/bound.png";
  static constexpr const char* kPadInputPicture = "images/ui/chat/typeboundbig.png";
  static constexpr const char* kPhoneInputPicture = "images/ui/wback/chatBigInput_bg.png";
  static constexpr const char* kCloseImage = "images/ui/button/bt_close.png";

  static Ref<ChatPanel> node() { return makeNode<ChatPanel>(); }
  // The open chat window, or null.
  static ChatPanel* getChatPanel();

  ~ChatPanel() override;

  // Builds the window (once) and puts the text field on the view.
  void onEnter() override;
  // Takes the text field from the view.
  void onExit() override;

  // The frame, the inner frame, the input row and the close button.
  void creatChatPanel();
  // Closes the window (Window removeWindow: 31).
  void callBackClose(platform::Object* sender);

  VxSprite* chatLayer() const { return chatLayer_.get(); }
  VxTextField* textBox() const { return textBox_.get(); }

 private:
  Ref<VxSprite> chatLayer_;
  Ref<VxTextField> textBox_;
  bool built_ = false;
};
