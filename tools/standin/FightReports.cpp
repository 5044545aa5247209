/*
 * Keeps battle records as submission texts and serves each under its own web path, so that a
 * client given an id can fetch the replay. A record becomes a submission by encryption, zlib
 * compression and base64, and is read back by the same steps in reverse. Construction stores the
 * built-in samples; later texts get the following ids. The texts sit in a shared, mutex-guarded
 * state that both the methods and the web handlers read, the handlers holding it only weakly.
 */
#include "tools/standin/FightReports.h"

#include <array>
#include <cctype>
#include <stdexcept>
#include <vector>

#include <boost/json/value.hpp>

#include "tools/standin/RecordJson.h"
#include "tools/standin/StandinCodec.h"

namespace standin {

namespace {

// AES-256-CBC with a zero IV and PKCS#7 padding under the 32 ASCII
// characters of the pass phrase's MD5 hex digest.
std::optional<std::string> submissionCipher(std::string_view bytes, bool encrypt) {
  static const std::string key = md5Hex(kFightPassPhrase);
  return aes256Cbc(bytes, key, encrypt);
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string toBase64(std::string_view bytes) {
  std::string out;
  // Four characters for every three bytes begun: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The casts keep bytes from 0x80 up from being sign-extended over their neighbours. "Man" is
    // 0x4D616E, cut into 19, 22, 5 and 46, which gives "TWFu".
    const unsigned n = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int shift : {18, 12, 6, 0}) out.push_back(kBase64[(n >> shift) & 63]);
  }
  // One or two bytes left over are filled up with zero bits and marked with "=": "M" becomes
  // "TQ==", "Ma" becomes "TWE=".
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out.push_back(kBase64[(n >> 18) & 63]);
    out.push_back(kBase64[(n >> 12) & 63]);
    out.push_back(rest == 2 ? kBase64[(n >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

// Standard base64 with its padding; white space (line breaks) is skipped.
std::optional<std::string> fromBase64(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  unsigned n = 0;
  int bits = 0;
  std::size_t padding = 0;
  std::size_t symbols = 0;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    ++symbols;
    if (c == '=') {
      ++padding;
      continue;
    }
    if (padding > 0) return std::nullopt;  // data after the padding
    // The length of 64 leaves out the array's closing zero, so a zero byte in the text is refused
    // instead of matching index 64.
    const char* at = std::char_traits<char>::find(kBase64, 64, c);
    if (!at) return std::nullopt;
    // Bits already written out are shifted off the top of the unsigned value; at most 12 unread
    // bits matter at a time, so it needs no masking here.
    n = n << 6 | static_cast<unsigned>(at - kBase64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((n >> bits) & 0xff));
    }
  }
  // Padding counts as symbols: "TQ==" passes with 4, while "TQ" is refused. Empty text passes and
  // gives an empty string.
  if (symbols % 4 != 0 || padding > 2) return std::nullopt;
  return out;
}

// A battle between two players' heroes on the arena ground, the user's side
// winning: the record of tests/fixtures/battle/replay-vector.json.
constexpr std::string_view kDuelWon =
    R"({"a":"fsyspvp","b":0,"c":4,)"
    R"("1":"0:900001:12:1:1:900001=7:r1:860:1:1:路人甲:0:100:1:4:10:1.000000:0:1:0:0:0:0:860:=[]",)"
    R"("2":"1:101:10:1:2:101=7:r2:800:1:5:剑姬:0:100:2:1:10:1.000000:5:1:0:0:0:0:800:=[]",)"
    R"("f":"70:0.1|11:1.7:0.7|21:1.7|1:0.7:-320:540:0:0:0|2:1.7:25|12:1.7|11:0.7:1.7|21:0.7|52:1.7|)"
    R"(1:1.7:-150:650:1:0:0|2:0.7:25|12:0.7|98|11:1.7:0.7|21:1.7|55:0.7|1:0.7:-560:0:0:1:0|3:0.7|12:1.7|99:1:1"})";

// The same two sides, the user's falling to a skill.
constexpr std::string_view kDuelLost =
    R"({"a":"fsyspvp","b":0,"c":4,)"
    R"("1":"0:900002:15:1:2:900002=4:r2:1200:1:5:路人乙:100:100:2:4:10:1.000000:0:2:0:0:0:0:1200:=[]",)"
    R"("2":"1:101:10:1:1:101=7:r1:700:1:1:剑侠:0:100:1:1:10:1.000000:1:1:0:0:0:0:700:=[]",)"
    R"("f":"70:0.1|4:0.4|22:0.4|2:0.4:0|41:1.7:1:10|1:1.7:-420:280:0:1:0|55:1.7|70:0.3|98|)"
    R"(11:1.7:0.4|21:1.7|1:0.4:-200:1000:0:0:0|2:1.7:25|12:1.7|11:0.4:1.7|21:0.4|1:1.7:-300:0:0:0:1|3:1.7|)"
    R"(12:0.4|99:0:1"})";

