// The guild members page against fake replies: one "allyMembers" when made,
// rows in the server's order from the top of the list on every device, the
// duty and state texts, the leader's name colour; failed and empty replies
// keep the rows; the class's page reference is weak. A tapped row opens the
// action menu on the guild window with the entries the player's rights give
// (tags from the entry table), sized by their number, inside the window; a
// drag that ends on a row opens nothing; a touch elsewhere closes the menu.
// The menu's actions: the duty dialog or "union_member_no_power" for a
// member who outranks the player, one kick at a time with its confirmation
// naming the member escaped, a reload after a kick, the server's error after
// a refusal, and only looking and the duty on the player's own row.

#include "guild/UnionMember.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/vxVisitObserver.h"
#include "guild/UnionMemberAction.h"
#include "guild/UnionMemberItem.h"
#include "guild/unionDuty.h"
#include "guild/unionElapsed.h"
#include "tests/guild/GuildMembersFixture.h"
#include "tests/support/EveryDevice.h"
#include "ui/RichTextLayout.h"
#include "ui/uiDevice.h"

namespace guildmemberstest {
namespace {

class UnionMemberTest : public GuildMembersFixture {
 protected:
  // The members page on the guild window, as the tab bar places it.
  UnionMember* openPage(Idiom idiom, int duty, bool tall = false, bool onHost = false) {
    if (!openWindow(idiom, duty, 3, tall, onHost)) return nullptr;
    page_ = UnionMember::pageWithUnionId(0);
    if (!page_) return nullptr;
    page_->setPosition(pagePosition(window_.get()));
    window_->addChild(page_, 60);
    advance(0.1);
    return page_.get();
  }

  static List someMembers(int count) {
    List members;
    for (int i = 0; i < count; ++i) members.push_back(guildMember(100 + i, i == 0 ? 1 : 2 + i % 5, 0));
    return members;
  }
  static std::vector<std::int32_t> pids(const UnionMember* page) {
    std::vector<std::int32_t> out;
    for (UnionMemberItem* row : page->rows()) out.push_back(row->pid());
    return out;
  }
  UnionMemberAction* openMenu() const {
    return dynamic_cast<UnionMemberAction*>(window_->getChildByTag(UnionMemberAction::kMenuTag));
  }
  UnionMemberAction* tapRow(std::int32_t pid) {
    UnionMemberItem* row = nullptr;
    for (UnionMemberItem* candidate : page_->rows()) {
      if (candidate->pid() == pid) row = candidate;
    }
    if (!row) {
      ADD_FAILURE() << "no row " << pid;
      return nullptr;
    }
    tapAt(centreOf(row));
    return openMenu();
  }
  // A point of the window and the screen outside the menu.
  CGPoint awayFrom(UnionMemberAction* menu) {
    const CGRect box = vxtest::worldBox(menu);
    const CGRect frame = vxtest::worldBox(window_.get());
    const float left = std::max(frame.origin.x, 0.0f) + 3;
    const float bottom = std::max(frame.origin.y, 0.0f) + 3;
    const float right = std::min(frame.origin.x + frame.size.width, static_cast<float>(width_)) - 3;
    const float top = std::min(frame.origin.y + frame.size.height, static_cast<float>(height_)) - 3;
    // Not the top right, where the close button is.
    for (CGPoint at : {CGPoint{right, bottom}, CGPoint{left, bottom}, CGPoint{left, top}}) {
      const bool inMenu = at.x >= box.origin.x && at.x <= box.origin.x + box.size.width &&
                          at.y >= box.origin.y && at.y <= box.origin.y + box.size.height;
      if (!inMenu) return at;
    }
    ADD_FAILURE() << "the menu covers the window";
    return CGPoint{};
  }
  void tapEntry(UnionMemberAction* menu, int code) {
    ASSERT_NE(menu, nullptr);
    VxMenuItem* entry = menu->entry(code);
    ASSERT_NE(entry, nullptr) << code;
    tapAt(centreOf(entry));
  }

