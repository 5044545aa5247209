#pragma once
// The common chat view of the HUD's chat strip (LowerLeftChat) and the chat
// window (ChatPanel, window 31): the input field with the channel, emoticon
// and send buttons, the scrolling list of chat lines drawn as rich text, the
// private-chat target, the send rules and the cleaning of outgoing text.
//
// Each panel registers with the chat receiver (ListenChatData) from entering
// the scene to leaving it; the receiver queues every new line the panel
// draws (acceptsLine, which the window overrides) on `chatHistory`, which
// keeps the newest kMaxQueuedLines. A repeating 0.01 s timer on the main run
// loop calls addHistroy, which draws the oldest queued line while the panel
// is open (isChatOpen), one a tick.
//
// Sending: one send per kSendWait seconds of clock time per panel (the strip
// and the window count apart); the message is cut to 150 UTF-16 units (never
// inside a code point) and cleaned of "|", "*", "#" and ":"; "chatSend"
// goes out as the dictionary {"t": channel, "m": message[, "id": partner]}.
// In private mode the field holds the partner's name and ":" before the
// message; that prefix is taken off before the message is cut and cleaned.
//
// Drawing: the channel's label and colours (the "qcolors" setting), the
// sender and the text; texts and senders from outside are escaped (faces
// "{!NN}" stay); a guild line keeps one link whose action is exactly
// "PRA::" digits "(" digits, rebuilt here; the alert queue's item lines keep
// their own markup. Lines that scroll above kDropAboveY in `content` go.
//
// Child tags under `chatLayer`: 3 channel button (its child 8 the current
// sending channel's label), 4 emoticon button, 5 send button, 9 emoticon
// picker (faces 200 + N), 10 channel list (buttons 70 + channel), 11 input
// hint, 12 the button that opens the chat window (strip only).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/VxLayer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "social/ListenChatData.h"
#include "ui/VxPanel.h"
#include "ui/VxTextField.h"

class ChatPanelBase : public VxLayer, public VxTextFieldDelegate {
 public:
  // Child tags.
  static constexpr int kChatLayerTag = 1;
  static constexpr int kChannelTag = 3;
  static constexpr int kEmoticonTag = 4;
  static constexpr int kSendTag = 5;
  static constexpr int kChannelLabelTag = 8;
  static constexpr int kEmoticonPickerTag = 9;
  static constexpr int kChannelListTag = 10;
  static constexpr int kHintTag = 11;
  static constexpr int kOpenChatWindowTag = 12;
  static constexpr int kFaceTagBase = 200;
  static constexpr int kChannelButtonTagBase = 70;
  static constexpr int kFaceCount = 36;
  static constexpr int kFacePriority = -130;
  static constexpr int kChatWindowType = 31;
  // The horn item a horn line needs.
  static constexpr std::int32_t kHornItem = 10002;
  // Sending: the wait between two sends, the longest message in UTF-16 units.
  static constexpr double kSendWait = 1.5;
  static constexpr std::size_t kMaxMessageUnits = 150;
  // The drawing timer.
  static constexpr double kTick = 0.01;
  static constexpr float kKeyboardDelay = 0.1f;
  static constexpr float kLiftTime = 0.15f;
  static constexpr float kLowerTime = 0.05f;
  // The queue keeps the newest lines the panel draws; lines drawn above this
  // y of `content` go. 64 lines stand taller than that on every device, so
  // the final screen is the same as with every line queued.
  static constexpr std::size_t kMaxQueuedLines = 64;
  static constexpr float kDropAboveY = 512;
  // A drawn line: font size and row height in pad points (the rich text
  // halves them on the phone).
  static constexpr int kPadLineFontSize = 18;
  static constexpr int kPhoneLineFontSize = 22;
  static constexpr int kPadLineRowHeight = 22;
  static constexpr int kPhoneLineRowHeight = 25;
  static constexpr const char* kFolder = "images/ui/chat/";

  // The chat colours of the "qcolors" setting (six hex digits each; empty,
  // which draws white, when the setting lacks one).
  struct ChatColors {
    std::string world;       // "chatW"
    std::string guild;       // "chatA"
    std::string whisper;     // "chatT"
    std::string hornPlayer;  // "chatP"
    std::string hornSystem;  // "chatH"
  };
  static ChatColors chatColorsFrom(std::string_view qcolors);
  // The setting of the static data ("qcolors").
  static ChatColors chatColorsSetting();

