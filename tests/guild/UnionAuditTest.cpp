// The applicants page against fake replies: one "allyApplicants" when made;
// rows in reply order from the top, a null arena rank read as 0; the list as
// high as its rows at 39 (pad) / 26 (phone) a row or the view, also after a
// decision (12 -> 468, 11 -> 429, none -> the view); a decision takes the
// row out at once, sends "allyHDApply" {"pid", "state"} and toasts its
// outcome; a refused decision asks for the list again, so the row comes
// back; a drag that ends on a button decides nothing; a row that has left
// the list decides nothing; failed or empty lists leave the header alone.

#include "guild/UnionAudit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/guild/GuildMembersFixture.h"
#include "tests/support/EveryDevice.h"
#include "ui/uiDevice.h"

namespace guildmemberstest {
namespace {

class UnionAuditTest : public GuildMembersFixture {
 protected:
  UnionAudit* openPage(Idiom idiom, bool tall = false) {
    if (!openWindow(idiom, 1, 3, tall)) return nullptr;
    page_ = UnionAudit::pageWithUnionId(0);
    if (!page_) return nullptr;
    page_->setPosition(pagePosition(window_.get()));
    window_->addChild(page_, 60);
    advance(0.1);
    return page_.get();
  }
  static Value applicant(std::int32_t pid, Value pvp = Value()) {
    Dict record{{"pid", pid}, {"name", "申请" + std::to_string(pid)}, {"lv", 10 + pid % 20}};
    record["pvp"] = pvp.is_null() ? Value(pid * 3) : pvp;
    return Value(record);
  }
  static List applicants(std::int32_t first, int count) {
    List out;
    for (int i = 0; i < count; ++i) out.push_back(applicant(first + i));
    return out;
  }
  static std::vector<std::int32_t> pids(const UnionAudit* page) {
    std::vector<std::int32_t> out;
    for (const Ref<UnionAuditItem>& row : page->auditArray()) out.push_back(row->pid());
    return out;
  }
  UnionAuditItem* row(std::int32_t pid) const {
    for (const Ref<UnionAuditItem>& candidate : page_->auditArray()) {
      if (candidate->pid() == pid) return candidate.get();
    }
    return nullptr;
  }
  // The rows' y, top first.
  std::vector<float> ys() const {
    std::vector<float> out;
    for (const Ref<UnionAuditItem>& candidate : page_->auditArray()) out.push_back(candidate->position().y);
    return out;
  }

  Ref<UnionAudit> page_;
};

TEST_F(UnionAuditTest, ThePageListsTheApplicantsFromTheTopAndKeepsItsPitchAfterADecision) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    UnionAudit* page = openPage(device.idiom, device.tall);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(sentOf("allyApplicants").size(), 1u);
    List list = applicants(500, 12);
    list[1] = Value(Dict{{"pid", 501}, {"name", "无名"}, {"lv", 3}, {"pvp", nullptr}});
    answer("allyApplicants", success("allyApplicants", Value(list)));
    ASSERT_EQ(page->auditArray().size(), 12u);
    EXPECT_EQ(page->auditArray()[1]->texts(), (std::vector<std::string>{"无名", "3", "0"}));
    EXPECT_EQ(page->auditArray()[1]->tag(), 501);
    EXPECT_EQ(page->auditArray()[1]->approveButton()->tag(), 501);

    const bool pad = gameui::onPad();
    const float pitch = pad ? 39 : 26;
    const float view = pad ? 429 : 229;
    const float height = std::max(12 * pitch, view);
    EXPECT_FLOAT_EQ(page->listLayer()->contentSize().height, height);
    for (std::size_t i = 0; i < ys().size(); ++i)
      EXPECT_FLOAT_EQ(ys()[i], height - pitch * static_cast<float>(i + 1));
    if (pad) {
      EXPECT_FLOAT_EQ(height, 468);
    }

    // A decision on the first row: out at once, the others laid out again
    // at the same pitch (a phone row is 22.5 high: 19.5 would overlap them).
    UnionAuditItem* first = row(500);
    ASSERT_NE(first, nullptr);
    tapAt(centreOf(first->approveButton()));
    EXPECT_EQ(row(500), nullptr);
    EXPECT_EQ(page->auditArray().size(), 11u);
    const float after = std::max(11 * pitch, view);
    EXPECT_FLOAT_EQ(page->listLayer()->contentSize().height, after);
    if (pad) {
      EXPECT_FLOAT_EQ(after, 429);
    }
    for (std::size_t i = 0; i < ys().size(); ++i)
      EXPECT_FLOAT_EQ(ys()[i], after - pitch * static_cast<float>(i + 1));
    for (std::size_t i = 1; i < ys().size(); ++i) {
      EXPECT_GE(ys()[i - 1] - ys()[i], page->auditArray()[i]->contentSize().height) << "rows do not overlap";
    }
    ASSERT_EQ(sentOf("allyHDApply").size(), 1u);
    EXPECT_EQ(platform::intValue(platform::get(sentOf("allyHDApply")[0], "pid")), 500);
    EXPECT_EQ(platform::intValue(platform::get(sentOf("allyHDApply")[0], "state")), 1);

