// The guild activities page from any "actiInfo" reply: the reply (the input
// as JSON) is given to a new page. The page never fails unsafely; a reply
// with "s" 1 gives the four rows (cat, engraving, boss, practice) from the
// top inside a list at least as tall as the view, each with a start button
// exactly when it is open, the boss row's time text read from the reply's
// "allyBossTime"; any other reply leaves no row. The page's shared values go
// with it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/VxScene.h"
#include "guild/UnionActivity.h"
#include "guild/UnionActivityItem.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/Value.h"
#include "tests/fuzz/FuzzHeadlessDirector.h"

namespace {

using platform::Value;

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  startHeadlessFuzzDirector("activity-replies-fuzz");
  fuzzRunningScene();
  warmFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Value> parsed =
      platform::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  Ref<UnionActivity> page = UnionActivity::pageWithUnionId(static_cast<std::int32_t>(size));
  check(page != nullptr);
  fuzzRunningScene().addChild(page);
  page->didGetAllyEvent(*parsed, Value());
  const bool accepted = platform::intValue(platform::get(*parsed, "s")) == 1;
  const auto rows = page->rows();
  check(rows.size() == (accepted ? 4u : 0u));
  check(accepted == (page->panel() != nullptr));
  if (accepted) {
    const std::string bossTime =
        platform::stringValue(platform::get(platform::get(*parsed, "d"), "allyBossTime"));
    check(UnionActivity::bossTime() == bossTime);
    const VxNode* list = page->listLayer();
    check(list != nullptr &&
          list->contentSize().height + 0.01f >= page->panel()->content()->contentSize().height);
    const int types[] = {1, 4, 5, 2};
    for (std::size_t i = 0; i < rows.size(); ++i) {
      UnionActivityItem* row = rows[i];
      check(row->type() == types[i]);
      if (i > 0) check(row->position().y < rows[i - 1]->position().y);
      check(row->position().y >= -0.01f);
      const bool open = row->state() == UnionActivityItem::State::Open;
      check((row->menu() != nullptr) == open && (row->stateLabel() != nullptr) == !open);
    }
    const std::int32_t bossState = platform::intValue(platform::get(platform::get(*parsed, "d"), "allyBoss"));
    check(rows[2]->countLabel() != nullptr &&
          rows[2]->countLabel()->string() == UnionActivityItem::bossTimeText(bossTime, bossState));
  }
  page->removeFromParentAndCleanup(true);
  check(UnionActivity::bossTime().empty() && UnionActivity::listPanel() == nullptr);
  GameConnectionRequest::removeAll();
  return 0;
}
