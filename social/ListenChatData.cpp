#include "social/ListenChatData.h"

#include "net/GameConnection.h"
#include "net/gameNotifications.h"

namespace {

Ref<ListenChatData>& sharedListener() {
  static Ref<ListenChatData> listener;
  return listener;
}

}  // namespace

ListenChatData* ListenChatData::shared() {
  Ref<ListenChatData>& listener = sharedListener();
  if (!listener) {
    listener = make<ListenChatData>();
    listener->start();
  }
  return listener.get();
}

void ListenChatData::stopAll() { sharedListener().reset(); }

void ListenChatData::start() {
  GameConnection::addPost(kConnPost_ChatPush, this, VX_SEL(ListenChatData::onChatPush));
}

ListenChatData::~ListenChatData() { GameConnection::removePostTarget(this); }

const std::vector<ListenChatData::Line>& ListenChatData::history(int channel) const {
  static const std::vector<Line> kNone;
  const auto found = channels_.find(channel);
  return found == channels_.end() ? kNone : found->second;
}

void ListenChatData::onChatPush(const platform::Notification& note) {
  if (!note.value.is_array()) return;
  for (const platform::Value& entry : note.value.get_array()) {
    if (!entry.is_array() || entry.get_array().size() < 2) continue;
    const platform::List& fields = entry.get_array();
    Line line{platform::stringValue(fields[1]), fields.size() > 2 ? platform::stringValue(fields[2]) : ""};
    channels_[platform::intValue(fields[0])].push_back(std::move(line));
  }
}
