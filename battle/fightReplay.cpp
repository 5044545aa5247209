/*
 * Packs a battle record into text, unpacks it again and decides whether a record or a replay
 * address is acceptable. Decoding undoes the packing steps in reverse order, stops at the first
 * that fails, and ends with the same record check that callers can run alone. That check takes the
 * texts apart level by level: '=' between a team's parts, '|' between members or actions, ':'
 * between fields. The functions keep no state between calls.
 */
#include "battle/fightReplay.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/crypto/Aes.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Md5.h"
#include "platform/crypto/Zlib.h"
#include "platform/foundation/Bytes.h"
#include "platform/foundation/PathNames.h"

namespace {

constexpr int kFightRecordMaxIndex = 14;
constexpr int kFightRecordMaxType = 6;
constexpr int kFightRecordMaxQuality = 5;
// The member check reads up to fields[13], so this minimum must stay above 13 to keep those reads
// in range.
constexpr std::size_t kFightMemberReadFields = 16;

// The action codes a record may hold.
constexpr int kFightKnownCodes[] = {1,  2,  3,  4,  5,  11, 12, 21, 22, 31, 32, 33, 41, 42,
                                    51, 52, 53, 54, 55, 56, 57, 70, 98, 99};

// Cipher text up to this size is compressed at zlib's default level; longer
// cipher text is written as stored blocks (level 0). Cipher text does not
// compress, so no level makes a stream shorter than stored blocks do, while
// the default level's search costs some 25 ms per MB; the short texts of
// usual battles keep the form the server has always received.
constexpr std::size_t kFightSubmissionDeflateLimit = 64 * 1024;

// The key is the digest's 32 hex characters taken as bytes, which is the key length AES-256 needs,
// not the 16 raw digest bytes.
platform::Bytes fightCipherKey(std::string_view passPhrase) {
  return platform::asBytes(platform::crypto::md5Hex(passPhrase));
}

// Empty parts are kept: "a::b" gives "a", "" and "b", and an empty text gives one empty part, so
// the result has a first element in every case. The parts are views into `text`, which must
// outlive them.
std::vector<std::string_view> splitFightText(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// A whole decimal integer, optionally signed; nothing for anything else.
std::optional<long long> fightWholeNumber(std::string_view text) {
  long long value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars takes a minus sign but no plus, so a plus is skipped by hand. "12x" fails because
  // the end is not reached, and an overflowing number fails by its error code.
  if (first != last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || first == last) return std::nullopt;
  return value;
}

bool fightNumberIn(std::string_view text, long long low, long long high) {
  const std::optional<long long> value = fightWholeNumber(text);
  return value && *value >= low && *value <= high;
}

// A name from the record that becomes part of a resource path: empty is
// allowed where the record may leave it out.
bool fightNameIsSafe(std::string_view name, bool emptyAllowed) {
  if (name.empty()) return emptyAllowed;
  return platform::isSafeFileName(name);
}

bool fightMemberIsPlayable(std::string_view member) {
  const std::vector<std::string_view> fields = splitFightText(member, ':');
  if (fields.size() < kFightMemberReadFields) return false;
  return fightNumberIn(fields[0], 0, kFightRecordMaxIndex) && fightNameIsSafe(fields[1], false) &&
         fightNumberIn(fields[9], 1, kFightRecordMaxType) &&
         fightNumberIn(fields[13], 0, kFightRecordMaxQuality);
}

bool fightTeamIsPlayable(const platform::Value& value) {
  if (!value.is_string()) return false;
  const std::string_view text = value.get_string();
  const std::vector<std::string_view> parts = splitFightText(text, '=');
  if (parts.size() != 3) return false;
  if (splitFightText(parts[0], ':').size() < 6) return false;
  // Splitting an empty part would give one empty member, which fails the field count; the test
  // lets a side without members pass.
  if (!parts[1].empty()) {
    for (std::string_view member : splitFightText(parts[1], '|')) {
      if (!fightMemberIsPlayable(member)) return false;
    }
  }
  const std::optional<platform::Value> buffs = platform::parseJson(parts[2]);
  return buffs && buffs->is_array();
}

bool fightEntryIsPlayable(std::string_view entry) {
  const std::vector<std::string_view> fields = splitFightText(entry, ':');
  // An empty entry still has a fields[0]; it is no number, so a stray '|' in the list refuses the
  // whole record.
  const std::optional<long long> code = fightWholeNumber(fields[0]);
  if (!code || std::find(std::begin(kFightKnownCodes), std::end(kFightKnownCodes), *code) ==
                   std::end(kFightKnownCodes)) {
    return false;
  }
  // A status's effect name becomes a file name.
  if (*code == 31 && fields.size() > 4 && !fightNameIsSafe(fields[4], true)) return false;
  return true;
}

bool fightNameValueIsSafe(const platform::Value& value, bool emptyAllowed) {
  if (value.is_null()) return emptyAllowed;
  // An integer written as text has only digits and perhaps a minus sign, so it cannot hold a path
  // separator.
  if (value.is_int64() || value.is_uint64()) return true;
  if (!value.is_string()) return false;
  return fightNameIsSafe(value.get_string(), emptyAllowed);
}

}  // namespace

std::string fightSubmissionText(const platform::Dict& record, std::string_view passPhrase) {
  const std::string json = platform::toJson(platform::Value(record));
  const std::optional<platform::Bytes> cipher =
      platform::crypto::aes256CbcEncrypt(platform::asView(json), fightCipherKey(passPhrase));
  if (!cipher) return "";
  const int level = cipher->size() <= kFightSubmissionDeflateLimit ? platform::crypto::kDefaultCompression : 0;
  return platform::crypto::base64Encode(platform::crypto::deflateZlib(*cipher, level));
}

std::optional<platform::Dict> fightReplayDecode(std::string_view body, std::string_view passPhrase,
                                                std::size_t maxInflated) {
  const std::optional<platform::Bytes> packed = platform::crypto::base64Decode(body);
  if (!packed) return std::nullopt;
  // The cap applies while unpacking, so a small body that would inflate to a huge size is refused
  // before any deciphering or parsing.
  const std::optional<platform::Bytes> cipher = platform::crypto::inflate(*packed, maxInflated);
  if (!cipher) return std::nullopt;
  const std::optional<platform::Bytes> json =
      platform::crypto::aes256CbcDecrypt(*cipher, fightCipherKey(passPhrase));
  if (!json) return std::nullopt;
  std::optional<platform::Value> value = platform::parseJson(platform::asString(*json));
  if (!value || !value->is_object()) return std::nullopt;
  platform::Dict record = std::move(value->get_object());
  if (!fightRecordIsPlayable(record)) return std::nullopt;
  return record;
}

bool fightRecordIsPlayable(const platform::Dict& record) {
  if (!fightTeamIsPlayable(platform::get(record, "1")) || !fightTeamIsPlayable(platform::get(record, "2"))) {
    return false;
  }
  // The name under "a" has to be there, while the one under "p" may be null or empty.
  if (!fightNameValueIsSafe(platform::get(record, "a"), false)) return false;
  if (!fightNameValueIsSafe(platform::get(record, "p"), true)) return false;
  const platform::Value& actions = platform::get(record, "f");
  if (!actions.is_string()) return false;
  const std::string_view list = actions.get_string();
  // A battle without actions is accepted here; the split would turn the empty list into one empty
  // entry and refuse it.
  if (list.empty()) return true;
  for (std::string_view entry : splitFightText(list, '|')) {
    if (!fightEntryIsPlayable(entry)) return false;
  }
  return true;
}

// Only the scheme and the host are judged; path, query and port are cut off first. The host must
// equal an entry of `hosts` in full, so a subdomain of a listed host does not pass. Entries have
// to be lowercase, because only the address's side is lowered.
bool fightReplayAddressAllowed(std::string_view url, const std::vector<std::string>& hosts) {
  const std::size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return false;
  std::string scheme(url.substr(0, schemeEnd));
  // The lambda takes unsigned char because tolower is undefined for negative values, which a plain
  // char may hold.
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme != "http" && scheme != "https") return false;
  std::string_view authority = url.substr(schemeEnd + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // Addresses with user information are refused: the host is easily misread.
  if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
  std::string_view host;
  // A bracketed IPv6 host contains colons itself, so cutting at the first colon would break it.
  // The brackets stay part of the host, and a matching entry in `hosts` needs them too.
  if (authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(0, close + 1);
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  if (host.empty()) return false;
  std::string lower(host);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::find(hosts.begin(), hosts.end(), lower) != hosts.end();
}
