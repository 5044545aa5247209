// The members page, its action menu, the duty dialog and the applicants page
// as the guild window's tab bar shows them, on the pad and both retina
// phones, judged by the layout check's probe: inside the screen and their
// clips, texts inside their boxes and readable, no labels over each other,
// no missing picture. Each screen leaves its picture under
// <build>/test-output/layout/<device>/guild-*.png.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/render/vxMissingImages.h"
#include "guild/UnionAudit.h"
#include "guild/UnionMember.h"
#include "guild/UnionMemberAction.h"
#include "guild/UnionMemberItem.h"
#include "guild/UnionTab.h"
#include "platform/image/PngCodec.h"
#include "tests/guild/GuildMembersFixture.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/WorldBox.h"

namespace guildmemberstest {
namespace {

class GuildMembersLayoutTest : public GuildMembersFixture,
                               public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  void SetUp() override {
    GuildMembersFixture::SetUp();
    vxSetMissingImageObserver([this](const std::string& path) { missing_.insert(path); });
  }
  void TearDown() override {
    vxSetMissingImageObserver(nullptr);
    GuildMembersFixture::TearDown();
  }

  // The pictures these pages and dialogs name (the window's own are its
  // check's).
  static bool isOurs(const std::string& picture) {
    for (const char* name : {"panel/t33", "panel/p14", "panel/p15", "panel/p2", "wback/p2", "common/scroll3",
                             "ui/bound", "bt_close", "bt_ok_", "bt_cancel_", "bts_approve", "bts_refuse"}) {
      if (picture.find(name) != std::string::npos) return true;
    }
    return false;
  }
  // The action menu is a pop-up over the rows: it covers them by design.
  static bool isMenuOverRows(const vxlayout::Finding& finding) {
    const bool pair = finding.kind == "covers label" || finding.kind == "labels overlap";
    return pair && (finding.node.find("UnionMemberAction") != std::string::npos ||
                    finding.detail.find("UnionMemberAction") != std::string::npos);
  }

