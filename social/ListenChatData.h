#pragma once
// The one receiver of chat lines in the client. It observes
// "ConnPost_ChatPush" (the server's "chatMsg" push and the alert queue's
// lines of received items), keeps a bounded history of recent lines per
// channel and over all channels, queues every new line on each registered
// chat panel that draws it, and hands horn lines to the horn banner. It
// draws nothing itself and lives from its first use until stop().
//
// A pushed line is a list of up to three entries: the channel (an integer or
// its decimal text), the text and the sender's name (empty or absent for
// system lines). Entries that are no list are skipped; a list of fewer than
// two entries still reaches the panels and the overall history, but no
// channel history.
//
// Texts from outside are not markup: a panel escapes the text and the sender
// before it draws them (see ChatPanelBase::chatLineMarkup). Only the alert
// queue's item lines arrive with markup of the client's own; they are told
// apart by how they arrive (the alert queue names itself as the post's
// object) and keep it.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"

class ChatPanelBase;

// One chat line as received.
struct ChatLine {
  std::int32_t channel = 0;
  std::string text;
  std::string sender;  // empty when the line names none
  // The number of entries the line came with (a line of fewer than two is
  // kept out of the channel histories).
  std::size_t entries = 0;
  // The text is markup the client made itself (an item line of the alert
  // queue); every other text is drawn as plain text.
  bool trustedMarkup = false;

  bool operator==(const ChatLine& other) const {
    return channel == other.channel && text == other.text && sender == other.sender;
  }
};
// Lines are shared, not copied, between the histories and the panel queues.
using ChatLinePtr = std::shared_ptr<const ChatLine>;
using ChatLines = std::deque<ChatLinePtr>;

class ListenChatData : public platform::Object {
 public:
  // Channels.
  static constexpr std::int32_t kWorldChannel = 1;
  static constexpr std::int32_t kHornChannel = 3;
  static constexpr std::int32_t kUnionChannel = 4;
  static constexpr std::int32_t kPrivateChannel = 5;
  static constexpr std::int32_t kSystemChannel = 6;
  // Each channel history keeps the newest 19; the overall history the
  // newest 19 on a pad and 29 elsewhere.
  static constexpr std::size_t kChannelHistory = 19;
  static constexpr std::size_t kPadSavingHistory = 19;
  static constexpr std::size_t kPhoneSavingHistory = 29;

  // The receiver, made on first use and observing the pushes from then on.
  static ListenChatData* share();
  // Releases the receiver; the next share() makes a fresh, empty one.
  static void stop();
  // Where the horn lines learn whether the device is other than the
  // first-generation pad, which keeps the banner away from its battles:
  // Game::checkUncompatibleDevice when none is set (the hardware name cannot
  // be chosen, so a test sets the answer). Returns the previous source.
  using DeviceCheckSource = std::function<bool()>;
  static DeviceCheckSource setDeviceCheckSource(DeviceCheckSource source);

  ~ListenChatData() override;

  // A line from a pushed entry; null for an entry that is no list.
  static ChatLinePtr lineFromEntry(const platform::Value& entry, bool trustedMarkup = false);

  // Observer of "ConnPost_ChatPush": the lines of the payload (a list of
  // lines, oldest first), as receiveLines. A payload that is no list changes
  // nothing.
  void receiveChat(const platform::Notification& notification);
  // Queues the lines on every registered panel that draws them, files them
  // into the histories and hands horn lines to the banner, in that order.
  void receiveLines(const std::vector<ChatLinePtr>& lines);
  // Files the lines into their channel histories only.
  void addToSubArray(const std::vector<ChatLinePtr>& lines);

  // The game starts for a player: the overall history empties; when another
  // player than the last one starts, the channel histories empty too.
  void startGame(std::int32_t playerId);

  // Every line received, any channel, oldest first (bounded as above).
  const ChatLines& chatSavingHistory() const { return saving_; }
  // The lines of channel 1, 3, 4, 5 or 6, oldest first; empty for any other.
  const ChatLines& history(std::int32_t channel) const;
  const ChatLines& chatWorldSavingHistory() const { return history(kWorldChannel); }
  const ChatLines& chatTubaSavingHistory() const { return history(kHornChannel); }
  const ChatLines& chatUnionSavingHistory() const { return history(kUnionChannel); }
  const ChatLines& chatPrivateSavingHistory() const { return history(kPrivateChannel); }
  const ChatLines& chatSystemSavingHistory() const { return history(kSystemChannel); }

  // The registered chat panels (weakly held). A panel adds itself on
  // entering the scene and removes itself on leaving it.
  void addPanel(ChatPanelBase* panel);
  void removePanel(ChatPanelBase* panel);
  // The registered panels still alive, in registration order.
  std::vector<ChatPanelBase*> baseAr() const;

 private:
  void start();
  // Observer of "PRA": the first registered panel whose scroll view reports
  // the touch as a tap asks to join; one tap joins once.
  void practiceLinkTapped(const platform::Notification& notification);
  ChatLines* channelHistory(std::int32_t channel);

  ChatLines saving_;
  ChatLines world_;
  ChatLines horn_;
  ChatLines union_;
  ChatLines private_;
  ChatLines system_;
  std::vector<platform::WeakRef<platform::Object>> panels_;  // ChatPanelBase
  std::optional<std::int32_t> lastPlayerId_;
};