  // A drawn line's markup and its default colour.
  struct LineMarkup {
    std::string markup;
    std::string defaultColor;
  };
  // By channel: 1 world, 3 horn, 4 guild, 5 private, 6 system; nothing for
  // another channel.
  static std::optional<LineMarkup> chatLineMarkup(const ChatLine& line, const ChatColors& colors, bool pad);
  // The message part of a line's markup: the text escaped (faces kept); on
  // a guild line the first link "PRA::" digits "(" digits rebuilt as a link
  // of its own; the alert queue's item lines as they came.
  static std::string chatMessageMarkup(const ChatLine& line, int fontSize);
  // A practice link's team and box ids: exactly digits "(" digits, each
  // within int; nothing for anything else.
  static std::optional<std::pair<std::int32_t, std::int32_t>> practiceLinkIds(std::string_view argument);

  // Outgoing text: the first `units` UTF-16 units, never splitting a code
  // point; and the text without "|", "*", "#" and ":".
  static std::string cutToUtf16Units(std::string_view text, std::size_t units);
  static std::string cleanOutgoing(std::string_view text);
  // A replacement the input field refuses as a pictograph: at most 10 UTF-8
  // bytes starting F0 80-9F, E2 80-9E, or "1" to ":" followed by E2.
  static bool refusesReplacement(std::string_view replacement);

  // Answers null: the strip and the window have their own accessors.
  static ChatPanelBase* share() { return nullptr; }
  // Opens private chat with the player: the chat window on the phone or when
  // it is open, else the strip; its field holds "name:" and it switches to
  // the private channel.
  static void sendPrivateChannle(const std::string& name, std::int32_t pid);
  // The guild practice invitation: "chatSend" {"t": 4, "m": text}, without
  // the throttle, the cleaning or the checks, and without a reply target.
  static void sendInviteUnionTeam(const std::string& text);

  ~ChatPanelBase() override;

  // Registers with the receiver, applies the defaults (ablWidth 380 and
  // kbHigth 400 when unset, channel 1, read channel 1, sending allowed at
  // once, baseHeight 95, emoticons at (430, 0)), queues the world history,
  // reads the colours and starts the timer.
  void onEnter() override;
  // Stops the timer and the pending keyboard check, takes the field from the
  // view, drops the queue, leaves the receiver and frees the requests.
  void onExit() override;

  // The text field, made once (no frame, not on the view).
  void loadTextBox();
  // Hidden and disabled.
  void closeTextBox();
  bool isTextBoxEnabled() const { return textBoxEnabled_; }
  void setTextBoxEnabled(bool enabled) { textBoxEnabled_ = enabled; }
  // The HUD shows / hides the field with itself.
  virtual void showInputTextField();
  virtual void hideInputTextField();
  // The chat frames (faces) are loaded while the panel holds them.
  void loadBrow();

  // The send rules, then "chatSend".
  void sendChatEvent(const std::string& text);
  // Reply of "chatSend": an error toast unless "s" is 1.
  void didSendChat(const platform::Value& reply, const platform::Value& arg);
  // Draws one line of markup at the bottom of `content`. A panel that shows
  // whole messages only hides each whose first rows lie above the view.
  void AddChatContent(const std::string& markup, const std::string& color = "ffffff");
  // Whether the view, which the player cannot scroll, shows only messages
  // that fit whole: never the tail of one cut at the view's top.
  virtual bool showsWholeMessagesOnly() const { return false; }
  // Called once a line is drawn and the view stands at the content's bottom.
  virtual void lineDrawn() {}
  // Timer tick: draws the oldest queued line while the panel is open.
  virtual void addHistroy();
  // Whether the panel draws the line: the base reads every channel when
  // `currenReadChannel` is 1, else that channel only.
  virtual bool acceptsLine(const ChatLine& line) const;
  // The receiver's delivery: the lines the panel draws join the queue,
  // which keeps the newest kMaxQueuedLines.
  void queueLines(const std::vector<ChatLinePtr>& lines);

  // Emoticons: the picker, and a face appended to the field.
  void openEmo();
  void eventEMOCallBack(platform::Object* button);
  // By tag: 3 channel list, 4 emoticon picker, 5 send, 12 chat window.
  virtual void buttonCallBack(platform::Object* sender);
  // A channel of the list (tag 70 + channel).
  void buttonChannelCallBack(platform::Object* sender);
  // Switches to the private channel.
  virtual void removeTipsChangeButton();
  // A tapped practice link ("PRA" with the team and box ids): joins once.
  void listenUnionTeamJoin(const std::string& argument);

