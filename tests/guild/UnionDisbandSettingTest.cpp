// The duty dialog: the duties offered by the player's own duty and the
// guild level's "dt<duty>Num" (a leader may hand over, a vice leader never;
// a level without elders offers none; no level row, none); opening it needs
// the guild window, replaces an open dialog and marks the member's duty (or
// nothing when it is not offered); entries are a single choice; OK asks a
// confirmation naming the member (escaped) and the duty and sends
// "allyCDuty" once at a time; success reloads the members page, toasts and
// closes; a refusal keeps the dialog with the server's error; nothing is
// sent without a choice or a member; the dialog is forgotten with the
// window; it lies inside the screen on every device, over the whole screen
// dimmed.

#include "guild/UnionDisbandSetting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/input/VxMenuItemToggle.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "guild/UnionMember.h"
#include "guild/UnionMemberItem.h"
#include "guild/unionDuty.h"
#include "tests/guild/GuildMembersFixture.h"
#include "tests/support/EveryDevice.h"
#include "ui/RichTextLayout.h"
#include "ui/VxSimpleButton.h"
#include "ui/localizedFormat.h"

namespace guildmemberstest {
namespace {

class UnionDisbandSettingTest : public GuildMembersFixture {
 protected:
  static std::vector<int> duties(const UnionDisbandSetting* dialog) {
    std::vector<int> out;
    for (const Ref<UnionArrayNode>& entry : dialog->entries()) out.push_back(entry->duty());
    return out;
  }
  // Which entries show their marked face.
  static std::vector<int> marked(const UnionDisbandSetting* dialog) {
    std::vector<int> out;
    for (const Ref<UnionArrayNode>& entry : dialog->entries()) {
      if (entry->btt_toggle()->selectedIndex() == 1) out.push_back(entry->duty());
    }
    return out;
  }
  UnionDisbandSetting* show(std::int32_t member, const std::string& name, int duty) {
    UnionDisbandSetting::showWithID(member, name, duty);
    advance(0.1);
    return UnionDisbandSetting::current();
  }
  void tapEntryOf(UnionDisbandSetting* dialog, int duty) {
    for (const Ref<UnionArrayNode>& entry : dialog->entries()) {
      if (entry->duty() == duty) {
        tapAt(centreOf(entry->btt_toggle()));
        return;
      }
    }
    ADD_FAILURE() << "no entry " << duty;
  }
  // OK, then the confirmation's OK.
  void confirm(UnionDisbandSetting* dialog) {
    dialog->menuCallbackForYes(nullptr);
    advance(0.2);
    gameui::MessageAlert* alert = runningAlert();
    ASSERT_NE(alert, nullptr);
    tapAt(centreOf(alert->okButton()));
  }
};

TEST_F(UnionDisbandSettingTest, TheDutiesOfferedFollowThePlayersDutyAndTheGuildLevel) {
  const Dict levels = guildMembersLevelTable();
  const Value all = platform::get(levels, "3");
  const Value noElder = platform::get(levels, "2");
  struct Case {
    int own;
    Value row;
    std::vector<int> offered;
  };
  const Case cases[] = {{1, all, {1, 2, 3, 4, 5, 6}},
                        {2, all, {2, 3, 4, 5, 6}},
                        {3, all, {}},
                        {6, all, {}},
                        {0, all, {}},
                        {1, noElder, {1, 2, 4, 5, 6}},
                        {2, noElder, {2, 4, 5, 6}},
                        {1, Value(), {}},
                        {1, Value("x"), {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.own) + " " + platform::toJson(c.row));
    EXPECT_EQ(UnionDisbandSetting::offeredDuties(c.own, c.row), c.offered);
  }
  // By the window's record: its level, its row.
  openWindow(Idiom::Pad, 1, 2);
  EXPECT_EQ(UnionDisbandSetting::getStringArrayWithDuty(1), (std::vector<int>{1, 2, 4, 5, 6}));
  window_->removeFromParentAndCleanup(true);
  window_ = nullptr;
  openWindow(Idiom::Pad, 1, 9);
  EXPECT_TRUE(UnionDisbandSetting::getStringArrayWithDuty(1).empty()) << "no row for the level";
}

TEST_F(UnionDisbandSettingTest, OpeningNeedsTheWindowReplacesTheOpenDialogAndMarksTheMembersDuty) {
  start(Idiom::Pad);
  UnionDisbandSetting::showWithID(40, "乙", 4);
  EXPECT_EQ(UnionDisbandSetting::current(), nullptr) << "no guild window, no dialog";

  UnionPanel* window = openWindow(Idiom::Pad, 1, 2);
  ASSERT_NE(window, nullptr);
  UnionDisbandSetting* first = show(40, "乙", 4);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parent(), window);
  EXPECT_EQ(first->zOrder(), UnionDisbandSetting::kZ);
  EXPECT_EQ(duties(first), (std::vector<int>{1, 2, 4, 5, 6}));
  EXPECT_EQ(marked(first), std::vector<int>{4});
  EXPECT_EQ(first->select_index(), 2);
  for (const Ref<UnionArrayNode>& entry : first->entries()) {
    EXPECT_EQ(entry->btt_toggle()->tag(), entry->duty() + UnionDisbandSetting::kTagBase);
    EXPECT_EQ(entry->dutyName(), unionDutyName(entry->duty()));
    // Both faces read the bare name; the marked one stands apart by its ink.
    const auto& faces = entry->btt_toggle()->subItems();
    ASSERT_EQ(faces.size(), 2u);
    auto* plain = dynamic_cast<VxMenuItemSprite*>(faces[0].get());
    auto* mark = dynamic_cast<VxMenuItemSprite*>(faces[1].get());
    ASSERT_TRUE(plain && mark);
    auto* plainText = dynamic_cast<VxLabelTTF*>(plain->normalImage());
    auto* markText = dynamic_cast<VxLabelTTF*>(mark->normalImage());
    ASSERT_TRUE(plainText && markText);
    EXPECT_EQ(plainText->string(), unionDutyName(entry->duty()));
    EXPECT_EQ(markText->string(), unionDutyName(entry->duty())) << "no mark inside the name";
    const _vxColor3B a = plainText->color(), b = markText->color();
    EXPECT_TRUE(a.r != b.r || a.g != b.g || a.b != b.b) << "the marked face looks like the plain one";
  }