  // Draws the screen, keeps its picture and expects no finding on the nodes
  // under `roots`.
  void check(const std::string& screen, const std::vector<VxNode*>& roots) {
    SCOPED_TRACE(screen);
    advance(1.5);
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
    const std::filesystem::path shot =
        vxtest::testOutputDir() / "layout" / GetParam().profile / ("guild-" + screen + ".png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    writeScreen(shot);
    for (const vxlayout::Finding& finding : probe.judge(roots)) {
      if (!isMenuOverRows(finding)) ADD_FAILURE() << finding.line();
    }
    for (const std::string& picture : missing_) {
      if (isOurs(picture)) ADD_FAILURE() << "missing picture " << picture;
    }
    missing_.clear();
  }

  static std::vector<VxNode*> childrenOf(VxNode* node) {
    std::vector<VxNode*> out;
    if (!node || !node->children()) return out;
    for (std::uint32_t i = 0; i < node->children()->count(); ++i) {
      if (auto* child = dynamic_cast<VxNode*>(node->children()->objectAtIndex(i))) out.push_back(child);
    }
    return out;
  }

  std::set<std::string> missing_;
};

TEST_P(GuildMembersLayoutTest, TheMembersAndApplicantsScreensFitTheDevice) {
  UnionPanel* window = openWindow(GetParam().idiom, 1, 3, GetParam().tall);
  ASSERT_NE(window, nullptr);
  UnionTab* tabs = window->unionTab();
  ASSERT_NE(tabs, nullptr);

  tabs->changeTab(UnionTab::kMemberTab);
  auto* page = dynamic_cast<UnionMember*>(tabs->page());
  ASSERT_NE(page, nullptr);
  link().setServer_time(50'000'000);
  List members;
  // Names as players choose them, from one letter to six, each his own; the
  // guild's one leader (the window's) first, then the other duties.
  const char* names[] = {"凌霄剑客",     "慕容秋水", "独孤长歌", "萧远山", "上官飞燕儿", "林青竹", "岚",
                         "欧阳长风破浪", "云中鹤",   "苏小小",   "铁无情", "柳如烟",     "石破天", "白衣卿"};
  for (int i = 0; i < 14; ++i) {
    members.push_back(guildMember(9000 + i * 137, i == 0 ? 1 : 2 + (i - 1) % 5,
                                  i % 3 ? 50'000'000 - 4000 * i * i * i : 0, names[i]));
  }
  ASSERT_TRUE(answer("allyMembers", success("allyMembers", Value(members))));
  check("members", {page});
  // The selected tab's title reads on its face, as the others do on theirs.
  for (const Ref<UnionTabItem>& tab : tabs->tabItems()) {
    SCOPED_TRACE(tab->label()->string());
    EXPECT_GE(strokeContrast(vxtest::worldBox(tab->label())), 3.0)
        << (tab->isSelected() ? "selected" : "plain");
  }
  // The columns of a row read apart: level from duty, contribution from
  // state ("37副会长", "4568501小时前" ran together on a phone), rank from
  // contribution ("10059 497950" on the small phone), and the first and last
  // stay off the plate's rounded ends (a six-letter name ran over the left).
  for (UnionMemberItem* row : page->rows()) {
    const CGRect plate = vxtest::worldBox(row);
    std::vector<vxlayout::Box> texts;
    for (VxNode* child : childrenOf(row)) {
      auto* label = dynamic_cast<VxLabelTTF*>(child);
      if (label && label->visible() && !label->string().empty()) {
        texts.push_back(vxlayout::LayoutProbe::contentBox(label));
      }
    }
    std::sort(texts.begin(), texts.end(),
              [](const vxlayout::Box& a, const vxlayout::Box& b) { return a.x0 < b.x0; });
    ASSERT_FALSE(texts.empty());
    const float cap = plate.size.height / 4;
    EXPECT_GE(texts.front().x0, plate.origin.x + cap) << "the first column over the plate's left end";
    EXPECT_LE(texts.back().x1, plate.origin.x + plate.size.width - cap) << "the last column over its right end";
    for (std::size_t i = 1; i < texts.size(); ++i) {
      EXPECT_GE(texts[i].x0 - texts[i - 1].x1, 4.0f) << "columns " << i - 1 << " and " << i;
    }
  }

  tapAt(centreOf(page->rows()[3]));
  auto* menu = dynamic_cast<UnionMemberAction*>(window->getChildByTag(UnionMemberAction::kMenuTag));
  ASSERT_NE(menu, nullptr);
  // Opaque over the rows: their texts read through it between its entries.
  EXPECT_EQ(menu->opacity(), 255);
  check("members-menu", {page, menu});

  tapAt(centreOf(menu->entry(UnionMemberAction::kChangeDuty)));
  UnionDisbandSetting* dialog = UnionDisbandSetting::current();
  ASSERT_NE(dialog, nullptr);
  check("duty-dialog", {dialog});
  UnionDisbandSetting::hide();

  tabs->changeTab(UnionTab::kAuditTab);
  auto* audit = dynamic_cast<UnionAudit*>(tabs->page());
  ASSERT_NE(audit, nullptr);
  List applicants;
  // Players out of the guild, from one letter to six.
  const char* applicantNames[] = {"风",     "南宫问天", "墨染",   "司徒无忌",   "江小鱼", "花满楼",
                                  "燕南天", "李寻欢欢", "楚留香", "东方不败了", "令狐冲", "陆小凤"};
  for (int i = 0; i < 12; ++i) {
    applicants.push_back(
        Dict{{"pid", 7000 + i}, {"name", applicantNames[i]}, {"lv", 10 + i * 7}, {"pvp", i * 311}});
  }
  ASSERT_TRUE(answer("allyApplicants", success("allyApplicants", Value(applicants))));
  check("applicants", {audit});
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, GuildMembersLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
}  // namespace guildmemberstest
