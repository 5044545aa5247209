/*
 * Takes in chat lines and passes them on to the registered panels, to bounded histories and, for
 * horn lines, to the banner. receiveChat turns a notification into lines, and receiveLines shares
 * the same line objects among all takers instead of copying them. Panels are held weakly in the
 * order they registered, and baseAr resolves them afresh for each delivery. The receiver registers
 * for its notifications when share first makes it, so share has to be called before chat can
 * arrive.
 */
#include "social/ListenChatData.h"

#include <algorithm>
#include <utility>

#include "battle/FightManager.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "social/AlertTuba.h"
#include "social/ChatPanelBase.h"
#include "ui/AlertManager.h"
#include "ui/RichTextLayout.h"
#include "ui/uiDevice.h"
#include "world/Game.h"

namespace {

// Doubles as the name of the notification that start registers for tapped practice links.
constexpr std::string_view kPracticeLink = "PRA";

Ref<ListenChatData>& sharedReceiver() {
  static Ref<ListenChatData> receiver;
  return receiver;
}

ListenChatData::DeviceCheckSource& deviceCheckSource() {
  static ListenChatData::DeviceCheckSource source;
  return source;
}

// True is taken to mean a compatible device, whatever the name of the fallback suggests. A source
// that has been set replaces the game's own check entirely.
bool compatibleDevice() {
  const ListenChatData::DeviceCheckSource& source = deviceCheckSource();
  return source ? source() : Game::checkUncompatibleDevice();
}

// Keeps the newest `bound` lines.
void trimTo(ChatLines& lines, std::size_t bound) {
  while (lines.size() > bound) lines.pop_front();
}

}  // namespace

ListenChatData* ListenChatData::share() {
  Ref<ListenChatData>& receiver = sharedReceiver();
  if (!receiver) {
    receiver = make<ListenChatData>();
    receiver->start();
  }
  return receiver.get();
}

// Lets go of the histories and the panel list too; the next share starts with an empty receiver.
void ListenChatData::stop() { sharedReceiver().reset(); }

// Hands back the previous source so that a caller can restore it; an empty source brings the
// game's check back.
ListenChatData::DeviceCheckSource ListenChatData::setDeviceCheckSource(DeviceCheckSource source) {
  return std::exchange(deviceCheckSource(), std::move(source));
}

void ListenChatData::start() {
  GameConnection::addPost(kConnPost_ChatPush, this, VX_SEL(ListenChatData::receiveChat));
  GameConnection::addPost(kPracticeLink, this, VX_SEL(ListenChatData::practiceLinkTapped));
}

ListenChatData::~ListenChatData() { GameConnection::removePostTarget(this); }

// An entry is a list of channel, text and sender: [1, "hi", "Ann"] gives channel 1 and 3 entries.
// Missing fields keep their defaults, and `entries` records how many came so that addToSubArray
// can tell a line without text. Anything but a list gives null.
ChatLinePtr ListenChatData::lineFromEntry(const platform::Value& entry, bool trustedMarkup) {
  if (!entry.is_array()) return nullptr;
  const platform::List& fields = entry.get_array();
  auto line = std::make_shared<ChatLine>();
  line->entries = fields.size();
  if (!fields.empty()) line->channel = platform::intValue(fields[0]);
  if (fields.size() > 1) line->text = platform::stringValue(fields[1]);
  if (fields.size() > 2) line->sender = platform::stringValue(fields[2]);
  line->trustedMarkup = trustedMarkup;
  return line;
}

void ListenChatData::receiveChat(const platform::Notification& notification) {
  if (!notification.value.is_array()) return;
  // The alert queue's item lines carry markup of the client's own.
  const bool trusted = static_cast<bool>(notification.objectAs<gameui::ChatLineSource>());
  std::vector<ChatLinePtr> lines;
  lines.reserve(notification.value.get_array().size());
  for (const platform::Value& entry : notification.value.get_array()) {
    if (ChatLinePtr line = lineFromEntry(entry, trusted)) lines.push_back(std::move(line));
  }
  receiveLines(lines);
}

