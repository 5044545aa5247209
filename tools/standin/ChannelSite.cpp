#include "tools/standin/ChannelSite.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

#include "tools/standin/RecordJson.h"

namespace standin {

namespace {

std::string randomSession() {
  static constexpr char kHex[] = "0123456789abcdef";
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) std::abort();
  std::string session;
  for (unsigned char byte : bytes) {
    session += kHex[byte >> 4];
    session += kHex[byte & 15];
  }
  return session;
}

WebAnswer json(const boost::json::object& object) {
  return WebAnswer{.headers = {{"Content-Type", "application/json"}}, .body = boost::json::serialize(object)};
}

WebAnswer payHtml(int status, const std::string& body) {
  return WebAnswer{
      .status = status,
      .headers = {{"Content-Type", "text/html; charset=utf-8"}},
      .body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Pay</title></head><body>" + body +
              "</body></html>"};
}

// An order number as the site takes it: 1 to 64 letters, digits or "-".
bool plainOrder(const std::string& order) {
  if (order.empty() || order.size() > ChannelSite::kMaxOrderBytes) return false;
  for (char c : order)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
  return true;
}

}  // namespace

ChannelSite::ChannelSite(WebEndpoint& web) {
  web.handle(std::string(kChannelLoginPath),
             [state = state_](const WebRequest& request) { return login(*state, request); });
  for (std::string_view path : {kSessionCheckPath, kSessionCheckTestPath}) {
    web.handle(std::string(path),
               [state = state_](const WebRequest& request) { return check(*state, request); });
  }
  web.handle(std::string(kChannelPayPath),
             [state = state_](const WebRequest& request) { return pay(*state, request); });
  web.handle(std::string(kChannelPayPagePath),
             [state = state_](const WebRequest& request) { return payPage(*state, request); });
}

void ChannelSite::setPaidHandler(PaidHandler handler) {
  std::lock_guard lock(state_->mutex);
  state_->paid = std::move(handler);
}

void ChannelSite::setAutoPay(bool on) {
  std::lock_guard lock(state_->mutex);
  state_->autoPay = on;
}

WebAnswer ChannelSite::pay(State& state, const WebRequest& request) {
  const std::string order = request.queryValue("order").value_or("");
  const std::string amountText = request.queryValue("amount").value_or("");
  const std::int64_t amount = textWhole(amountText).value_or(0);
  if (!plainOrder(order) || amount < 1 || amount > kMaxPayAmount) {
    return json({{"code", 0}, {"msg", "order of 1 to 64 letters, digits or '-' and an amount wanted"}});
  }
  PaidHandler paid;
  {
    std::lock_guard lock(state.mutex);
    if (!state.autoPay) {
      std::erase_if(state.waiting, [&](const auto& each) { return each.first == order; });
      if (state.waiting.size() >= kMaxWaitingOrders) state.waiting.pop_front();
      state.waiting.emplace_back(order, amount);
      return json({{"code", 1}, {"page", std::string(kChannelPayPagePath) + "?order=" + order}});
    }
    paid = state.paid;
  }
  if (!paid || !paid(order, amount)) return json({{"code", 0}, {"msg", "the order was not taken"}});
  return json({{"code", 1}, {"paid", true}});
}

WebAnswer ChannelSite::payPage(State& state, const WebRequest& request) {
  const bool paying = request.method == "POST";
  const std::string order = (paying ? request.formValue("order") : request.queryValue("order")).value_or("");
  if (!plainOrder(order)) return payHtml(400, "<p>No such order.</p>");
  std::int64_t amount = 0;
  PaidHandler paid;
  {
    std::lock_guard lock(state.mutex);
    auto waiting = std::find_if(state.waiting.begin(), state.waiting.end(),
                                [&](const auto& each) { return each.first == order; });
    if (waiting == state.waiting.end())
      return payHtml(404, "<p>This order is not waiting for a payment.</p>");
    amount = waiting->second;
    if (!paying) {
      return payHtml(200, "<p>Order " + order + ": " + std::to_string(amount) +
                              "</p><form method=\"post\"><input type=\"hidden\" name=\"order\" value=\"" +
                              order + "\"><button type=\"submit\">Pay</button></form>");
    }
    state.waiting.erase(waiting);
    paid = state.paid;
  }
  if (!paid || !paid(order, amount)) return payHtml(409, "<p>The game did not take this payment.</p>");
  return payHtml(200, "<p>Order " + order + " paid.</p>");
}

WebAnswer ChannelSite::login(State& state, const WebRequest& request) {
  const std::optional<std::string> account = request.queryValue("account");
  if (!account || account->empty() || account->size() > kMaxAccountBytes) {
    return json({{"code", 0}, {"msg", "account wanted, 1 to 64 bytes"}});
  }
  std::lock_guard lock(state.mutex);
  auto [entry, added] = state.userIds.try_emplace(*account, state.nextUserId);
  if (added) ++state.nextUserId;
  std::string session = randomSession();
  state.sessions[session] = *account;
  return json({{"code", 1}, {"session", session}});
}

WebAnswer ChannelSite::check(State& state, const WebRequest& request) {
  const std::optional<std::string> sid = request.queryValue("sid");
  std::lock_guard lock(state.mutex);
  auto session = sid ? state.sessions.find(*sid) : state.sessions.end();
  if (session == state.sessions.end()) {
    return json({{"state", {{"code", 0}, {"msg", "invalid session"}}}, {"data", boost::json::object()}});
  }
  const std::string& account = session->second;
  return json({{"state", {{"code", 1}, {"msg", "ok"}}},
               {"data", {{"qvid", state.userIds.at(account)}, {"nickName", account}}}});
}

std::optional<std::int64_t> ChannelSite::userIdOf(const std::string& account) const {
  std::lock_guard lock(state_->mutex);
  auto entry = state_->userIds.find(account);
  if (entry == state_->userIds.end()) return std::nullopt;
  return entry->second;
}

std::size_t ChannelSite::sessionCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->sessions.size();
}

}  // namespace standin
