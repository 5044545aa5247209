#pragma once
// The chat window (window type 31): a layer on the chat base rather than a
// framed window. The large frame at the window's centre is the chat layer
// (tag 1); on it the inner frame with the line list, one tab per channel
// above it (tags 100 to 104: world, horn, guild, private, system), the input
// row under it (the input background, the hint, the channel button with the
// current channel's label, the emoticon and send buttons, and the text field
// over the input background), the friends button (1005) that opens a friends
// list (1004) from which private chat starts, and a close button in the
// frame's upper-right corner.
//
// The window shows the lines of the chosen tab's channel only: choosing a
// tab clears the drawn lines and queues that channel's history. It draws its
// queue from entering the scene to leaving it; opening it closes the HUD's
// chat strip. It takes every touch last and lets it go on (priority
// kTouchPriority, not swallowing): a touch that nothing else claims closes
// the friends list.

#include <array>
#include <cstdint>
#include <limits>

#include "engine/nodes/VxSprite.h"
#include "social/ChatPanelBase.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"

class ChatPanel : public ChatPanelBase {
 public:
  static constexpr int kWindowType = 31;
  static constexpr int kCloseZ = 9;
  static constexpr int kTabTagBase = 100;
  static constexpr int kFriendsListTag = 1004;
  static constexpr int kFriendsButtonTag = 1005;
  static constexpr std::int32_t kTouchPriority = std::numeric_limits<std::int32_t>::max();
  // The channels of the tabs, left to right.
  static constexpr std::array<std::int32_t, 5> kTabChannels = {1, 3, 4, 5, 6};
  static constexpr const char* kFramePicture = "images/ui/panel/p5.png";
  static constexpr const char* kInnerFramePicture = "images/ui/bound.png";
  static constexpr const char* kPadInputPicture = "images/ui/chat/typeboundbig.png";
  static constexpr const char* kPhoneInputPicture = "images/ui/wback/chatBigInput_bg.png";
  static constexpr const char* kCloseImage = "images/ui/button/bt_close.png";
  static constexpr const char* kFriendsButtonImage = "images/ui/chat/btn_openfriend.png";

  static Ref<ChatPanel> node() { return makeNode<ChatPanel>(); }
  // The open chat window, or null.
  static ChatPanel* getChatPanel();

  ~ChatPanel() override;

  // The base's start, then the window's values and parts; closes the chat
  // strip and puts the text field on the view (at VxTextField::kViewZ).
  void onEnter() override;
  // Forgets itself for getChatPanel, then the base's end.
  void onExit() override;
  void registerWithTouchDispatcher() override;
  // Closes the friends list; answers NO, so that the touch goes on.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;

  // The frame and everything on it.
  void creatChatPanel();
  // A tab (tag 100 + i): its channel's lines only, its history queued.
  void callBackBtnTag(platform::Object* sender);
  // A new friends list in place of the open one.
  void buttonCallOpenFriend(platform::Object* sender);
  // Closes the window (Window removeWindow: 31).
  void callBackClose(platform::Object* sender);

  // Lines of the tab's channel only.
  bool acceptsLine(const ChatLine& line) const override;
  // Closes the friends list, then switches to the private channel.
  void removeTipsChangeButton() override;

  // The frame (the chat layer) and its parts.
  VxSprite* frame() const;
  VxSimpleButton* tab(std::size_t index) const;
  VxNode* friendsList() const;

 private:
  void closeFriendsList();

  bool built_ = false;
};
