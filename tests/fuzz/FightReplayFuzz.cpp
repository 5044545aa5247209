// Battle replays: a downloaded body goes through the replay decoder (base64,
// inflating under a cap, deciphering, JSON, the record check), and a replay
// address through the host check; nothing reads out of bounds, and whatever
// the decoder answers is a record the playback may take.
//
// The input is decoded as it stands, as a body; then it is taken as the JSON
// text of a record and packed as a submission is (enciphered, compressed,
// base64), so that the record check is reached with texts of every shape.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "battle/fightReplay.h"
#include "platform/crypto/Aes.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Md5.h"
#include "platform/crypto/Zlib.h"

namespace {

constexpr std::string_view kFuzzPassPhrase = "Hqzu4kLp7wyBx";
constexpr std::size_t kFuzzReplayCap = 1 << 20;

void checkDecoded(const std::optional<platform::Dict>& record) {
  if (record && !fightRecordIsPlayable(*record)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkDecoded(fightReplayDecode(text, kFuzzPassPhrase, kFuzzReplayCap));
  fightReplayAddressAllowed(text, {"127.0.0.1", "replays.example"});

  const std::optional<platform::Bytes> cipher = platform::crypto::aes256CbcEncrypt(
      platform::asView(text), platform::asBytes(platform::crypto::md5Hex(kFuzzPassPhrase)));
  if (!cipher) return 0;
  const std::string body = platform::crypto::base64Encode(platform::crypto::deflateZlib(*cipher));
  const std::optional<platform::Dict> record = fightReplayDecode(body, kFuzzPassPhrase, kFuzzReplayCap);
  checkDecoded(record);
  // A playable record still decodes from its own submission text.
  if (record && !fightReplayDecode(fightSubmissionText(*record, kFuzzPassPhrase), kFuzzPassPhrase, kFuzzReplayCap)) {
    std::abort();
  }
  return 0;
}