    window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
    page_ = nullptr;
    GameConnectionRequest::removeAll();
    socket_.writes.clear();
  }
}

TEST_F(UnionAuditTest, OutcomesToastAndARefusedDecisionBringsTheRowBack) {
  UnionAudit* page = openPage(Idiom::Pad);
  ASSERT_NE(page, nullptr);
  answer("allyApplicants", success("allyApplicants", Value(applicants(600, 3))));
  socket_.writes.clear();

  struct Case {
    std::int32_t pid;
    bool accept;
    bool ok;
    const char* toast;
  };
  const Case cases[] = {{600, true, true, "union_tab_enter_ok"},
                        {601, false, true, "union_tab_refuse_ok"},
                        {602, false, false, "union_tab_refuse_fail"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pid);
    UnionAuditItem* target = row(c.pid);
    ASSERT_NE(target, nullptr);
    tapAt(centreOf(c.accept ? target->approveButton() : target->refuseButton()));
    EXPECT_EQ(row(c.pid), nullptr);
    const std::vector<Value> asked = sentOf("allyHDApply");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(platform::intValue(platform::get(asked.back(), "pid")), c.pid);
    EXPECT_EQ(platform::intValue(platform::get(asked.back(), "state")), c.accept ? 1 : 0);
    const std::size_t before = sceneLabelTexts().size();
    answer("allyHDApply", c.ok ? success("allyHDApply") : failure("allyHDApply"));
    const std::vector<std::string> now = sceneLabelTexts();
    ASSERT_GT(now.size(), before);
    EXPECT_NE(now.back().find(gameui::localizedFormat(c.toast, {})), std::string::npos);
  }
  EXPECT_TRUE(page->auditArray().empty());
  EXPECT_FLOAT_EQ(page->listLayer()->contentSize().height, 429) << "an empty list is the view's height";
  // The refusal asked for the list again: the applicant still waits.
  ASSERT_EQ(sentOf("allyApplicants").size(), 1u);
  answer("allyApplicants", success("allyApplicants", Value(List{applicant(602)})));
  EXPECT_EQ(pids(page), std::vector<std::int32_t>{602});
}

TEST_F(UnionAuditTest, ADragEndingOnAButtonAndARowNoLongerListedDecideNothing) {
  UnionAudit* page = openPage(Idiom::Pad);
  ASSERT_NE(page, nullptr);
  answer("allyApplicants", success("allyApplicants", Value(applicants(700, 20))));
  socket_.writes.clear();
  UnionAuditItem* target = row(703);
  ASSERT_NE(target, nullptr);
  const CGPoint button = centreOf(target->approveButton());
  // From another row's button, and from beside the list's buttons.
  drag(centreOf(row(706)->approveButton()), button);
  drag(CGPoint{button.x - 200, button.y - 60}, button);
  EXPECT_TRUE(sentOf("allyHDApply").empty());
  EXPECT_EQ(page->auditArray().size(), 20u);

  const Ref<UnionAuditItem> gone(row(704));
  page->auditActionWithTarget(gone.get(), true);
  ASSERT_EQ(sentOf("allyHDApply").size(), 1u);
  page->auditActionWithTarget(gone.get(), false);
  page->auditActionWithTarget(nullptr, false);
  EXPECT_EQ(sentOf("allyHDApply").size(), 1u);
  EXPECT_EQ(page->auditArray().size(), 19u);
}

TEST_F(UnionAuditTest, FailedOrEmptyListsLeaveTheHeaderAlone) {
  for (const Value& reply : {failure("allyApplicants"), success("allyApplicants", Value(List{})),
                             success("allyApplicants", Value(Dict{{"pid", 3}})), Value(Dict{{"s", 1}})}) {
    SCOPED_TRACE(platform::toJson(reply));
    UnionAudit* page = openPage(Idiom::Phone);
    ASSERT_NE(page, nullptr);
    answer("allyApplicants", reply);
    EXPECT_EQ(page->auditPanel(), nullptr);
    EXPECT_TRUE(page->auditArray().empty());
    ASSERT_NE(page->title(), nullptr);
    window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
    page_ = nullptr;
    GameConnectionRequest::removeAll();
  }
}

}  // namespace
}  // namespace guildmemberstest