  Ref<UnionMember> page_;
};

TEST_F(UnionMemberTest, ThePageAsksOnceAndListsTheMembersInTheServersOrderFromTheTop) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    UnionMember* page = openPage(device.idiom, 1, device.tall);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(sentOf("allyMembers").size(), 1u);
    EXPECT_TRUE(platform::get(sentOf("allyMembers")[0], "pid").is_null()) << "no parameters";
    EXPECT_EQ(UnionMember::getUnionMember(), page);

    link().setServer_time(1'000'000);
    List members{guildMember(301, 3, 1'000'000 - 90000, "<b>甲"), guildMember(302, 1, 0),
                 guildMember(303, 6, 1'000'000 - 59), guildMember(304, 9, -4)};
    answer("allyMembers", success("allyMembers", Value(members)));
    ASSERT_EQ(pids(page), (std::vector<std::int32_t>{301, 302, 303, 304}));

    const float pitch = gameui::onPad() ? 39 : 22;
    // The phone's view holds ten whole rows.
    const CGSize view = gameui::onPad() ? CGSize{500, 440} : CGSize{277, 220};
    ASSERT_NE(page->listLayer(), nullptr);
    EXPECT_FLOAT_EQ(page->listLayer()->contentSize().height, view.height) << "short lists fill the view";
    const std::vector<UnionMemberItem*> rows = page->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_FLOAT_EQ(rows[i]->position().y, view.height - pitch * static_cast<float>(i + 1)) << i;
      EXPECT_EQ(rows[i]->tag(), rows[i]->pid());
    }
    // The list's top at the view's top.
    EXPECT_FLOAT_EQ(page->listLayer()->position().y, 0);

    // Texts: name, level, duty, rank, contribution, state.
    EXPECT_EQ(rows[0]->nameLabel()->string(), "<b>甲");
    EXPECT_EQ(rows[0]->levelLabel()->string(), std::to_string(20 + 301 % 30));
    EXPECT_EQ(rows[0]->jobLabel()->string(), unionDutyName(3));
    EXPECT_EQ(rows[0]->rankLabel()->string(), "401");
    EXPECT_EQ(rows[0]->contribLabel()->string(), std::to_string(50 * 301));
    EXPECT_EQ(rows[0]->statusLabel()->string(), gameui::localizedFormat("union_config_day", {1LL}));
    EXPECT_EQ(rows[1]->statusLabel()->string(), gameui::localizedText("union_member_online"));
    EXPECT_EQ(rows[2]->statusLabel()->string(), gameui::localizedText("union_config_one_minute"));
    EXPECT_EQ(rows[3]->statusLabel()->string(), gameui::localizedText("union_member_online"));
    EXPECT_EQ(rows[3]->jobLabel()->string(), "") << "a duty outside 1..6 has no name";
    // The leader's name in its colour, kept when the row is selected.
    EXPECT_TRUE(rows[1]->isMainUser());
    EXPECT_FALSE(rows[0]->isMainUser());
    const _vxColor3B main = UnionMemberItem::kMainUserColor;
    EXPECT_EQ(rows[1]->nameLabel()->color().b, main.b);
    rows[1]->setIsSelected(true);
    rows[0]->setIsSelected(true);
    EXPECT_EQ(rows[1]->nameLabel()->color().r, main.r);
    EXPECT_EQ(rows[1]->levelLabel()->color().r, UnionMemberItem::kSelectedColor.r);
    EXPECT_EQ(rows[0]->nameLabel()->color().r, UnionMemberItem::kSelectedColor.r);

    window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
    page_ = nullptr;
    EXPECT_EQ(UnionMember::getUnionMember(), nullptr) << "the class forgets a page that has gone";
    GameConnectionRequest::removeAll();
    socket_.writes.clear();
  }
}

