#pragma once
// The channel operator's side as the stand-in plays it, on the web endpoint:
//   /sdk/login?account=NAME   signs an account in (the stand-in channel SDK's
//       login): {"code": 1, "session": "<32 hex digits>"}; an account name
//       that is empty or longer than 64 bytes gets {"code": 0, "msg": ...}.
//       Every sign-in makes a new session; earlier ones stay valid.
//   /tools/qvcheck/getuserinfo?sid=SESSION and
//   /tools/qvcheck/getuserinfotest?sid=SESSION   the session check the
//       client's channel wrapper makes: {"state": {"code": 1, "msg": "ok"},
//       "data": {"qvid": <the account's user id>, "nickName": NAME}} for a
//       session of a sign-in, {"state": {"code": 0, "msg": ...}, "data": {}}
//       otherwise.
// An account's user id is given at its first sign-in, counting from 10001.
// Thread-safe: the endpoint's thread answers, tests read.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "tools/standin/WebEndpoint.h"

namespace standin {

inline constexpr std::string_view kChannelLoginPath = "/sdk/login";
inline constexpr std::string_view kSessionCheckPath = "/tools/qvcheck/getuserinfo";
inline constexpr std::string_view kSessionCheckTestPath = "/tools/qvcheck/getuserinfotest";

class ChannelSite {
 public:
  static constexpr std::size_t kMaxAccountBytes = 64;
  static constexpr std::int64_t kFirstUserId = 10001;

  // Serves the paths above on `web`, which must outlive the site's use.
  explicit ChannelSite(WebEndpoint& web);
  ChannelSite(const ChannelSite&) = delete;
  ChannelSite& operator=(const ChannelSite&) = delete;

  // The user id of an account that signed in, or nothing.
  std::optional<std::int64_t> userIdOf(const std::string& account) const;
  // How many sessions were made so far.
  std::size_t sessionCount() const;

 private:
  // Shared with the endpoint's handlers, which may outlive the site until
  // the endpoint stops.
  struct State {
    std::mutex mutex;
    std::map<std::string, std::int64_t> userIds;  // account -> user id
    std::map<std::string, std::string> sessions;  // session -> account
    std::int64_t nextUserId = kFirstUserId;
  };
  static WebAnswer login(State& state, const WebRequest& request);
  static WebAnswer check(State& state, const WebRequest& request);

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace standin
