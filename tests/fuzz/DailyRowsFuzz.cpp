// A daily window's row from any static row and any "actiInfo" reply: the
// input is JSON {"row": the static row, "reply": the reply}. The reply goes
// to a window on the scene, then the row is built from the static row (open
// to the panel when the input's size is even). Nothing fails unsafely; a
// row's tag is its kind; a closed row has no status and a button that stays;
// an open row without a "tip" has neither status nor button; a kind that
// needs no answer shows its "tip" as written; every button goes or stays.
// The window's stored answer goes with it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/VxScene.h"
#include "events/DailyItem.h"
#include "events/DailyPanel.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/Value.h"
#include "tests/fuzz/FuzzHeadlessDirector.h"

namespace {

using platform::Value;

void dailyFuzzCheck(bool condition) {
  if (!condition) std::abort();
}

bool dailyFuzzNeedsAnswer(int kind) {
  switch (kind) {
    case 2:
    case 4:
    case 11:
    case 12:
    case 13:
    case 14:
    case 31:
    case 34:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  startHeadlessFuzzDirector("daily-rows-fuzz");
  fuzzRunningScene();
  warmFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Value> parsed =
      platform::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  Ref<DailyPanel> panel = DailyPanel::node();
  dailyFuzzCheck(panel != nullptr);
  panel->setWindowType(DailyPanel::kWindowType);
  fuzzRunningScene().addChild(panel);
  panel->didActionInfo(platform::get(*parsed, "reply"), Value());
  const Value& row = platform::get(*parsed, "row");
  Ref<DailyItem> item = DailyItem::itemWithDictionary(row, size % 2 == 0);
  dailyFuzzCheck(item != nullptr);
  panel->addChild(item);
  dailyFuzzCheck(!row.is_object() || item->tag() == item->type());
  if (!row.is_object()) {
    dailyFuzzCheck(item->type() == 0 && !item->button() && !item->tipsLabel());
  } else if (!item->isOpen()) {
    dailyFuzzCheck(!item->tipsLabel() && item->button() && item->button()->tag() == DailyItem::kStayTag);
  } else if (platform::get(row, "tip").is_null()) {
    dailyFuzzCheck(!item->tipsLabel() && !item->button());
  } else if (!dailyFuzzNeedsAnswer(item->type())) {
    dailyFuzzCheck(!item->tipsLabel() || item->tipsLabel()->string() == item->tips());
    dailyFuzzCheck(item->button() && item->button()->tag() == DailyItem::kGoTag);
  }
  if (item->button()) {
    const int tag = item->button()->tag();
    dailyFuzzCheck(tag == DailyItem::kGoTag || tag == DailyItem::kStayTag);
  }
  panel->removeFromParentAndCleanup(true);
  dailyFuzzCheck(!DailyPanel::hasActivityInfo());
  GameConnectionRequest::removeAll();
  return 0;
}