TEST_F(UnionMemberTest, ALongListIsAsHighAsItsRowsAndFailedOrEmptyRepliesKeepTheRows) {
  UnionMember* page = openPage(Idiom::Pad, 1);
  ASSERT_NE(page, nullptr);
  answer("allyMembers", success("allyMembers", Value(someMembers(30))));
  ASSERT_EQ(page->rows().size(), 30u);
  EXPECT_FLOAT_EQ(page->listLayer()->contentSize().height, 30 * 39);
  EXPECT_FLOAT_EQ(page->rows().front()->position().y, 29 * 39);
  EXPECT_FLOAT_EQ(page->rows().back()->position().y, 0);

  for (const Value& reply : {failure("allyMembers"), success("allyMembers", Value(List{})),
                             success("allyMembers", Value("x")), Value(Dict{{"s", 1}})}) {
    page->reload();
    answer("allyMembers", reply);
    EXPECT_EQ(page->rows().size(), 30u) << platform::toJson(reply);
  }
  // Rows that are no records are left out.
  page->reload();
  answer("allyMembers", success("allyMembers", Value(List{Value(5), guildMember(9, 6), Value("x")})));
  EXPECT_EQ(pids(page), std::vector<std::int32_t>{9});
  EXPECT_FLOAT_EQ(page->rows().front()->position().y, 440 - 39);
}

TEST_F(UnionMemberTest, ARowTapOpensTheMenuOfThePlayersRightsInsideTheWindow) {
  struct Case {
    int duty;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {1, {1, 2, 3, 4, 5}}, {2, {1, 2, 3, 4, 5}}, {3, {1, 2, 3, 5}}, {6, {1, 2, 3}}, {5, {1, 2, 3}}};
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(device.name) + " duty " + std::to_string(c.duty));
      UnionMember* page = openPage(device.idiom, c.duty, device.tall);
      ASSERT_NE(page, nullptr);
      answer("allyMembers", success("allyMembers", Value(someMembers(12))));
      // The first row and the last one shown: the menu stays inside the window.
      for (std::int32_t pid : {100, 108}) {
        UnionMemberAction* menu = tapRow(pid);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->playerId(), pid);
        EXPECT_EQ(menu->codes(), c.codes);
        const auto n = static_cast<float>(c.codes.size());
        const CGSize size =
            gameui::onPad() ? CGSize{95, 140 + 35 * (n - 4)} : CGSize{60, 82.5f + 20 * (n - 4)};
        EXPECT_FLOAT_EQ(menu->contentSize().width, size.width);
        EXPECT_FLOAT_EQ(menu->contentSize().height, size.height);
        const CGRect box = vxtest::worldBox(menu);
        const CGRect frame = vxtest::worldBox(window_.get());
        EXPECT_GE(box.origin.x, frame.origin.x - 0.01f);
        EXPECT_GE(box.origin.y, frame.origin.y - 0.01f);
        EXPECT_LE(box.origin.x + box.size.width, frame.origin.x + frame.size.width + 0.01f);
        EXPECT_LE(box.origin.y + box.size.height, frame.origin.y + frame.size.height + 0.01f);
        EXPECT_LE(box.origin.y + box.size.height, static_cast<float>(height_));
        // Entries top to bottom in code order, tagged by code, their texts the code's.
        float above = 1e9f;
        for (int code : c.codes) {
          VxMenuItem* entry = menu->entry(code);
          ASSERT_NE(entry, nullptr) << code;
          EXPECT_LT(entry->position().y, above);
          above = entry->position().y;
        }
      }
      // A touch elsewhere in the window closes it.
      tapAt(awayFrom(openMenu()));
      EXPECT_EQ(openMenu(), nullptr);
      window_->removeFromParentAndCleanup(true);
      window_ = nullptr;
      page_ = nullptr;
      GameConnectionRequest::removeAll();
    }
  }
}

