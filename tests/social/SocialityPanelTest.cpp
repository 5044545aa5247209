// The friends window on the pad and both retina phones, with the
// application's pictures and the shared link writing to a fake socket: its
// own list view (never the chat window's), the friends tab selected with
// friends page 1 asked for, the tab switches and the pages they ask for, the
// menu of each tab and what its buttons send, copying a name, the
// add-friend dialog with its counts, its input field and the input rule,
// and what the window forgets when it closes.

#include "social/SocialityPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "data/GameConfigure.h"
#include "engine/input/VxMenuItem.h"
#include "engine/nodes/VxLabelFX.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "platform/app/Pasteboard.h"
#include "platform/app/TextInput.h"
#include "social/ChatPanel.h"
#include "social/SocialHelper.h"
#include "social/SocialityAction.h"
#include "social/installSocialUiHooks.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/AlertManager.h"
#include "ui/ButtonGroup.h"
#include "ui/MessageAlert.h"
#include "ui/ShowItem.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"

namespace {

using platform::Dict;
using platform::List;
using platform::Value;
using vxtest::worldBox;

CGPoint socialityCentre(VxNode* node) {
  const CGSize size = node->contentSize();
  return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
}

class SocialityPanelTest : public vxtest::OverlayFixture {
 protected:
  SocialityPanelTest() { bundleResources_ = true; }

  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConnectionRequest::removeAll();
    link().dropReceiveData();
    link().setLinkSocket(&socket_);
    datatest::PlayerRecordBuilder record;
    record.player("id", 7).player("rid", 1).player("name", "剑客小白");
    GameConfigure::shared().initPlayerData(record.build());
    pasteboardBefore_ = platform::Pasteboard::general().string();
  }

  void TearDown() override {
    close();
    gameui::Window::stopAll();
    gameui::Window::clearPanelMakers();
    gameui::AlertManager::stopAll();
    gameui::ShowItem::stopAll();
    SocialHelper::stopAll();
    GameConfigure::stopAll();
    link().setLinkSocket(nullptr);
    link().dropReceiveData();
    GameConnectionRequest::removeAll();
    platform::Pasteboard::general().setString(pasteboardBefore_);
    OverlayFixture::TearDown();
  }

  static GameConnection& link() { return GameConnection::share(); }

  SocialityPanel* open(const vxtest::DeviceCase& device) {
    close();
    start(device.idiom, device.tall);
    panel_ = SocialityPanel::node();
    panel_->setWindowType(SocialityPanel::kWindowType);
    scene_->addChild(panel_, 10);
    advance(0.1);
    return panel_.get();
  }
  void close() {
    if (panel_ && panel_->parent()) panel_->removeFromParentAndCleanup(true);
    panel_ = nullptr;
  }

