#pragma once
// The HUD's chat strip (lower-left corner, tag 1002 of the HUD root), on the
// chat panel base: a small chat window that slides in from the left edge and
// shows the latest chat lines of every channel. On the pad it has a text
// field with channel, emoticon and send buttons; on the phone it only shows
// the lines and its buttons open the chat window (window type 31). While it
// is closed only its open button shows. The HUD reaches it through
// hud/ChatStrip.h, where it registers itself from entering the scene to
// leaving it.
//
// Children: the open button (tag 7, z -1) and the strip layer (tag 1, z -1),
// which holds the message area's scroll panel, the background, the input
// frame, the channel (3), emoticon (4), send (5) and close (6) buttons, the
// input hint (11) and the open-chat-window button (12, z 10).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "hud/ChatStrip.h"
#include "social/ChatPanelBase.h"

class VxSimpleButton;

class LowerLeftChat : public ChatPanelBase, public ChatStrip {
 public:
  static constexpr int kCloseTag = 6;
  static constexpr int kOpenTag = 7;
  // Sending is allowed at once on entering.
  static constexpr std::int32_t kChatIntervalOnEnter = 500;
  // The slides, in seconds.
  static constexpr float kOpenStepTime = 0.3f;
  static constexpr float kCloseTime = 0.15f;

  static Ref<LowerLeftChat> node() { return makeNode<LowerLeftChat>(); }
  // The strip on the scene, or null.
  static LowerLeftChat* share();
  // Pad only, when a strip exists: empties the text field and forgets the
  // private chat target.
  static void clearText();

  // Builds the strip (once), registers it and starts the base.
  void onEnter() override;
  // Closes the strip and unregisters it; the base stops.
  void onExit() override;

  // ChatStrip.
  void EventOpenChat(platform::Object* sender) override;
  void EventCloseChat(platform::Object* sender) override;
  bool isChatOpen() const override { return ChatPanelBase::isChatOpen(); }
  void clearChatText() override;
  void showInputTextField() override;
  void hideInputTextField() override;
  bool isInputTextFieldShown() const override;

  // Pad only: the text field shows and is enabled.
  void showTextBox();
  void creatChatBg();
  // Ignored while a window is open; else the base's buttons.
  void buttonCallBack(platform::Object* sender) override;
  // The phone's channel, emoticon and send buttons: the chat window.
  void iphoneButtonCallBack(platform::Object* sender);
  // NO while a window is open, else the base's answer.
  bool textFieldShouldBeginEditing(VxTextField* field) override;
  // The base's handling on the pad; nothing on the phone.
  void textFieldDidBeginEditing(VxTextField* field) override;

  // The phone's strip does not scroll: it shows whole messages only.
  bool showsWholeMessagesOnly() const override;
  // The pad's strip scrolls: standing at its newest line, its view reaches
  // up to the top of the highest message that fits whole, so that no
  // message shows cut in half at the view's top edge (the view's foot and
  // width stay; a scroll shows the older lines in it).
  void lineDrawn() override;

  VxLayerColor* messageArea() const { return messageArea_.get(); }
  // The scrolling view of the message area: the box of the lines shown.
  VxNode* linesView() const override;
  VxSimpleButton* openButton() const;
  std::int32_t chatPosY() const { return chatPosY_; }
  // The texts of the message list as drawn (without markup), oldest first,
  // and the lines still waiting.
  std::vector<std::string> shownLines() const;
  std::size_t waitingLines() const { return chatHistory().size(); }

 private:
  // The end of the closing slide: the layer at y 2, the open button back.
  void closeFinished();

  std::int32_t chatPosY_ = 0;
  Ref<VxLayerColor> messageArea_;
  bool inputShown_ = true;
  bool built_ = false;
};