// Counts the member rows a frame visits.
void unionMemberTestCountRow(VxNode* node, void* context) {
  if (dynamic_cast<UnionMemberItem*>(node)) ++*static_cast<int*>(context);
}

TEST_F(UnionMemberTest, AFrameVisitsOnlyTheRowsInsideTheView) {
  UnionMember* page = openPage(Idiom::Pad, 1);
  ASSERT_NE(page, nullptr);
  answer("allyMembers", success("allyMembers", Value(someMembers(200))));
  ASSERT_EQ(page->rows().size(), 200u);
  VxNode* list = page->listLayer();
  const float height = list->contentSize().height;
  // At the top, in the middle (between two rows) and at the end: the rows
  // the 440-point view shows, 12 or 13 with those cut at its edges.
  for (float y : {440 - height, (440 - height) / 2 + 7, 0.0f}) {
    SCOPED_TRACE(y);
    list->setPosition(CGPoint{0, y});
    int visited = 0;
    vxSetVisitObserver(unionMemberTestCountRow, &visited);
    scene_->visit();
    vxSetVisitObserver(nullptr, nullptr);
    EXPECT_GE(visited, 11);
    EXPECT_LE(visited, 13);
    for (UnionMemberItem* row : page->rows()) ASSERT_TRUE(row->visible()) << "the rows are shown again after";
  }
}

TEST_F(UnionMemberTest, ADragThatEndsOnARowOpensNoMenu) {
  UnionMember* page = openPage(Idiom::Pad, 1);
  ASSERT_NE(page, nullptr);
  answer("allyMembers", success("allyMembers", Value(someMembers(30))));
  const CGPoint from = centreOf(page->rows()[6]);
  drag(from, CGPoint{from.x, from.y + 80});
  EXPECT_EQ(openMenu(), nullptr);
  tapRow(page->rows()[8]->pid());
  EXPECT_NE(openMenu(), nullptr) << "a tap still opens it";
}

TEST_F(UnionMemberTest, ChangingTheDutyOfAMemberWhoOutranksThePlayerIsRefused) {
  struct Case {
    int memberDuty;
    bool opens;
  };
  for (const Case& c : {Case{1, false}, Case{2, true}, Case{3, true}, Case{6, true}}) {
    SCOPED_TRACE(c.memberDuty);
    UnionMember* page = openPage(Idiom::Pad, 2);
    ASSERT_NE(page, nullptr);
    answer("allyMembers", success("allyMembers", Value(List{guildMember(40, c.memberDuty, 0, "乙")})));
    const std::size_t before = sceneLabelTexts().size();
    tapEntry(tapRow(40), UnionMemberAction::kChangeDuty);
    EXPECT_FALSE(openMenu()->visible()) << "the menu hides after an action";
    UnionDisbandSetting* dialog = UnionDisbandSetting::current();
    EXPECT_EQ(dialog != nullptr, c.opens);
    const std::vector<std::string> now = sceneLabelTexts();
    const bool refused = now.size() > before &&
                         now.back().find(gameui::localizedText("union_member_no_power")) != std::string::npos;
    EXPECT_EQ(refused, !c.opens);
    if (dialog) {
      EXPECT_EQ(dialog->memberID(), 40);
      EXPECT_EQ(dialog->playerName(), "乙");
      EXPECT_EQ(dialog->playerDuty(), c.memberDuty);
      EXPECT_EQ(dialog->parent(), window_.get());
    }
    UnionDisbandSetting::hide();
    window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
    page_ = nullptr;
    gameui::ShowItem::stopAll();
    gameui::ShowItem::removeAllTips();
    GameConnectionRequest::removeAll();
  }
}