  const Ref<UnionDisbandSetting> kept(first);
  UnionDisbandSetting* second = show(41, "丙", 3);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, kept.get());
  EXPECT_EQ(kept->parent(), nullptr) << "the open dialog is replaced";
  EXPECT_TRUE(marked(second).empty()) << "an elder is not offered at this level";
  EXPECT_EQ(second->select_index(), -1);

  // Single choice: the tapped entry marked, the old one plain; the marked
  // one tapped again stays marked.
  tapEntryOf(second, 5);
  EXPECT_EQ(marked(second), std::vector<int>{5});
  tapEntryOf(second, 2);
  EXPECT_EQ(marked(second), std::vector<int>{2});
  tapEntryOf(second, 2);
  EXPECT_EQ(marked(second), std::vector<int>{2});
  EXPECT_EQ(second->getDutyWithIndex(second->select_index()), 2);

  // The dialog leaves with the window and is forgotten.
  window_->removeFromParentAndCleanup(true);
  window_ = nullptr;
  EXPECT_EQ(UnionDisbandSetting::current(), nullptr);
  UnionDisbandSetting::hide();
}

TEST_F(UnionDisbandSettingTest, AConfirmedChangeIsSentOnceAndOnSuccessReloadsTheMembersAndCloses) {
  UnionPanel* window = openWindow(Idiom::Pad, 1);
  ASSERT_NE(window, nullptr);
  Ref<UnionMember> page = UnionMember::pageWithUnionId(0);
  window->addChild(page, 60);
  answer("allyMembers", success("allyMembers", Value(List{guildMember(40, 6, 0, "<b>乙")})));
  socket_.writes.clear();

  UnionDisbandSetting* dialog = show(40, "<b>乙", 6);
  ASSERT_NE(dialog, nullptr);
  tapEntryOf(dialog, 1);
  dialog->menuCallbackForYes(nullptr);
  advance(0.2);
  gameui::MessageAlert* alert = runningAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), gameui::localizedFormat("union_setting_sure_change_duty",
                                                      {gameui::markupEscape("<b>乙"), unionDutyName(1)}));
  EXPECT_TRUE(sent().empty());
  tapAt(centreOf(alert->okButton()));
  ASSERT_EQ(sentOf("allyCDuty").size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(sentOf("allyCDuty")[0], "pid")), 40);
  EXPECT_EQ(platform::intValue(platform::get(sentOf("allyCDuty")[0], "duty")), 1);
  EXPECT_TRUE(dialog->isSending());
  dialog->changeDuty();
  EXPECT_EQ(sentOf("allyCDuty").size(), 1u) << "one at a time";

  // A refusal: the server's error, the dialog stays and may send again.
  answer("allyCDuty", failure("allyCDuty", 11));
  EXPECT_EQ(UnionDisbandSetting::current(), dialog);
  EXPECT_FALSE(dialog->isSending());
  EXPECT_TRUE(sentOf("allyMembers").empty());

  confirm(dialog);
  ASSERT_EQ(sentOf("allyCDuty").size(), 2u);
  const std::size_t before = sceneLabelTexts().size();
  answer("allyCDuty", success("allyCDuty"));
  EXPECT_EQ(UnionDisbandSetting::current(), nullptr);
  ASSERT_EQ(sentOf("allyMembers").size(), 1u) << "the members page reloads";
  answer("allyMembers", success("allyMembers", Value(List{guildMember(40, 1, 0, "<b>乙")})));
  EXPECT_EQ(page->rows().front()->jobLabel()->string(), unionDutyName(1));
  const std::vector<std::string> now = sceneLabelTexts();
  ASSERT_GT(now.size(), before);
  EXPECT_NE(now.back().find(gameui::localizedText("union_setting_ok")), std::string::npos);
}

