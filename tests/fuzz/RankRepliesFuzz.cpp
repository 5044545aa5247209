// The rankings window from any "rankEnter" reply: the reply (the input as
// JSON) is taken as the answer to the first page of a kind, and again as the
// answer to the next page when it offered one. The window never fails
// unsafely; the wait always ends; an accepted page keeps one row per
// dictionary of "ret", lays the rows out top down inside a content at least
// as tall as the view, and offers the "more" row only when "next" is 1.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/VxScene.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/Value.h"
#include "social/RankPanel.h"
#include "tests/fuzz/FuzzHeadlessDirector.h"

namespace {

using platform::Dict;
using platform::Value;

void check(bool condition) {
  if (!condition) std::abort();
}

RankPanel& rankFuzzWindow() {
  static Ref<RankPanel> window = [] {
    // The scene runs from its first frame: the window enters it and builds.
    Ref<RankPanel> made = RankPanel::node();
    made->setWindowType(RankPanel::kWindowType);
    fuzzRunningScene().addChild(made);
    return made;
  }();
  return *window;
}

std::size_t rankFuzzRows(const Value& reply) {
  std::size_t rows = 0;
  for (const Value& row : platform::listValue(platform::get(platform::get(reply, "d"), "ret"))) {
    if (row.is_object()) ++rows;
  }
  return rows;
}

bool rankFuzzAccepted(const Value& reply) {
  return platform::intValue(platform::get(reply, "s")) == 1 && platform::get(reply, "d").is_object();
}

void checkRankFuzzList(RankPanel& window) {
  VxPanel* list = window.listPanel();
  if (!list) return;
  const VxNode* content = list->getContent();
  check(content != nullptr && list->content() != nullptr);
  check(content->contentSize().height + 0.01f >= list->content()->contentSize().height);
  const auto& rows = window.rankItems();
  for (std::size_t i = 1; i < rows.size(); ++i) check(rows[i]->position().y <= rows[i - 1]->position().y);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  startHeadlessFuzzDirector("rank-replies-fuzz");
  rankFuzzWindow();
  GameConnectionRequest::removeAll();
  warmFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Value> parsed =
      platform::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  RankPanel& window = rankFuzzWindow();
  const int kind = static_cast<int>(size % 4);
  window.selectTag(kind);
  check(window.isSend() && window.rankItems().empty() && window.currentPageCount() == 1);
  window.didRankEnter(*parsed, Value(Dict{{"t", kind}, {"p", 1}}));
  check(!window.isSend());
  const bool accepted = rankFuzzAccepted(*parsed);
  const std::size_t rows = accepted ? rankFuzzRows(*parsed) : 0;
  check(window.rankItems().size() == rows);
  check(accepted == (window.listPanel() != nullptr));
  const bool more = accepted && platform::intValue(platform::get(platform::get(*parsed, "d"), "next")) == 1;
  check(!window.moreButton() || window.moreButton()->visible() == more);
  check(window.currentPageCount() == (more ? 2 : 1));
  checkRankFuzzList(window);
  if (more) {
    window.loadWithType();
    window.didRankEnter(*parsed, Value(Dict{{"t", kind}, {"p", 2}}));
    check(!window.isSend() && window.rankItems().size() == 2 * rows);
    checkRankFuzzList(window);
  }
  GameConnectionRequest::removeAll();
  return 0;
}
