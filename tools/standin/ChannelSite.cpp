#include "tools/standin/ChannelSite.h"

#include <openssl/rand.h>

#include <cstdlib>

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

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

}  // namespace

ChannelSite::ChannelSite(WebEndpoint& web) {
  web.handle(std::string(kChannelLoginPath),
             [state = state_](const WebRequest& request) { return login(*state, request); });
  for (std::string_view path : {kSessionCheckPath, kSessionCheckTestPath}) {
    web.handle(std::string(path),
               [state = state_](const WebRequest& request) { return check(*state, request); });
  }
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
