#pragma once
// The HUD's chat strip (lower-left corner, tag 1002 of the HUD root): a small
// chat window that slides in from the left edge and shows the latest chat
// lines. On the pad it has a text field with channel, emoticon and send
// buttons; on the phone it only shows the lines and its buttons open the
// full chat window (window type 31). While it is closed only its open button
// shows.
//
// The chat's own base (history, channels, emoticons, sending) belongs to the
// social feature, which stands above the world; the strip keeps the part of
// it that it relies on itself: the lines of the server's chat pushes
// ("ConnPost_ChatPush", entries [channel, text, sender]) wait in a queue and
// move into the message list one per tick (every 0.01 s) while the strip is
// open, each drawn as rich text (the channel's label and colours, then the
// text with its own markup, see chatLineMarkup); the send counter; the text
// field and its show / hide; the private chat target.
//
// Children: the open button (tag 7, z -1) and the strip layer (tag 1, z -1),
// which holds the message area's scroll panel, the background, the input
// frame, the channel (3), emoticon (4), send (5) and close (6) buttons, the
// input hint (11) and the open-big-chat button (12, z 10).

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/VxLayer.h"
#include "engine/input/VxLayerColor.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/VxPanel.h"
#include "ui/VxTextField.h"

class VxSimpleButton;

class LowerLeftChat : public VxLayer, public VxTextFieldDelegate {
 public:
  // Child tags.
  static constexpr int kChatLayerTag = 1;
  static constexpr int kChannelTag = 3;
  static constexpr int kEmoticonTag = 4;
  static constexpr int kSendTag = 5;
  static constexpr int kCloseTag = 6;
  static constexpr int kOpenTag = 7;
  static constexpr int kChannelIconTag = 8;
  static constexpr int kEmoticonPanelTag = 9;
  static constexpr int kHintTag = 11;
  static constexpr int kOpenBigChatTag = 12;
  // The full chat window.
  static constexpr int kChatWindow = 31;
  // The send counter on entering: high enough that sending is allowed at once.
  static constexpr std::int32_t kChatIntervalOnEnter = 500;
  // The message list keeps this many lines; older ones leave it.
  static constexpr std::size_t kMaxShownLines = 40;
  static constexpr std::size_t kMaxWaitingLines = 200;
  // The slides, in seconds.
  static constexpr float kOpenStepTime = 0.3f;
  static constexpr float kCloseTime = 0.15f;
  static constexpr float kHistoryTick = 0.01f;
  static constexpr float kKeyboardDelay = 0.1f;
  static constexpr const char* kFolder = "images/ui/chat/";
  // A drawn line's wrap width, font size and row height, in pad points (the
  // rich text halves them on the phone).
  static constexpr float kLineWidth = 380;
  static constexpr int kPadLineFontSize = 18;
  static constexpr int kPhoneLineFontSize = 22;
  static constexpr int kPadLineRowHeight = 22;
  static constexpr int kPhoneLineRowHeight = 25;

  // The rich-text markup of a chat line and its default colour, by channel:
  // 1 world, 3 horn, 4 guild, 5 private, 6 system; the channel's label in
  // square brackets, the sender (when the channel names one) followed by
  // " : ", then the text, whose own markup (colours, emoticons, links) is
  // kept. `colors` is the static data's "qcolors" setting, whose "chatW",
  // "chatA", "chatT", "chatP" and "chatH" entries colour the channels (a
  // missing entry draws white). Nothing for another channel.
  struct LineMarkup {
    std::string markup;
    std::string defaultColor;
  };
  static std::optional<LineMarkup> chatLineMarkup(std::int32_t channel, const std::string& text,
                                                  const std::string& sender, std::string_view colors,
                                                  bool pad);

  static Ref<LowerLeftChat> node() { return makeNode<LowerLeftChat>(); }
  // The strip on the scene, or null.
  static LowerLeftChat* share();
  // Pad only, when a strip exists: empties the text field and forgets the
  // private chat target.
  static void clearText();