  // The requests written so far: {"f", "d"}.
  std::vector<Value> sent() const { return gamelinktest::writtenRequests(socket_); }
  static Value request(const char* action, Dict data) {
    return Value(Dict{{"f", action}, {"d", Value(std::move(data))}});
  }
  // Answers the newest request that waits for a reply.
  void answer(const Value& reply) {
    const auto& live = GameConnectionRequest::liveRequests();
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
      if ((*it)->target() != nullptr) {
        link().socket(
            &socket_,
            gamelinktest::replyFrame(static_cast<std::uint16_t>((*it)->tag()), platform::toJson(reply)), 0);
        return;
      }
    }
    ADD_FAILURE() << "no request waits for a reply";
  }
  // A page of members {"id", "rid", "name", "level", "st"}.
  static Value page(const std::vector<std::pair<int, int>>& idsAndStatus) {
    List rows;
    for (const auto& [id, status] : idsAndStatus) {
      rows.push_back(Value(Dict{
          {"id", id}, {"rid", 1}, {"name", "玩家" + std::to_string(id)}, {"level", 10}, {"st", status}}));
    }
    return Value(Dict{{"s", 1}, {"f", "socialGetInfo"}, {"d", Value(Dict{{"rl", Value(rows)}})}});
  }
  void selectTab(int tab) { panel_->tabBar()->setSelectedItem(panel_->tabItem(tab)); }

  static bool inside(const CGRect& inner, const CGRect& outer) {
    constexpr float kSlack = 0.5f;
    return inner.origin.x >= outer.origin.x - kSlack && inner.origin.y >= outer.origin.y - kSlack &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width + kSlack &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height + kSlack;
  }

  // How many pixels of the node's box, less `inset` points on each side,
  // show the screen behind the scene bare: they turn wholly from red to blue
  // with it, nothing of the scene drawn over them (a nearly opaque picture
  // lets a trace through; that is not bare).
  int barePixels(VxNode* node, float inset) {
    clearScreen(0.9f, 0.1f, 0.1f, 1);
    scene_->visit();
    readScreen();
    const std::vector<std::uint8_t> overRed = pixels_;
    clearScreen(0.1f, 0.1f, 0.9f, 1);
    scene_->visit();
    readScreen();
    const CGRect box = worldBox(node);
    const int pixelWidth = viewWidth_ * scale_;
    const int pixelHeight = viewHeight_ * scale_;
    const auto k = static_cast<float>(scale_);
    int bare = 0;
    for (int y = std::max(0, static_cast<int>((box.origin.y + inset) * k));
         y < std::min(pixelHeight, static_cast<int>((box.origin.y + box.size.height - inset) * k)); ++y) {
      for (int x = std::max(0, static_cast<int>((box.origin.x + inset) * k));
           x < std::min(pixelWidth, static_cast<int>((box.origin.x + box.size.width - inset) * k)); ++x) {
        const vxtest::Rgba red = vxtest::pixelAt(overRed, pixelWidth, x, pixelHeight - 1 - y);
        const vxtest::Rgba blue = at(x, y);
        if (red.r - blue.r > 100 && blue.b - red.b > 100) ++bare;
      }
    }
    return bare;
  }

  gamelinktest::FakeSocket socket_;
  Ref<SocialityPanel> panel_;
  std::string pasteboardBefore_;
};

TEST_F(SocialityPanelTest, OpeningShowsTheFriendsTabOnItsOwnListViewAndAsksForFriendsPageOne) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    socket_.writes.clear();
    // The chat window's friend list, made before: the window never takes it.
    Ref<SocialityManager> chatList = SocialityManager::create(SocialityManager::friendListSize());
    chatList->setIsFriendList(true);
    SocialityPanel* panel = open(device);
    EXPECT_EQ(SocialityPanel::shared(), panel);
    ASSERT_NE(panel->manager(), nullptr);
    EXPECT_NE(panel->manager(), chatList.get());
    EXPECT_EQ(panel->manager()->parent(), panel);
    EXPECT_FALSE(panel->manager()->isFriendList());
    EXPECT_EQ(panel->currentType(), SocialityPanel::kFriendTab);
    EXPECT_EQ(panel->manager()->currentType(), SocialityPanel::kFriendTab);
    EXPECT_EQ(panel->currentAction(), panel->action(SocialityPanel::kFriendTab));
    EXPECT_EQ(sent(), std::vector<Value>{request("socialGetInfo", Dict{{"t", 1}, {"page", 1}})});
    ASSERT_NE(panel->addFriendButton(), nullptr);
    EXPECT_TRUE(panel->addFriendButton()->visible());
    for (int tab = 1; tab <= 3; ++tab) EXPECT_FALSE(panel->action(tab)->visible()) << tab;

    // Everything lies on the screen, the parts on the window's frame.
    const CGRect screen{{0, 0}, {width_, height_}};
    ASSERT_NE(panel->background(), nullptr);
    const CGRect frame = worldBox(panel->background());
    EXPECT_TRUE(inside(frame, screen));
    EXPECT_TRUE(inside(worldBox(panel->addFriendButton()), frame));
    for (int tab = 1; tab <= 3; ++tab) {
      ASSERT_NE(panel->tabItem(tab), nullptr);
      EXPECT_TRUE(inside(worldBox(panel->tabItem(tab)), frame)) << tab;
    }
    EXPECT_TRUE(inside(worldBox(panel->manager()), frame));
    ASSERT_NE(panel->nameLabel(), nullptr);
    EXPECT_EQ(panel->nameLabel()->string(), "剑客小白");

    // Closed, it is forgotten and its list view goes.
    close();
    EXPECT_EQ(SocialityPanel::shared(), nullptr);
    chatList = nullptr;
    SocialHelper::stopAll();
    GameConnectionRequest::removeAll();
  }
}

