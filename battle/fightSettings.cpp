/*
 * Reads the battle settings from the user defaults at each call, so a changed value counts from
 * the next call on, and puts a fallback in place of unusable numbers or an empty host list.
 */
#include "battle/fightSettings.h"

#include <algorithm>
#include <cctype>

#include "net/gameLinkSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"

namespace {

// The host part of an http or https base address ("http://h:8080" -> "h").
std::string hostOfBase(const std::string& base) {
  const std::size_t scheme = base.find("://");
  if (scheme == std::string::npos) return "";
  std::string authority = base.substr(scheme + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (authority.find('@') != std::string::npos) return "";
  // An IPv6 literal keeps its brackets and loses its port: "[::1]:8080" gives "[::1]". Without a
  // closing bracket, npos + 1 wraps to 0 and the host is empty.
  if (!authority.empty() && authority.front() == '[') return authority.substr(0, authority.find(']') + 1);
  std::string host = authority.substr(0, authority.find(':'));
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  return host;
}

}  // namespace

std::string fightSubmissionPassPhrase() {
  return platform::UserDefaults::standard().stringForKey("FightSubmissionPassPhrase");
}

std::vector<std::string> fightReplayHosts() {
  std::vector<std::string> hosts;
  for (const platform::Value& host : platform::UserDefaults::standard().arrayForKey("FightReplayHosts")) {
    std::string name = platform::stringValue(host);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!name.empty()) hosts.push_back(std::move(name));
  }
  // A list of nothing but empty names also leads here; the result stays empty when the web
  // server's address yields no host.
  if (hosts.empty()) {
    std::string web = hostOfBase(gameWebServer());
    if (!web.empty()) hosts.push_back(std::move(web));
  }
  return hosts;
}

std::size_t fightReplayMaxLength() {
  const std::int64_t length = platform::UserDefaults::standard().integerForKey("FightReplayMaxLength");
  return length > 0 ? static_cast<std::size_t>(length) : kFightDefaultReplayMaxLength;
}

int fightMaxRounds() {
  const std::int64_t rounds = platform::UserDefaults::standard().integerForKey("FightMaxRounds");
  // A value above 1000000 also gives the default, which keeps the cast to int in range.
  return rounds > 0 && rounds <= 1000000 ? static_cast<int>(rounds) : kFightDefaultMaxRounds;
}
