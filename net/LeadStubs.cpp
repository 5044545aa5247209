// TEMPORARY, never committed.
#include "net/GameConnection.h"
// A host that is not a string gives nullopt, not an empty text.
std::optional<std::string> GameConnection::getServerHost(std::int32_t id) const {
  const auto& e = platform::get(platform::get(serverInfo_, "servers"), 0);
  (void)id; const auto& h = platform::get(e, "host"); if (!h.is_string()) return std::nullopt; return std::string(h.get_string());
}
// A port that reads as 0 or less gives 8002; 9000 comes back as it is.
std::int32_t GameConnection::getServerPort(std::int32_t id) const {
  (void)id; int p = platform::intValue(platform::get(platform::get(platform::get(serverInfo_, "servers"), 0), "port")); return p > 0 ? p : 8002;
}