// The pad's tab bar stands on its header picture, up to the last tab's far
// corner: drawn without the tabs, the header hides whatever is behind it
// under each tab's box (the header's rounded lower corners included). On a
// phone the tabs lie on a strip of their own under the header.
TEST_F(SocialityPanelTest, ThePadsTabsStandOnTheHeaderPictureWhole) {
  SocialityPanel* panel = open(vxtest::kEveryDevice[0]);
  ASSERT_NE(panel->tabBar(), nullptr);
  ASSERT_NE(panel->header(), nullptr);
  panel->tabBar()->setVisible(false);
  // The window's frame, behind the header, would hide the screen there too.
  if (VxNode* frame = panel->background()) frame->setVisible(false);
  for (int tab = 1; tab <= 3; ++tab) {
    ASSERT_NE(panel->tabItem(tab), nullptr);
    EXPECT_EQ(barePixels(panel->tabItem(tab), 1), 0) << "tab " << tab;
  }
}

// Every selection of another tab asks for the next page of its list: the
// friends page after page 1 is 2 when page 1 held members, 1 again when it
// came back empty; the strangers list always its next page. The tab already
// selected asks nothing; the blacklist hides the add-friend button.
TEST_F(SocialityPanelTest, EachTabSwitchAsksForTheNextPageOfItsList) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> firstFriends;
    int secondFriendsPage;
  };
  const Case cases[] = {{"members", {{11, 1}, {12, 0}}, 2}, {"empty", {}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SocialHelper::stopAll();
    GameConnectionRequest::removeAll();
    socket_.writes.clear();
    SocialityPanel* panel = open(vxtest::kEveryDevice[0]);
    answer(page(c.firstFriends));
    selectTab(SocialityPanel::kFriendTab);
    selectTab(SocialityPanel::kBlacklistTab);
    EXPECT_FALSE(panel->addFriendButton()->visible());
    EXPECT_EQ(panel->currentAction(), panel->action(SocialityPanel::kBlacklistTab));
    answer(page({}));
    selectTab(SocialityPanel::kFriendTab);
    EXPECT_TRUE(panel->addFriendButton()->visible());
    answer(page({}));
    selectTab(SocialityPanel::kOnlineTab);
    EXPECT_TRUE(panel->addFriendButton()->visible());
    EXPECT_EQ(panel->manager()->currentCanvas(), panel->manager()->onlineCanvas());
    EXPECT_EQ(sent(),
              (std::vector<Value>{request("socialGetInfo", Dict{{"t", 1}, {"page", 1}}),
                                  request("socialGetInfo", Dict{{"t", 2}, {"page", 1}}),
                                  request("socialGetInfo", Dict{{"t", 1}, {"page", c.secondFriendsPage}}),
                                  request("socialGetInfo", Dict{{"t", 3}, {"page", 1}})}));
  }
}