TEST_F(UnionMemberTest, AKickIsConfirmedByNameSentOnceAtATimeAndReloadsTheList) {
  UnionMember* page = openPage(Idiom::Pad, 1);
  ASSERT_NE(page, nullptr);
  answer("allyMembers",
         success("allyMembers", Value(List{guildMember(40, 6, 0, "<i>丙|#"), guildMember(41, 6)})));
  socket_.writes.clear();
  tapEntry(tapRow(40), UnionMemberAction::kKick);
  advance(0.5);
  gameui::MessageAlert* alert = runningAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(),
            gameui::localizedFormat("union_member_sure_kick", {gameui::markupEscape("<i>丙|#")}));
  EXPECT_TRUE(sent().empty()) << "nothing before the confirmation";
  tapAt(centreOf(alert->okButton()));
  ASSERT_EQ(sentOf("allyKick").size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(sentOf("allyKick")[0], "pid")), 40);
  EXPECT_TRUE(page->isKicking());
  // A second kick while the first waits is not sent.
  page->kickMember(41);
  EXPECT_EQ(sentOf("allyKick").size(), 1u);

  answer("allyKick", success("allyKick"));
  EXPECT_FALSE(page->isKicking());
  ASSERT_EQ(sentOf("allyMembers").size(), 1u) << "the list is asked for again";
  answer("allyMembers", success("allyMembers", Value(List{guildMember(41, 6)})));
  EXPECT_EQ(pids(page), std::vector<std::int32_t>{41});

  // A refusal shows the server's error and reloads nothing.
  page->kickMember(41);
  answer("allyKick", failure("allyKick", 7));
  EXPECT_FALSE(page->isKicking());
  EXPECT_EQ(sentOf("allyMembers").size(), 1u);
  EXPECT_EQ(pids(page), std::vector<std::int32_t>{41});
}

TEST_F(UnionMemberTest, OnThePlayersOwnRowOnlyLookingAndTheDutyAnswer) {
  UnionMember* page = openPage(Idiom::Pad, 1);
  ASSERT_NE(page, nullptr);
  answer("allyMembers", success("allyMembers", Value(List{guildMember(kSelfId, 1), guildMember(8, 6)})));
  UnionMemberAction* menu = tapRow(kSelfId);
  ASSERT_NE(menu, nullptr);
  for (int code = 1; code <= 5; ++code) {
    const bool answers = code == UnionMemberAction::kCheckInfo || code == UnionMemberAction::kChangeDuty;
    EXPECT_EQ(menu->entry(code)->isEnabled(), answers) << code;
  }
  menu = tapRow(8);
  ASSERT_NE(menu, nullptr);
  for (int code = 1; code <= 5; ++code) EXPECT_TRUE(menu->entry(code)->isEnabled()) << code;
}

TEST_F(UnionMemberTest, TalkingBefriendingAndLookingGoToTheChatAndTheFriendsClient) {
  UnionMember* page = openPage(Idiom::Phone, 6, false, true);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(gameui::Window::shared()->isHasWindowByType(UnionPanel::kWindowType));
  answer("allyMembers", success("allyMembers", Value(List{guildMember(40, 2, 0, "丁")})));
  socket_.writes.clear();

  tapEntry(tapRow(40), UnionMemberAction::kAddFriend);
  ASSERT_EQ(sentOf("socialAddFriend").size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(sentOf("socialAddFriend")[0], "pid")), 40);
  tapEntry(tapRow(40), UnionMemberAction::kCheckInfo);
  ASSERT_EQ(sentOf("lookPlayer").size(), 1u);
  EXPECT_EQ(platform::get(sentOf("lookPlayer")[0], "name"), Value("丁"));
  EXPECT_TRUE(gameui::Window::shared()->isHasWindowByType(UnionPanel::kWindowType));

  // Private chat leaves the guild window.
  tapEntry(tapRow(40), UnionMemberAction::kPrivateChat);
  advance(0.5);
  EXPECT_FALSE(gameui::Window::shared()->isHasWindowByType(UnionPanel::kWindowType));
  EXPECT_EQ(UnionPanel::instance(), nullptr);
  window_ = nullptr;
  page_ = nullptr;
}

}  // namespace
}  // namespace guildmemberstest
