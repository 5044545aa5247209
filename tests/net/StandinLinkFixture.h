#pragma once
// The client's link against the stand-in servers in this process, for the
// tests that sign a player in the whole way: the client's settings name the
// servers (and are taken back at the end), the link starts without a server
// list, and the notifications a test waits for are noted with the link's
// state when each came.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "tools/standin/Servers.h"

namespace gamelinktest {

// The link's notifications as they came: name, and the link's state then.
class LinkNotes : public platform::Object {
 public:
  std::vector<std::pair<std::string, int>> seen;

  void onNote(const platform::Notification& note) {
    seen.emplace_back(note.name, GameConnection::share().actionType());
  }
  bool has(std::string_view name) const {
    return std::any_of(seen.begin(), seen.end(), [&](const auto& s) { return s.first == name; });
  }
  // The names alone, in order.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& s : seen) out.push_back(s.first);
    return out;
  }
};

class StandinLink {
 public:
  // Notes `watched`; waits give up after `bound` seconds.
  StandinLink(std::initializer_list<std::string_view> watched, double bound) : bound_(bound) {
    for (const auto& [key, value] : servers.clientSettings()) defaults().setObject(key, value);
    GameConnection::stopAll();
    link().setServerInfo({});
    watch(watched);
  }
  ~StandinLink() { finish(); }
  StandinLink(const StandinLink&) = delete;
  StandinLink& operator=(const StandinLink&) = delete;

  static GameConnection& link() { return GameConnection::share(); }
  static platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

  // Notes `names` too (each name once, however often it is asked for).
  void watch(std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
      if (watched_.insert(std::string(name)).second) {
        GameConnection::addPost(name, notes.get(), VX_SEL(LinkNotes::onNote));
      }
    }
  }
  // Turns the run loop until `name` has been posted (false when the bound passed).
  bool waitFor(std::string_view name) {
    return platform::RunLoop::main().runUntil([&] { return notes->has(name); }, bound_);
  }

  // The server list, channel user `sid` signed in, and a new character
  // `name` of role `roleId` made and entered: true once its record ("init")
  // has come. The steps' notifications are watched too.
  bool enterNewPlayer(const std::string& sid, const std::string& name, int roleId) {
    watch({kConnPost_getServersInfo, kConnPost_login, kConnPost_init});
    link().loadServersInfo();
    if (!waitFor(kConnPost_getServersInfo)) return false;
    link().loginSNSUser(platform::Dict{{"SNSID", 8}, {"sid", sid}, {"session", "s"}});
    if (!waitFor(kConnPost_login)) return false;
    link().newPlayer(name, roleId);
    return waitFor(kConnPost_init);
  }

  // Stops noting, ends the link and takes the settings back (once; the
  // destructor does it otherwise).
  void finish() {
    if (finished_) return;
    finished_ = true;
    GameConnection::removePostTarget(notes.get());
    GameConnection::stopAll();
    link().setServerInfo({});
    for (const auto& [key, value] : servers.clientSettings()) defaults().removeObjectForKey(key);
  }

  standin::Servers servers;
  Ref<LinkNotes> notes = make<LinkNotes>();

 private:
  double bound_;
  std::set<std::string> watched_;
  bool finished_ = false;
};

}  // namespace gamelinktest