// The menu of each tab offers its codes top to bottom, opens with its top
// one button row above the tap and stays inside the window even for a tap
// low in the list; a tap elsewhere hides it.
TEST_F(SocialityPanelTest, EachTabsMenuOffersItsActionsInsideTheWindow) {
  const std::vector<int> expected[] = {{1, 3, 4, 5, 6}, {1, 2, 3, 4, 5}, {7}};
  EXPECT_EQ(SocialityAction::actionListOfType(9), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    SocialHelper::stopAll();
    GameConnectionRequest::removeAll();
    SocialityPanel* panel = open(device);
    const bool pad = device.idiom == Idiom::Pad;
    const CGRect frame = worldBox(panel->background());
    for (int tab = 1; tab <= 3; ++tab) {
      SCOPED_TRACE(tab);
      selectTab(tab);
      SocialityAction* menu = panel->currentAction();
      ASSERT_EQ(menu, panel->action(tab));
      EXPECT_EQ(menu->getActionList(), expected[tab - 1]);
      const CGPoint list = panel->manager()->position();
      const CGSize view = panel->manager()->contentSize();
      const CGPoint high{list.x + 10, list.y + view.height - 60};
      panel->setAction(high, 42, "Bob");
      ASSERT_TRUE(menu->visible());
      EXPECT_EQ(menu->pid(), 42);
      EXPECT_EQ(menu->name(), "Bob");
      EXPECT_FLOAT_EQ(menu->position().y + menu->contentSize().height, high.y + (pad ? 38.0f : 22.5f));
      float lastY = 1e9f;
      for (int code = 1; code <= 7; ++code) {
        VxSimpleButton* button = menu->button(code);
        const bool offered =
            std::find(expected[tab - 1].begin(), expected[tab - 1].end(), code) != expected[tab - 1].end();
        ASSERT_EQ(button != nullptr, offered) << code;
        if (!button) continue;
        EXPECT_TRUE(button->visible());
        EXPECT_LT(button->position().y, lastY) << "top to bottom";
        lastY = button->position().y;
        EXPECT_TRUE(inside(worldBox(button), worldBox(menu)));
      }
      // At the list's top it stays below the tabs; low in the list and at
      // its right edge, wholly on the list (clear of the window's frame).
      panel->setAction(CGPoint{list.x + 10, list.y + view.height - 2}, 43, "Ann");
      EXPECT_LE(menu->position().y + menu->contentSize().height, list.y + view.height + 0.01f);
      panel->setAction(CGPoint{list.x + view.width - 1, list.y + 2}, 43, "Ann");
      EXPECT_TRUE(inside(worldBox(menu), frame));
      EXPECT_TRUE(inside(worldBox(menu), worldBox(panel->manager())));
      EXPECT_TRUE(panel->checkTouchAction(CGPoint{menu->position().x + 2, menu->position().y + 2}));
      EXPECT_TRUE(menu->visible());
      EXPECT_FALSE(panel->checkTouchAction(CGPoint{1, 1}));
      EXPECT_FALSE(menu->visible());
    }
  }
}

// What a menu's buttons send for its player, and the copy to the
// pasteboard; each press hides the menu.
TEST_F(SocialityPanelTest, MenuButtonsActOnTheirPlayerAndHideTheMenu) {
  open(vxtest::kEveryDevice[0]);
  struct Case {
    int code;
    const char* action;  // null: nothing sent
    Dict data;
  };
  const Case cases[] = {
      {SocialityAction::kAddFriend, "socialAddFriend", Dict{{"pid", 42}}},
      {SocialityAction::kCheckInfo, "lookPlayer", Dict{{"pid", 42}, {"name", "Bob"}}},
      {SocialityAction::kBlackList, "socialAddBlack", Dict{{"pid", 42}}},
      {SocialityAction::kDelFriend, "socialDelFriend", Dict{{"pid", 42}}},
      {SocialityAction::kDelBlacklist, "socialDelBlack", Dict{{"pid", 42}}},
      {SocialityAction::kCopyName, nullptr, {}},
      {99, nullptr, {}},
  };
  Ref<SocialityAction> menu = SocialityAction::node();
  menu->setType(0);
  scene_->addChild(menu, 20);
  menu->setPid(42);
  menu->setName("Bob");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    socket_.writes.clear();
    platform::Pasteboard::general().setString("before");
    menu->setVisible(true);
    Ref<VxNode> pressed = VxNode::node();
    pressed->setTag(c.code);
    menu->doAction(pressed.get());
    EXPECT_FALSE(menu->visible());
    if (c.action) {
      EXPECT_EQ(sent(), std::vector<Value>{request(c.action, c.data)});
    } else {
      EXPECT_TRUE(sent().empty());
    }
    EXPECT_EQ(platform::Pasteboard::general().string(),
              c.code == SocialityAction::kCopyName ? std::string("Bob") : std::string("before"));
  }
  menu->removeFromParentAndCleanup(true);
}