  // The input field. A tap on it while it shows begins editing when
  // textFieldShouldBeginEditing agrees (beginEditingTextBox): the field
  // itself takes no touches.
  void beginEditingTextBox();
  virtual bool textFieldShouldBeginEditing(VxTextField* field);
  virtual void textFieldDidBeginEditing(VxTextField* field);
  bool textField(VxTextField* field, NSRange range, const std::string& replacement) override;
  bool textFieldShouldReturn(VxTextField* field) override;
  void textFieldDidEndEditing(VxTextField* field) override;
  // 0.1 s after editing begins: lifts the panel for a screen keyboard.
  void keyBoardIsOpen();

  // Members.
  VxNode* chatLayer() const { return chatLayer_.get(); }
  VxLayer* content() const { return content_.get(); }
  VxPanel* panel() const { return panel_.get(); }
  VxTextField* textBox() const { return textBox_.get(); }
  bool keyBoradOpen() const { return keyBoradOpen_; }
  std::int32_t currenChannel() const { return currenChannel_; }
  void setCurrenChannel(std::int32_t channel) { currenChannel_ = channel; }
  std::int32_t currenReadChannel() const { return currenReadChannel_; }
  void setCurrenReadChannel(std::int32_t channel) { currenReadChannel_ = channel; }
  // Ticks of 0.01 s of clock time since the last send.
  std::int32_t chatInterval() const;
  void setChatInterval(std::int32_t ticks);
  CGPoint pointEmo() const { return pointEmo_; }
  void setPointEmo(CGPoint point) { pointEmo_ = point; }
  const ChatColors& chatcolor() const { return chatcolor_; }
  void setChatcolor(const ChatColors& colors) { chatcolor_ = colors; }
  std::int32_t ablWidth() const { return ablWidth_; }
  void setAblWidth(std::int32_t width) { ablWidth_ = width; }
  bool isChatOpen() const { return isChatOpen_; }
  void setIsChatOpen(bool open) { isChatOpen_ = open; }
  std::int32_t kbHigth() const { return kbHigth_; }
  void setKbHigth(std::int32_t height) { kbHigth_ = height; }
  std::int32_t kbBaseHigth() const { return kbBaseHigth_; }
  void setKbBaseHigth(std::int32_t y) { kbBaseHigth_ = y; }
  std::int32_t baseHeight() const { return baseHeight_; }
  void setBaseHeight(std::int32_t height) { baseHeight_ = height; }
  const ChatLines& chatHistory() const { return chatHistory_; }
  const std::string& privateTargetName() const { return privateTargetName_; }
  void setPrivateTargetName(const std::string& name) { privateTargetName_ = name; }
  std::int32_t privateTargetPid() const { return privateTargetPid_; }
  void setPrivateTargetPid(std::int32_t pid) { privateTargetPid_ = pid; }

 protected:
  // The subclasses build their parts and hand them over.
  void setChatLayer(Ref<VxNode> layer) { chatLayer_ = std::move(layer); }
  void setContent(Ref<VxLayer> content) { content_ = std::move(content); }
  void setPanel(Ref<VxPanel> panel) { panel_ = std::move(panel); }
  // Draws one line (the filter already passed).
  void drawLine(const ChatLine& line);
  // Drops every queued line (the window's tab changes what it reads).
  void emptyChatHistory() { chatHistory_.clear(); }
  std::string chatImage(const std::string& file) const { return std::string(kFolder) + file; }

 private:
  void tick();
  void keyboardCheck(float dt);
  // How far the panel lifts for a screen keyboard (kbHigth, halved on the
  // phone).
  float liftDistance() const;
  void showChannelList();
  void setChannelLabel(std::int32_t channel, float scale);

  Ref<VxNode> chatLayer_;
  Ref<VxLayer> content_;
  Ref<VxPanel> panel_;
  Ref<VxTextField> textBox_;
  // Takes the taps on the field while the panel is in the scene.
  Ref<VxLayer> fieldTap_;
  bool keyBoradOpen_ = false;
  std::int32_t currenChannel_ = 1;
  std::int32_t currenReadChannel_ = 1;
  // Clock time of the last send; sending is allowed kSendWait after it.
  double lastSendAt_ = -1e9;
  CGPoint pointEmo_{430, 0};
  ChatColors chatcolor_;
  std::int32_t ablWidth_ = 0;
  bool isChatOpen_ = false;
  std::int32_t kbHigth_ = 0;
  std::int32_t kbBaseHigth_ = 0;
  std::int32_t baseHeight_ = 95;
  ChatLines chatHistory_;
  std::string privateTargetName_;
  std::int32_t privateTargetPid_ = 0;
  std::uint64_t timer_ = 0;
  bool textBoxEnabled_ = false;
  bool browLoaded_ = false;
  bool registered_ = false;
};
