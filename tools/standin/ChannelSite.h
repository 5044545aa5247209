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
//   /sdk/pay?order=ORDER&amount=PRICE   the stand-in channel SDK's payment of
//       a game order: {"code": 1, "paid": true} when the site pays at once
//       (auto-pay), else {"code": 1, "page": "/sdk/paypage?order=ORDER"},
//       the page the player pays on; {"code": 0, "msg": ...} for an order
//       number that is empty or longer than 64 bytes or an amount that is
//       no whole number from 1 to 1000000.
//   /sdk/paypage?order=ORDER   the pay page of an order waiting (a desktop
//       browser's page); a POST of the form "order=ORDER" pays it. An order
//       is paid once; a page of an order not waiting says so.
// Paying tells the game server (setPaidHandler), which credits the order.
// An account's user id is given at its first sign-in, counting from 10001.
// Thread-safe: the endpoint's thread answers, tests read.

#include <cstdint>
#include <deque>
#include <functional>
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
inline constexpr std::string_view kChannelPayPath = "/sdk/pay";
inline constexpr std::string_view kChannelPayPagePath = "/sdk/paypage";

class ChannelSite {
 public:
  static constexpr std::size_t kMaxAccountBytes = 64;
  static constexpr std::int64_t kFirstUserId = 10001;
  static constexpr std::size_t kMaxOrderBytes = 64;
  static constexpr std::int64_t kMaxPayAmount = 1000000;
  // Orders waiting on their pay page, at most; the oldest goes first.
  static constexpr std::size_t kMaxWaitingOrders = 256;

  // Told of each payment (order number, amount) on the endpoint's thread;
  // answers whether the game server took it.
  using PaidHandler = std::function<bool(const std::string& order, std::int64_t amount)>;

  // Serves the paths above on `web`, which must outlive the site's use.
  explicit ChannelSite(WebEndpoint& web);
  ChannelSite(const ChannelSite&) = delete;
  ChannelSite& operator=(const ChannelSite&) = delete;

  // The user id of an account that signed in, or nothing.
  std::optional<std::int64_t> userIdOf(const std::string& account) const;
  // How many sessions were made so far.
  std::size_t sessionCount() const;
  // Where payments go; none: a payment is refused.
  void setPaidHandler(PaidHandler handler);
  // Whether a payment is paid at once, without its page; off until set.
  void setAutoPay(bool on);

 private:
  // Shared with the endpoint's handlers, which may outlive the site until
  // the endpoint stops.
  struct State {
    std::mutex mutex;
    std::map<std::string, std::int64_t> userIds;  // account -> user id
    std::map<std::string, std::string> sessions;  // session -> account
    std::int64_t nextUserId = kFirstUserId;
    std::deque<std::pair<std::string, std::int64_t>> waiting;  // order, amount
    PaidHandler paid;
    bool autoPay = false;
  };
  static WebAnswer login(State& state, const WebRequest& request);
  static WebAnswer check(State& state, const WebRequest& request);
  static WebAnswer pay(State& state, const WebRequest& request);
  static WebAnswer payPage(State& state, const WebRequest& request);

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace standin