TEST_F(UnionDisbandSettingTest, NothingIsSentWithoutAChoiceOrAMemberAndASuccessWithoutAPageStillCloses) {
  UnionPanel* window = openWindow(Idiom::Pad, 2, 2);
  ASSERT_NE(window, nullptr);
  // The member's elder duty is not offered: nothing chosen.
  UnionDisbandSetting* dialog = show(40, "乙", 3);
  ASSERT_NE(dialog, nullptr);
  confirm(dialog);
  EXPECT_TRUE(sentOf("allyCDuty").empty());

  dialog = show(0, "乙", 6);
  ASSERT_NE(dialog, nullptr);
  confirm(dialog);
  EXPECT_TRUE(sentOf("allyCDuty").empty()) << "no member id";

  // No members page: the change closes the dialog all the same.
  EXPECT_EQ(UnionMember::getUnionMember(), nullptr);
  dialog = show(40, "乙", 6);
  confirm(dialog);
  ASSERT_EQ(sentOf("allyCDuty").size(), 1u);
  answer("allyCDuty", success("allyCDuty"));
  EXPECT_EQ(UnionDisbandSetting::current(), nullptr);
  EXPECT_TRUE(sentOf("allyMembers").empty());

  // A duty that gives none: a dialog without entries.
  window_->removeFromParentAndCleanup(true);
  window_ = nullptr;
  openWindow(Idiom::Pad, 4);
  dialog = show(40, "乙", 6);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->entries().empty());
}

