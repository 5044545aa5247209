// The guild boss time setting's "allyGetBossTime" reply from any data: the
// input (as JSON) is read as a reply, and on the inputs that draw
// (fuzzDrawsInput) it is also the reply to a fresh panel on the stage.
// Nothing fails unsafely; the chosen day is empty or one of 0 to 6, and then
// exactly its button is chosen; at most one button is chosen; the chosen time
// is empty or two parts joined by ":"; the panel takes what the reply reads;
// OK sends a setting only with both chosen.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dungeons/UnionBossSetting.h"
#include "engine/core/VxScene.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/Value.h"
#include "tests/fuzz/FuzzHeadlessDirector.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  startHeadlessFuzzDirector("ally-boss-setting-fuzz");
  fuzzRunningScene();
  warmFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<platform::Value> parsed =
      platform::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  // Every input is read; a panel is built only for the inputs that draw.
  const UnionBossSetting::BossTime read = UnionBossSetting::readBossTime(*parsed);
  check(read.day.empty() || (read.day.size() == 1 && read.day[0] >= '0' && read.day[0] <= '6'));
  check(read.time.empty() || read.time.find(':') != std::string::npos);
  check(read.ok || (read.day.empty() && read.time.empty() && !read.beforeFight));
  if (!fuzzDrawsInput(data, size)) return 0;

  Ref<UnionBossSetting> panel = UnionBossSetting::node();
  fuzzRunningScene().addChild(panel);
  GameConnectionRequest::removeAll();
  panel->didRecvallyGetBossTime(*parsed, {});

  const std::string& day = panel->wdStr();
  check(day == read.day);
  int chosen = 0;
  for (int index = 0; index < UnionBossSetting::kDays; ++index) {
    VxSimpleButton* button = panel->dayButton(index);
    if (!button || !button->selected()) continue;
    ++chosen;
    check(day == std::to_string(index));
  }
  check(chosen <= 1);
  const std::string& time = panel->tStr();
  check(time == read.time);
  check(panel->currenWD() == (read.beforeFight ? read.weekday : -1));

  panel->btnOk(nullptr);
  const bool sent = !GameConnectionRequest::liveRequests().empty();
  check(sent == (!day.empty() && !time.empty()));
  GameConnectionRequest::removeAll();
  panel->removeFromParentAndCleanup(true);
  return 0;
}
