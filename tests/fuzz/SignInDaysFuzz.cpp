// The sign-in calendar's day table ("daySignDay2Rid") and a day's reward
// array from any text. The input is the table's text; when it is also JSON,
// it is read as a reward array as well. Nothing fails unsafely; every day
// read is from 1 to 1000; the table written back from what was read reads
// the same; a reward picture is of a kind the cell draws, its id in range.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "events/ActivityEDcheckCell.h"
#include "platform/foundation/Value.h"

namespace {

void signInFuzzCheck(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto days = ActivityEDcheckCell::dayRewardIds(text);
  std::string again;
  for (const auto& [day, rid] : days) {
    signInFuzzCheck(day >= 1 && day <= 1000);
    if (!again.empty()) again += "|";
    again += std::to_string(day) + ":" + std::to_string(rid);
  }
  signInFuzzCheck(ActivityEDcheckCell::dayRewardIds(again) == days);

  if (const std::optional<platform::Value> rewards = platform::parseJson(text)) {
    if (const auto picture = ActivityEDcheckCell::rewardPicture(*rewards)) {
      switch (picture->kind) {
        case 'i':
        case 'e':
        case 'f':
          break;
        case 'c':
          signInFuzzCheck(picture->id >= 1 && picture->id <= 100);
          break;
        case 'r':
          signInFuzzCheck(picture->id >= 1 && picture->id <= 25000);
          break;
        default:
          signInFuzzCheck(false);
      }
    }
  }
  return 0;
}