TEST_F(UnionDisbandSettingTest, TheDialogLiesInsideTheScreenOnEveryDevice) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    openWindow(device.idiom, 1, 3, device.tall);
    UnionDisbandSetting* dialog = show(40, "乙乙乙乙乙乙", 6);
    ASSERT_NE(dialog, nullptr);
    const CGRect screen{{0, 0}, {static_cast<float>(width_), static_cast<float>(height_)}};
    // The dialog's pictures and labels, and its menu's buttons and entries.
    std::vector<VxNode*> nodes;
    for (VxNode* parent : {static_cast<VxNode*>(dialog), static_cast<VxNode*>(dialog->menu())}) {
      const VxArray* children = parent->children();
      for (std::uint32_t i = 0; children && i < children->count(); ++i) {
        auto* child = dynamic_cast<VxNode*>(children->objectAtIndex(i));
        if (child && child != dialog->menu()) nodes.push_back(child);
      }
    }
    EXPECT_GE(nodes.size(), 6u + dialog->entries().size());
    for (VxNode* node : nodes) {
      const CGRect box = vxtest::worldBox(node);
      EXPECT_GE(box.origin.x, screen.origin.x - 0.5f);
      EXPECT_GE(box.origin.y, screen.origin.y - 0.5f);
      EXPECT_LE(box.origin.x + box.size.width, screen.size.width + 0.5f);
      EXPECT_LE(box.origin.y + box.size.height, screen.size.height + 0.5f);
    }
    UnionDisbandSetting::hide();
    window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
  }
}

TEST_F(UnionDisbandSettingTest, TheDialogIsOneTitledFrameOverTheDimmedWindowWithItsButtonsInside) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    openWindow(device.idiom, 1, 3, device.tall);
    UnionDisbandSetting* dialog = show(40, "乙", 6);
    ASSERT_NE(dialog, nullptr);
    VxSprite* frame = nullptr;
    VxLabelTTF* title = nullptr;
    VxLayerColor* dim = nullptr;
    std::vector<VxNode*> buttons;
    const VxArray* children = dialog->children();
    for (std::uint32_t i = 0; children && i < children->count(); ++i) {
      auto* child = dynamic_cast<VxNode*>(children->objectAtIndex(i));
      if (auto* button = dynamic_cast<VxSimpleButton*>(child)) {
        buttons.push_back(button);
      } else if (auto* label = dynamic_cast<VxLabelTTF*>(child)) {
        if (label->string() == gameui::localizedText("union_member_change_duty")) title = label;
      } else if (auto* sprite = dynamic_cast<VxSprite*>(child)) {
        EXPECT_EQ(frame, nullptr) << "one framed picture, no window frame behind it";
        frame = sprite;
      } else if (auto* layer = dynamic_cast<VxLayerColor*>(child)) {
        dim = layer;
      }
    }
    const VxArray* items = dialog->menu()->children();
    for (std::uint32_t i = 0; items && i < items->count(); ++i) {
      if (auto* item = dynamic_cast<VxMenuItemImage*>(items->objectAtIndex(i))) buttons.push_back(item);
    }
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(dim, nullptr);
    EXPECT_GT(dim->opacity(), 100);
    const auto contains = [](const CGRect& outer, const CGRect& box) {
      return box.origin.x >= outer.origin.x - 0.5f && box.origin.y >= outer.origin.y - 0.5f &&
             box.origin.x + box.size.width <= outer.origin.x + outer.size.width + 0.5f &&
             box.origin.y + box.size.height <= outer.origin.y + outer.size.height + 0.5f;
    };
    // The whole screen, not only the window's box: on the short phone the
    // window's title, help and close buttons stand outside that box.
    const CGRect screen{{0, 0}, {static_cast<float>(width_), static_cast<float>(height_)}};
    EXPECT_TRUE(contains(vxtest::worldBox(dim), screen)) << "the whole screen dimmed";
    EXPECT_TRUE(contains(vxtest::worldBox(dim), vxtest::worldBox(window_.get())));
    ASSERT_EQ(buttons.size(), 3u) << "close, confirm and cancel";
    // Wholly inside the frame, clear of its border.
    const float border = device.idiom == Idiom::Pad ? 8 : 4;
    const CGRect box = vxtest::worldBox(frame);
    const CGRect inner{{box.origin.x + border, box.origin.y + border},
                       {box.size.width - 2 * border, box.size.height - 2 * border}};
    const std::vector<VxNode*> inside{buttons[0], buttons[1], buttons[2], title};
    for (std::size_t n = 0; n < inside.size(); ++n) {
      EXPECT_TRUE(contains(inner, vxtest::worldBox(inside[n]))) << n;
    }
    UnionDisbandSetting::hide();
    window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
  }
}

}  // namespace
}  // namespace guildmemberstest