void ListenChatData::receiveLines(const std::vector<ChatLinePtr>& lines) {
  if (lines.empty()) return;
  for (ChatPanelBase* panel : baseAr()) panel->queueLines(lines);
  addToSubArray(lines);
  for (const ChatLinePtr& line : lines) {
    // Takes lines of any channel, including those too short or of a channel unknown to
    // addToSubArray.
    if (line) saving_.push_back(line);
  }
  trimTo(saving_, gameui::onPad() ? kPadSavingHistory : kPhoneSavingHistory);
  for (const ChatLinePtr& line : lines) {
    if (!line || line->channel != kHornChannel) continue;
    // A first-generation pad keeps the banner away from its battles.
    if (!compatibleDevice() && FightManager::isFighting()) continue;
    // The text is escaped here whatever the line's markup flag says. A line skipped above is still
    // in the panels' queues and the histories.
    if (AlertTuba* banner = AlertTuba::share()) banner->addPost(gameui::markupEscape(line->text));
  }
}

ChatLines* ListenChatData::channelHistory(std::int32_t channel) {
  switch (channel) {
    case kWorldChannel:
      return &world_;
    case kHornChannel:
      return &horn_;
    case kUnionChannel:
      return &union_;
    case kPrivateChannel:
      return &private_;
    case kSystemChannel:
      return &system_;
    default:
      return nullptr;
  }
}

// The cast lets the const reader share channelHistory's switch; nothing is modified. An unknown
// channel gets a static empty list, so the returned reference stays valid.
const ChatLines& ListenChatData::history(std::int32_t channel) const {
  static const ChatLines kNone;
  const ChatLines* found = const_cast<ListenChatData*>(this)->channelHistory(channel);
  return found ? *found : kNone;
}

void ListenChatData::addToSubArray(const std::vector<ChatLinePtr>& lines) {
  for (const ChatLinePtr& line : lines) {
    // Fewer than two entries means that no text came.
    if (!line || line->entries < 2) continue;
    ChatLines* history = channelHistory(line->channel);
    if (!history) continue;
    history->push_back(line);
    trimTo(*history, kChannelHistory);
  }
}

void ListenChatData::startGame(std::int32_t playerId) {
  saving_.clear();
  // The same player starting again keeps the channel histories; a different one clears them.
  // Before the first game no id is stored, so lines that came earlier are kept.
  if (lastPlayerId_ && *lastPlayerId_ != playerId) {
    for (ChatLines* history : {&world_, &horn_, &union_, &private_, &system_}) history->clear();
  }
  lastPlayerId_ = playerId;
}

void ListenChatData::addPanel(ChatPanelBase* panel) {
  if (!panel) return;
  // Removing first keeps a panel from being listed twice, which would queue its lines twice;
  // registering again moves it to the end.
  removePanel(panel);
  panels_.emplace_back(static_cast<platform::Object*>(panel));
}

void ListenChatData::removePanel(ChatPanelBase* panel) {
  const platform::Object* object = panel;
  // Entries whose panel has died are swept out on the way, so a null panel does just that.
  std::erase_if(panels_, [object](const platform::WeakRef<platform::Object>& entry) {
    Ref<platform::Object> alive = entry.lock();
    return !alive || alive.get() == object;
  });
}

std::vector<ChatPanelBase*> ListenChatData::baseAr() const {
  std::vector<ChatPanelBase*> panels;
  panels.reserve(panels_.size());
  for (const platform::WeakRef<platform::Object>& entry : panels_) {
    // The lock ends with this statement, so the pointers returned do not keep their panels alive:
    // use them at once and do not store them.
    if (auto* panel = dynamic_cast<ChatPanelBase*>(entry.lock().get())) panels.push_back(panel);
  }
  return panels;
}

void ListenChatData::practiceLinkTapped(const platform::Notification& notification) {
  const std::string argument = platform::stringValue(notification.value);
  for (ChatPanelBase* panel : baseAr()) {
    // The first panel in registration order that accepts touches handles the tap, and the return
    // keeps a second panel from joining as well. If none accepts touches, the tap does nothing.
    if (!panel->panel() || !panel->panel()->isTouchValid()) continue;
    panel->listenUnionTeamJoin(argument);
    return;
  }
}
