/*
 * Reads the link's settings from the standard user defaults at each call and caches nothing here.
 * The numeric ones fall back to the header's constants when the stored number is out of range.
 */
#include "net/gameLinkSettings.h"

#include "platform/foundation/UserDefaults.h"

std::string gameReplyKey() { return platform::UserDefaults::standard().stringForKey("GameReplyKey"); }

std::size_t gameMaxBodyLength() {
  std::int64_t length = platform::UserDefaults::standard().integerForKey("GameMaxBodyLength");
  // Tested before the cast, which would turn -1 into a huge size.
  return length > 0 ? static_cast<std::size_t>(length) : kGameDefaultMaxBodyLength;
}

std::size_t gameMaxReplyLength() {
  std::int64_t length = platform::UserDefaults::standard().integerForKey("GameMaxReplyLength");
  return length > 0 ? static_cast<std::size_t>(length) : kGameDefaultMaxReplyLength;
}

double gameReplyTimeout() {
  const double seconds = platform::UserDefaults::standard().doubleForKey("GameReplyTimeout");
  // Also refuses NaN and an infinity, which would never come due.
  return seconds > 0 && seconds < 1e9 ? seconds : kGameDefaultReplyTimeout;
}

std::string gameWebServer() {
  // A base ending in "//" loses both slashes; one of slashes only comes back empty.
  std::string base = platform::UserDefaults::standard().stringForKey("GameWebServer");
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

bool gameServerListPlainFallback() {
  return platform::UserDefaults::standard().boolForKey("GameServerListPlainFallback");
}