  // Builds the strip (once), stores itself as share(), follows the chat
  // pushes and starts the history tick.
  void onEnter() override;
  // Closes the strip, clears share(), stops following the pushes, takes the
  // text field from the view and lets the chat frames go.
  void onExit() override;

  // Slides the strip open: nothing while the HUD is slid out, while it is
  // already open or while the full chat window is open. Folds the function
  // bar.
  void EventOpenChat(platform::Object* sender);
  // Slides it shut and shows the open button again.
  void EventCloseChat(platform::Object* sender);
  // Pad only: the text field shows and is enabled.
  void showTextBox();
  void creatChatBg();
  // Ignored while a window is open: 4 the emoticon panel (toggled), 12 the
  // full chat window; the channel chooser (3) and sending (5) belong to the
  // social feature's chat base and do nothing here yet.
  void buttonCallBack(platform::Object* sender);
  // The phone's channel, emoticon and send buttons: the full chat window.
  void iphoneButtonCallBack(platform::Object* sender);
  // NO while a window is open or the player is on a chapter.
  bool textFieldShouldBeginEditing(VxTextField* field);
  // Pad: the keyboard counts as open 0.1 s later; nothing on the phone.
  void textFieldDidBeginEditing(VxTextField* field);
  // The HUD shows / hides the input field with itself.
  void showInputTextField();
  void hideInputTextField();
  // The chat base's hide of the field: hidden and disabled.
  void closeTextBox();
  // Loads the chat frames (emoticons) when they are missing.
  void loadBrow();
  // One tick of the history: the send counter goes up; while the strip is
  // open the oldest waiting line joins the message list.
  void addHistroy();

  bool isChatOpen() const { return isChatOpen_; }
  // The text field shows (pad, strip open, HUD shown).
  bool isInputTextFieldShown() const;
  bool isTextBoxEnabled() const { return textBoxEnabled_; }
  VxTextField* textBox() const { return textBox_.get(); }
  VxNode* chatLayer() const { return chatLayer_.get(); }
  VxLayerColor* content() const { return content_.get(); }
  VxPanel* panel() const { return panel_.get(); }
  VxSimpleButton* openButton() const;
  std::int32_t currenChannel() const { return currenChannel_; }
  std::int32_t chatInterval() const { return chatInterval_; }
  std::int32_t chatPosY() const { return chatPosY_; }
  float kbBaseHigth() const { return kbBaseHigth_; }
  bool keyBoradOpen() const { return keyBoradOpen_; }
  const std::string& privateTargetName() const { return privateTargetName_; }
  void setPrivateTargetName(const std::string& name) { privateTargetName_ = name; }
  std::int32_t privateTargetPid() const { return privateTargetPid_; }
  void setPrivateTargetPid(std::int32_t pid) { privateTargetPid_ = pid; }
  // The texts of the message list as drawn (without markup), oldest first,
  // and the lines still waiting.
  std::vector<std::string> shownLines() const;
  std::size_t waitingLines() const { return waiting_.size(); }

 private:
  void chatPushed(const platform::Notification& notification);
  void historyTick(float dt);
  void markKeyboardOpen(float dt);
  // The end of the closing slide: the layer at y 2, the open button back.
  void closeFinished();
  void layoutLines();
  std::string chatImage(const std::string& file) const;

  std::int32_t chatPosY_ = 0;
  Ref<VxLayer> chatLayer_;
  Ref<VxLayerColor> content_;
  Ref<VxPanel> panel_;
  bool keyBoradOpen_ = false;
  std::int32_t currenChannel_ = 1;
  std::int32_t chatInterval_ = kChatIntervalOnEnter;
  Ref<VxTextField> textBox_;
  bool textBoxEnabled_ = false;
  bool inputShown_ = true;
  bool isChatOpen_ = false;
  float kbBaseHigth_ = 0;
  std::string privateTargetName_;
  std::int32_t privateTargetPid_ = 0;
  struct WaitingLine {
    std::int32_t channel = 0;
    std::string text;
    std::string sender;
  };
  std::deque<WaitingLine> waiting_;
  bool built_ = false;
  bool observing_ = false;
  bool browLoaded_ = false;
};