// Two heroes against the two wolves of the first fight; one attack is
// dodged.
constexpr std::string_view kWolves =
    R"({"a":"fstage01","b":1,"c":2,)"
    R"("1":"0:0:1:2:301:=4:m1:120:6:0:野狼:0:100:301:2:8:1.000000:0:0:0:0:0:0:120:|)"
    R"(7:m1:120:6:0:野狼:0:100:301:2:8:1.000000:0:0:0:0:0:0:120:=[]",)"
    R"("2":"1:101:3:1:2:101=7:r2:800:1:5:剑姬:0:100:2:1:10:1.000000:5:1:0:0:0:0:800:|)"
    R"(10:r1:760:1:1:剑侠:0:100:1:1:10:1.000000:1:1:0:0:0:0:760:=[]",)"
    R"("f":"70:0.1|11:1.7:0.4|21:1.7|1:0.4:-130:0:0:1:0|3:0.4|12:1.7|11:0.7:1.7|21:0.7|56:1.7|12:0.7|)"
    R"(11:1.10:0.7|21:1.10|1:0.7:-140:0:0:0:0|3:0.7|12:1.10|99:1:1"})";

// The order matters: the constructor stores them one after another into an empty map, so they get
// the ids 1, 2 and 3.
constexpr std::string_view kSamples[] = {kDuelWon, kDuelLost, kWolves};

// The id under "id" of a request: a positive number, or text holding one.
std::optional<std::int64_t> requestedId(const boost::json::object& data) {
  const boost::json::value* found = data.if_contains("id");
  // A number must be positive; text of digits is taken as it reads.
  if (!found || (found->is_int64() && found->get_int64() <= 0)) return std::nullopt;
  return jsonWhole(*found);
}

}  // namespace

std::string encodeFightSubmission(std::string_view json) {
  std::optional<std::string> enciphered = submissionCipher(json, true);
  // Throws instead of returning an empty text, so a caller such as the constructor cannot store a
  // submission that failed to encrypt.
  if (!enciphered) throw std::runtime_error("AES-256-CBC failed");
  return toBase64(deflateZlib(*enciphered));
}

std::optional<std::string> decodeFightSubmission(std::string_view text, std::size_t cap) {
  std::optional<std::string> packed = fromBase64(text);
  if (!packed) return std::nullopt;
  // The cipher text is at most one block longer than the record.
  std::optional<std::string> enciphered = inflateStream(*packed, Wrapping::zlibOrGzip, cap + 16, Trailing::refused);
  if (!enciphered) return std::nullopt;
  std::optional<std::string> json = submissionCipher(*enciphered, false);
  // The size is checked again because inflating was allowed 16 bytes more: with a cap of 100, a
  // record of 105 bytes has a cipher text of 112, passes the limit of 116 and is refused here.
  if (!json || json->size() > cap) return std::nullopt;
  return json;
}

std::span<const std::string_view> sampleFightRecords() { return kSamples; }

// The endpoint is kept by reference and used by later calls, so it must outlive this object.
FightReports::FightReports(WebEndpoint& endpoint) : endpoint_(endpoint), state_(std::make_shared<State>()) {
  for (std::string_view record : kSamples) store(encodeFightSubmission(record));
}

std::string FightReports::path(std::int64_t id) {
  return std::string(kFightReportFolder) + "/" + std::to_string(id) + ".txt";
}

std::int64_t FightReports::store(std::string submission) {
  std::int64_t id = 0;
  {
    // The lock covers choosing the id and inserting under it, so two threads cannot take the same
    // one. It is released before the path is registered, because the handler takes the same mutex.
    std::lock_guard lock(state_->mutex);
    id = state_->texts.empty() ? 1 : state_->texts.rbegin()->first + 1;
    state_->texts.emplace(id, std::move(submission));
  }
  // A handler can remain in the endpoint after this object is gone. The weak pointer then fails to
  // lock and the request gets a 404, where a captured `this` would dangle.
  std::weak_ptr<State> weak = state_;
  endpoint_.handle(path(id), [weak, id](const WebRequest&) {
    const auto state = weak.lock();
    if (!state) return WebAnswer{.status = 404};
    std::lock_guard lock(state->mutex);
    auto found = state->texts.find(id);
    if (found == state->texts.end()) return WebAnswer{.status = 404};
    return WebAnswer{.headers = {{"Content-Type", "text/plain"}}, .body = found->second};
  });
  return id;
}

std::optional<std::string> FightReports::submission(std::int64_t id) const {
  std::lock_guard lock(state_->mutex);
  auto found = state_->texts.find(id);
  if (found == state_->texts.end()) return std::nullopt;
  // Returns a copy made under the lock, so the caller can use it without holding the mutex.
  return found->second;
}

std::optional<std::string> FightReports::url(std::int64_t id) const {
  // submission() takes and releases the mutex itself; an address is given only for an id that has
  // a stored text.
  if (!submission(id)) return std::nullopt;
  return endpoint_.url(path(id));
}

Reply FightReports::answer(const boost::json::object& data) const {
  std::optional<std::int64_t> id = requestedId(data);
  // A missing, non-positive or unreadable id and one with no stored text all end in the same
  // refusal.
  std::optional<std::string> address = id ? url(*id) : std::nullopt;
  if (!address) return Reply{0, boost::json::value("战报不存在")};
  return Reply{1, std::nullopt, boost::json::object{{"url", *address}}};
}

}  // namespace standin
