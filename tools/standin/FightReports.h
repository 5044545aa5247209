#pragma once
// Battle replays as the stand-in keeps and serves them. A battle record (the
// JSON object the client computes and plays) travels as a submission text:
// the compact JSON enciphered with AES-256-CBC (zero IV, PKCS#7 padding)
// under the 32 ASCII bytes of the lowercase MD5 hex digest of the pass
// phrase, compressed as one zlib stream at the default level, and written in
// standard base64 without line breaks. The stand-in keeps such texts by id,
// serves each at its own address on the web server, and answers
// "fightReport" {"id"} with {"url": that address}. It starts with a few
// submissions made from sample records, ids 1, 2, ...

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <boost/json/object.hpp>

#include "tools/standin/GameEndpoint.h"
#include "tools/standin/WebEndpoint.h"

namespace standin {

inline constexpr std::string_view kFightPassPhrase = "Hqzu4kLp7wyBx";
// Where the submissions are served: "<folder>/<id>.txt".
inline constexpr std::string_view kFightReportFolder = "/game/fight";
// The most record text a submission inflates to.
inline constexpr std::size_t kMaxFightRecordText = 16u << 20;

// The submission text of a record's JSON text.
std::string encodeFightSubmission(std::string_view json);
// The JSON text inside a submission (zlib or gzip inside), or nothing when it
// is not base64, does not inflate within `cap` bytes or does not decipher.
std::optional<std::string> decodeFightSubmission(std::string_view text, std::size_t cap = kMaxFightRecordText);

// The sample records the stand-in keeps from the start, as compact JSON; the
// first is the one of tests/fixtures/battle/replay-vector.json.
std::span<const std::string_view> sampleFightRecords();

class FightReports {
 public:
  // Serves the sample records' submissions on `endpoint`, which must outlive
  // this.
  explicit FightReports(WebEndpoint& endpoint);

  // Keeps a submission text under the next id and serves it; answers the id.
  std::int64_t store(std::string submission);
  // The address of a kept submission; nothing for an unknown id.
  std::optional<std::string> url(std::int64_t id) const;
  std::optional<std::string> submission(std::int64_t id) const;

  // "fightReport" {"id"}: {"url"} for a kept submission; refused with a text
  // for any other id.
  Reply answer(const boost::json::object& data) const;

  static std::string path(std::int64_t id);

 private:
  struct State {
    mutable std::mutex mutex;
    std::map<std::int64_t, std::string> texts;
  };
  WebEndpoint& endpoint_;
  std::shared_ptr<State> state_;
};

}  // namespace standin