// A private chat from the menu opens the chat window (a phone) on the
// menu's player: its partner is the player.
TEST_F(SocialityPanelTest, PrivateChatFromTheMenuOpensTheChatWindowOnThePlayer) {
  start(Idiom::Phone);
  gameui::Window::setPanelMakers(socialWindowMakers());
  Ref<SocialityAction> menu = SocialityAction::node();
  scene_->addChild(menu, 20);
  menu->setPid(42);
  menu->setName("Bob");
  menu->setVisible(true);
  Ref<VxNode> pressed = VxNode::node();
  pressed->setTag(SocialityAction::kPrivateChat);
  menu->doAction(pressed.get());
  advance(0.5);
  EXPECT_FALSE(menu->visible());
  ChatPanel* chat = ChatPanel::getChatPanel();
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->privateTargetName(), "Bob");
  EXPECT_EQ(chat->privateTargetPid(), 42);
  menu->removeFromParentAndCleanup(true);
}

// The name field's delegate keeps the game's one input rule.
TEST_F(SocialityPanelTest, TheNameFieldRefusesPictographsSymbolsAndKeycapsOfTenBytesAtMost) {
  Ref<SocialityPanel> panel = SocialityPanel::node();
  struct Case {
    std::string text;
    bool accepted;
  };
  const Case cases[] = {
      {"\xF0\x9F\x98\x80", false},  // an emoji
      {"\xF0\x90\x80\x80", false},  // the lower end of the planes refused
      {"\xF0\xA0\x80\x80", true},   // a CJK character of the next plane
      {"\xE2\x9C\x88", false},      // a dingbat
      {"\xE2\x80\x94", false},      // a dash
      {"\xE2\x9F\xB0", true},       // past the refused range
      {"1\xE2\x83\xA3", false},     // a keycap
      {":\xE2\x83\xA3", false},
      {"0\xE2\x83\xA3", true},  // "0" is not among the refused digits
      {"\xE4\xB8\xAD", true},   // a Chinese character
      {"ab", true},
      {"1", true},
      {"", true},                                              // a deletion
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xE2\x9C\x88", true},  // 11 bytes
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xE2\x9C", false},     // 10 bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    EXPECT_EQ(panel->textField(nullptr, NSRange{}, c.text), c.accepted);
  }
}

