// The guild applicants page from any "allyApplicants" reply (the input as
// JSON); then the first listed applicant is decided and the same input is
// taken as the decision's reply. The page never fails unsafely; an accepted
// list ("s" 1 and a non-empty "d") keeps one row per dictionary of "d", top
// down at the row pitch inside a list at least as tall as the view and as
// its rows; a decision takes its row out and keeps that layout.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/VxScene.h"
#include "guild/UnionAudit.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/Value.h"
#include "tests/fuzz/FuzzHeadlessDirector.h"

namespace {

using platform::Value;

void check(bool condition) {
  if (!condition) std::abort();
}

std::size_t guildApplicantsFuzzRows(const Value& reply) {
  if (platform::intValue(platform::get(reply, "s")) != 1) return 0;
  std::size_t rows = 0;
  for (const Value& applicant : platform::listValue(platform::get(reply, "d"))) {
    if (applicant.is_object()) ++rows;
  }
  return rows;
}

void checkGuildApplicantsFuzzList(const UnionAudit& page) {
  const VxNode* list = page.listLayer();
  if (!list) return;
  const float height = list->contentSize().height;
  const auto& rows = page.auditArray();
  check(height + 0.01f >= UnionAudit::listViewSize().height);
  check(height + 0.01f >= UnionAudit::rowPitch() * static_cast<float>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const float expected = height - UnionAudit::rowPitch() * static_cast<float>(i + 1);
    check(rows[i]->position().y > expected - 0.01f && rows[i]->position().y < expected + 0.01f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  startHeadlessFuzzDirector("guild-applicants-reply-fuzz");
  fuzzRunningScene();
  warmFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Value> parsed =
      platform::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  Ref<UnionAudit> page = UnionAudit::pageWithUnionId(0);
  fuzzRunningScene().addChild(page);
  page->didGetAllyApplicants(*parsed, Value());
  const std::size_t rows = guildApplicantsFuzzRows(*parsed);
  check(page->auditArray().size() == rows);
  checkGuildApplicantsFuzzList(*page);
  if (rows > 0) {
    page->auditActionWithTarget(page->auditArray().front().get(), size % 2 == 0);
    check(page->auditArray().size() == rows - 1);
    checkGuildApplicantsFuzzList(*page);
    page->didAccept(*parsed, Value());
    page->didNoAccept(*parsed, Value());
  }
  if (fuzzDrawsInput(data, size)) VxDirector::sharedDirector()->drawScene();
  page->removeFromParentAndCleanup(true);
  GameConnectionRequest::removeAll();
  return 0;
}
