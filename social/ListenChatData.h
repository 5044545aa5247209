#pragma once
// The chat history, kept per channel from the server's chat pushes
// ("ConnPost_ChatPush"). A push carries a list of entries, each a list of
// the channel (its integer value; 6 is the system channel), the text and,
// when present, the sender's name. An entry with fewer than two elements, or
// that is no list, is skipped; so is a push whose payload is no list. The
// alert queue posts received items as system-channel pushes, so they land
// here too.

#include <map>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"

class ListenChatData : public platform::Object {
 public:
  static constexpr int kSystemChannel = 6;

  struct Line {
    std::string text;
    std::string sender;  // empty when the entry names none
    bool operator==(const Line&) const = default;
  };

  // The listener, made on first use and observing the pushes from then on.
  static ListenChatData* shared();
  // Stops observing and forgets the history.
  static void stopAll();

  ~ListenChatData() override;

  // The lines of a channel, oldest first.
  const std::vector<Line>& history(int channel) const;
  void onChatPush(const platform::Notification& note);

 private:
  void start();

  std::map<int, std::vector<Line>> channels_;
};