// The dialog counts the friends loaded so far and those online; a tap on its
// input frame opens one field over it (a second tap none), pictographs are
// refused, the return key puts the name on the dialog, and its
// confirmation asks for that friend by name; an empty name sends nothing.
TEST_F(SocialityPanelTest, TheAddFriendDialogSendsTheTypedName) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    SocialHelper::stopAll();
    GameConnectionRequest::removeAll();
    gameui::AlertManager::stopAll();
    SocialityPanel* panel = open(device);
    answer(page({{11, 1}, {12, 0}, {13, 1}}));
    socket_.writes.clear();

    panel->openAddFriendBox(nullptr);
    advance(0.2);
    auto* alert = dynamic_cast<gameui::MessageAlert*>(gameui::AlertManager::shared()->runningAlert());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), gameui::localizedFormat("sociality_friend_count", {2LL, 3LL}));
    VxNode* frame = panel->inputFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(SocialityPanel::dialogNameLabel(), nullptr);
    const CGRect screen{{0, 0}, {width_, height_}};
    EXPECT_TRUE(inside(worldBox(frame), worldBox(alert)));
    EXPECT_TRUE(inside(worldBox(alert), screen));

    ASSERT_NE(panel->inputArea(), nullptr);
    EXPECT_TRUE(panel->inputArea()->isEnabled());
    tap(socialityCentre(frame));
    Ref<VxTextField> field(panel->keyInput());
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_FALSE(panel->inputArea()->isEnabled()) << "the field lies over the area that opened it";
    const CGRect box = worldBox(frame);
    const CGRect fieldFrame = field->frame();
    EXPECT_NEAR(fieldFrame.origin.x + fieldFrame.size.width / 2, box.origin.x + box.size.width / 2, 0.5f);
    EXPECT_NEAR(height_ - (fieldFrame.origin.y + fieldFrame.size.height / 2),
                box.origin.y + box.size.height / 2, 0.5f);
    panel->doShowInput();
    EXPECT_EQ(panel->keyInput(), field.get()) << "one field at a time";

    field->textInput({platform::TextInputEvent::Kind::Insert, "小明"});
    field->textInput({platform::TextInputEvent::Kind::Insert, "\xF0\x9F\x98\x80"});
    EXPECT_EQ(field->text(), "小明");
    field->textInput({platform::TextInputEvent::Kind::Return, ""});
    EXPECT_EQ(panel->keyInput(), nullptr);
    EXPECT_EQ(field->parent(), nullptr);
    EXPECT_EQ(SocialityPanel::dialogNameLabel()->string(), "小明");
    EXPECT_TRUE(panel->inputArea()->isEnabled()) << "the field gone, the area opens it again";

    tap(socialityCentre(alert->okButton()));
    advance(0.2);
    EXPECT_EQ(sent(), std::vector<Value>{request("socialAddFriend", Dict{{"name", "小明"}})});

    // Again with nothing typed: nothing is sent.
    socket_.writes.clear();
    advance(1.5);
    panel->openAddFriendBox(nullptr);
    advance(0.2);
    alert = dynamic_cast<gameui::MessageAlert*>(gameui::AlertManager::shared()->runningAlert());
    ASSERT_NE(alert, nullptr);
    panel->doAddFriend();
    EXPECT_TRUE(sent().empty());
  }
}

// With no friend loaded the dialog has nothing to count and says so, rather
// than "0/0"; the list's own "no data" line gives way to it.
TEST_F(SocialityPanelTest, TheAddFriendDialogOfNoFriendCountsNothing) {
  SocialityPanel* panel = open(vxtest::kEveryDevice[0]);
  answer(page({}));
  ASSERT_NE(panel->manager(), nullptr);
  ASSERT_NE(panel->manager()->emptyLabel(), nullptr);
  scene_->visit();
  EXPECT_TRUE(panel->manager()->emptyLabel()->visible()) << "no friend";
  panel->openAddFriendBox(nullptr);
  advance(0.2);
  scene_->visit();
  EXPECT_FALSE(panel->manager()->emptyLabel()->visible()) << "under the dialog";
  auto* alert = dynamic_cast<gameui::MessageAlert*>(gameui::AlertManager::shared()->runningAlert());
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), gameui::localizedText("sociality_friend_none"));
  EXPECT_EQ(alert->message().find("0/0"), std::string::npos);
  EXPECT_NE(alert->message(), "sociality_friend_none") << "the text is in the table";
}

// Closing the window with the field open takes the field off the view and
// forgets the window and the dialog's label.
TEST_F(SocialityPanelTest, ClosingTheWindowDropsTheFieldAndWhatTheClassRemembers) {
  SocialityPanel* panel = open(vxtest::kEveryDevice[1]);
  panel->openAddFriendBox(nullptr);
  advance(0.2);
  panel->doShowInput();
  Ref<VxTextField> field(panel->keyInput());
  ASSERT_NE(field, nullptr);
  ASSERT_NE(SocialityPanel::dialogNameLabel(), nullptr);
  close();
  EXPECT_EQ(SocialityPanel::shared(), nullptr);
  EXPECT_EQ(SocialityPanel::dialogNameLabel(), nullptr);
  EXPECT_EQ(field->parent(), nullptr);
  EXPECT_FALSE(field->isFirstResponder());
}

}  // namespace
