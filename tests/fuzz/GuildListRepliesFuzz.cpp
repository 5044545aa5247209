// The guild list, the other guild viewer and the trends page from any reply
// (the input as JSON): taken as the list's first page ("allyAllyList") and
// again as its next one, as the viewer's members ("allyOtherMembers") or as
// the guild log ("allyLog"), by the input's length. None fails unsafely; an
// accepted list page keeps one row per entry, shown top down, with the
// "more" row exactly when the page was full; a refused first page leaves the
// "more" row alone; the viewer and the trends page keep one row per entry of
// an accepted reply and nothing of a refused one, inside a content at least
// as tall as their view.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/VxScene.h"
#include "guild/UnionCreate.h"
#include "guild/UnionPanel.h"
#include "guild/UnionTrends.h"
#include "guild/UnionViewer.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/Value.h"
#include "tests/fuzz/FuzzHeadlessDirector.h"

namespace {

using platform::Dict;
using platform::Value;

void check(bool condition) {
  if (!condition) std::abort();
}

bool guildListFuzzAccepted(const Value& reply) { return platform::intValue(platform::get(reply, "s")) == 1; }

std::size_t guildListFuzzEntries(const Value& reply) {
  return platform::listValue(platform::get(reply, "d")).size();
}

void guildListFuzzList(const Value& reply) {
  Ref<UnionCreate> list = UnionCreate::node();
  fuzzRunningScene().addChild(list);
  list->didGetUnionList(reply, Value());
  const std::size_t entries = guildListFuzzAccepted(reply) ? guildListFuzzEntries(reply) : 0;
  check(list->rows().size() == entries && list->alls().size() == entries);
  check(static_cast<std::size_t>(list->tmpCount()) == entries);
  if (!guildListFuzzAccepted(reply)) {
    check(list->moreButton() != nullptr && list->tmpPage() == 1);
  } else if (entries > 0) {
    check((list->moreButton() != nullptr) == (entries >= UnionCreate::kFullPageRows));
  }
  // The same reply as the next page, when one was open.
  if (list->moreButton()) {
    list->didGetUnionList(reply, Value());
    const std::size_t more = guildListFuzzAccepted(reply) ? guildListFuzzEntries(reply) : 0;
    check(list->rows().size() == entries + more);
  }
  const auto& rows = list->rows();
  for (std::size_t i = 1; i < rows.size(); ++i) check(rows[i]->position().y < rows[i - 1]->position().y);
  if (VxPanel* panel = list->panel()) {
    check(panel->getContent()->contentSize().height + 0.01f >= panel->content()->contentSize().height);
  }
  list->removeFromParentAndCleanup(true);
}

void guildListFuzzViewer(const Value& reply) {
  UnionViewer* viewer = UnionViewer::show(Value(Dict{{"aid", 1}, {"n", "fuzz"}, {"lv", 1}, {"c", 1}}));
  check(viewer != nullptr);
  viewer->didLoadMembers(reply, Value());
  if (guildListFuzzAccepted(reply)) {
    check(viewer->memberTexts().size() == guildListFuzzEntries(reply));
    VxPanel* panel = viewer->panel();
    check(panel != nullptr);
    check(panel->getContent()->contentSize().height + 0.01f >= panel->content()->contentSize().height);
  } else {
    check(viewer->panel() == nullptr);
  }
  UnionViewer::hide();
  check(UnionViewer::current() == nullptr);
}

void guildListFuzzTrends(const Value& reply) {
  Ref<UnionTrends> page = UnionTrends::pageWithUnionId(0);
  check(page != nullptr);
  fuzzRunningScene().addChild(page);
  page->didAllyLog(reply, Value());
  if (guildListFuzzAccepted(reply)) {
    const std::size_t entries = guildListFuzzEntries(reply);
    check(page->trendsArray().size() == entries);
    check(static_cast<std::size_t>(page->personnelCount() + page->contribCount()) == entries);
    check(page->listLayer()->contentSize().height + 0.01f >= UnionTrends::viewSize().height);
    page->selectType(page->personnelBox());
    page->selectType(page->contribBox());
    for (const Ref<UnionTrendsItem>& row : page->trendsArray()) check(!row->visible());
  } else {
    check(page->trendsPanel() == nullptr && page->trendsArray().empty());
  }
  page->removeFromParentAndCleanup(true);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  startHeadlessFuzzDirector("guild-list-replies-fuzz");
  UnionPanel::startOn(&fuzzRunningScene());
  GameConnectionRequest::removeAll();
  warmFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Value> parsed =
      platform::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  switch (size % 3) {
    case 0:
      guildListFuzzList(*parsed);
      break;
    case 1:
      guildListFuzzViewer(*parsed);
      break;
    default:
      guildListFuzzTrends(*parsed);
      break;
  }
  GameConnectionRequest::removeAll();
  return 0;
}
