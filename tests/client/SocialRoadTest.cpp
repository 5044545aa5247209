// The social screens on the road, against the stand-in, by taps on the
// screen, with a second player on a plain connection of his own:
// - chat: his world line and a private line show in the HUD's chat strip, a
//   horn line opens the banner, a line sent from the strip's field comes back
//   to both, and a second send within 1.5 s only toasts;
// - mail: delivered mails give the HUD's mail buttons, the reader's OK deletes
//   the message, the reward window's collect puts the gift into the bag, and
//   collect-all closes the window before its reply, the record then holding
//   what the client holds; a horn line sent from the strip takes one horn
//   from the bag the client shows;
// - friends: a tapped player gets the action ring, whose add-friend the
//   stand-in keeps, the friends window lists him; the rankings page;
// - the ring's duel fights the tapped player.
// The screens are kept as pictures under
// <build>/test-output/client-road/social-*.png.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "battle/FightManager.h"
#include "battle/FightPlayer.h"
#include "social/AlertTuba.h"
#include "social/GameMail.h"
#include "social/ListenChatData.h"
#include "social/LowerLeftChat.h"
#include "social/MailList.h"
#include "social/MailViewer.h"
#include "social/RankPanel.h"
#include "social/RewardPanel.h"
#include "social/RoleOption.h"
#include "social/SocialityManager.h"
#include "social/SocialityPanel.h"
#include "tests/client/ClientRoadFixture.h"
#include "tests/tools/standin/PlayerLink.h"
#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/SocialActions.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/localizedFormat.h"

namespace {

using boost::json::object;

class SocialRoadTest : public vxtest::ClientRoadFixture {
 protected:
  void SetUp() override {
    ClientRoadFixture::SetUp();
    servers_.game().keepRequests();
  }
  void TearDown() override {
    if (gameui::Window* windows = gameui::Window::existing()) windows->removeAllWindows();
    AlertTuba::stopAll();
    FightPlayer::setSpeedFactor(1.0f);
    ClientRoadFixture::TearDown();
    // Each test's stand-in numbers its first character alike: the next test's
    // player would otherwise find this one's chat.
    ListenChatData::stop();
  }

  // Another player stands near, below the own player (so that the ring
  // above his head stays clear of the HUD), and a tap on him brings the ring.
  void ringOnPlayerNear(std::int64_t id, const std::string& name, RolePlayer** tapped) {
    RoleManager* roles = RoleManager::shared();
    roles->setMaxPlayerCount(20);
    MapManager* map = MapManager::existing();
    const CGPoint own = map->getPositionToTile(roles->player()->position());
    const CGPoint near = map->getNearOpenTiledPoint(CGPoint{own.x + 3, own.y + 3}, 1, 30);
    standin::SimulatedPlayer other;
    other.id = id;
    other.name = name;
    other.level = 15;
    other.roleId = 1;
    other.mapId = 1;
    other.tile = standin::Tile{static_cast<int>(near.x), static_cast<int>(near.y)};
    ASSERT_TRUE(servers_.world().putSimulated(other));
    ASSERT_TRUE(pumpUntil([roles, id] {
      RolePlayer* shown = roles->getOtherPlayerByPid(static_cast<std::int32_t>(id));
      return shown && shown->isShow() && shown->viewer();
    }));
    advance(1.0);
    RolePlayer* figure = roles->getOtherPlayerByPid(static_cast<std::int32_t>(id));
    tap(figure->convertToWorldSpaceAR(CGPoint{0, 30}));
    ASSERT_TRUE(pumpUntil(
        [figure] { return RoleOption::existing() && RoleOption::existing()->role() == figure; }, 10.0));
    advance(1.0);
    *tapped = figure;
  }
  static CGPoint socialRoadCentre(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  static VxNode* socialRoadWindow(int type) {
    gameui::Window* windows = gameui::Window::existing();
    if (!windows || !windows->isHasWindowByType(type)) return nullptr;
    return windows->getChildByTag(type);
  }
  static bool stripShows(const std::string& text) {
    LowerLeftChat* strip = LowerLeftChat::share();
    if (!strip) return false;
    const std::vector<std::string> lines = strip->shownLines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }
  int socialRoadToasts(const std::string& text) const {
    int found = 0;
    std::vector<VxNode*> pending{scene_.get()};
    while (!pending.empty()) {
      VxNode* node = pending.back();
      pending.pop_back();
      if (auto* sprite = dynamic_cast<gameui::StringSprite*>(node)) {
        if (sprite->contentStr() && *sprite->contentStr() == text) ++found;
      }
      VxArray* children = node->children();
      for (std::uint32_t i = 0; children && i < children->count(); ++i) {
        if (auto* child = dynamic_cast<VxNode*>(children->objectAtIndex(i))) pending.push_back(child);
      }
    }
    return found;
  }
  // The requests named `action` the stand-in received.
  std::vector<standin::Request> socialRoadRequests(const std::string& action) {
    std::vector<standin::Request> found;
    for (const standin::Request& request : servers_.game().received()) {
      if (request.action == action) found.push_back(request);
    }
    return found;
  }
  // The client's connection on the stand-in (that of the first "enter").
  std::uint64_t clientConnection() {
    const std::vector<standin::Request> entered = socialRoadRequests("enter");
    return entered.empty() ? 0 : entered.front().connection;
  }
  // What the stand-in keeps for the character: its mails' ids and how many
  // of an item its stacks hold.
  std::vector<std::int64_t> storedMailIds(std::int64_t characterId) {
    std::vector<std::int64_t> ids;
    EXPECT_TRUE(servers_.world().editRecord(characterId, [&](boost::json::object& r) {
      if (const auto* mails = r.if_contains("mail"); mails && mails->is_array()) {
        for (const auto& m : mails->as_array()) ids.push_back(m.at("id").to_number<std::int64_t>());
      }
    }));
    return ids;
  }
  std::int64_t storedItems(std::int64_t characterId, std::int64_t itemId) {
    std::int64_t count = 0;
    EXPECT_TRUE(servers_.world().editRecord(characterId, [&](boost::json::object& r) {
      const auto* stacks = r["ilist"].as_object().if_contains("item");
      if (!stacks || !stacks->is_array()) return;
      for (const auto& stack : stacks->as_array()) {
        if (!stack.is_object()) continue;
        const auto& entry = stack.as_object();
        if (entry.contains("iid") && entry.at("iid").to_number<std::int64_t>() == itemId &&
            entry.contains("count"))
          count += entry.at("count").to_number<std::int64_t>();
      }
    }));
    return count;
  }
};

TEST_F(SocialRoadTest, AnotherPlayersLinesShowInTheStripAndASentLineComesBackOnceIn1Point5Seconds) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("聊天少侠");
  ASSERT_GT(characterId, 0);
  standintest::PlayerLink peer(servers_, "peer-chat", "阿乙");
  ASSERT_GT(peer.id, 0);
  advance(1.5);

  // The strip opens from its button.
  LowerLeftChat* strip = LowerLeftChat::share();
  ASSERT_NE(strip, nullptr);
  if (!strip->isChatOpen()) {
    ASSERT_NE(strip->openButton(), nullptr);
    tap(socialRoadCentre(strip->openButton()));
    ASSERT_TRUE(pumpUntil([strip] { return strip->isChatOpen(); }));
  }
  advance(1.0);

  // His world line and a private line to this player show.
  ASSERT_EQ(peer.ask("chatSend", object{{"t", standin::kChatWorld}, {"m", "大家好{!03}"}}).at("s"), 1);
  ASSERT_TRUE(pumpUntil([] { return stripShows("大家好"); }, 30.0));
  ASSERT_EQ(peer.ask("chatSend", object{{"t", standin::kChatPrivate}, {"m", "悄悄话"}, {"id", characterId}})
                .at("s"),
            1);
  ASSERT_TRUE(pumpUntil([] { return stripShows("悄悄话"); }, 30.0));
  // A horn line opens the banner.
  servers_.social().announce(standin::kChatHorn, "喇叭一响，黄金万两", "路人甲");
  ASSERT_TRUE(pumpUntil([] { return stripShows("黄金万两"); }, 30.0));
  ASSERT_TRUE(pumpUntil([] { return AlertTuba::existing() && AlertTuba::existing()->isOpen(); }, 30.0));
  // The picture once the horn line has run in from the bar's right end to
  // its middle.
  ASSERT_TRUE(pumpUntil(
      [] {
        AlertTuba* banner = AlertTuba::existing();
        TubaContent* content = banner ? banner->tc() : nullptr;
        if (!content || !content->children() || content->children()->count() == 0) return false;
        auto* texts = dynamic_cast<VxNode*>(content->children()->objectAtIndex(0));
        return texts && texts->convertToWorldSpace(CGPointZero).x < banner->screenSize().width / 2;
      },
      30.0));
  saveScreen("social-1-strip-and-banner");

  // A line from the strip's field goes out once; a second send at once only
  // toasts. The line comes back to the strip and to the other player.
  VxNode* send = strip->chatLayer()->getChildByTag(ChatPanelBase::kSendTag);
  ASSERT_NE(send, nullptr);
  ASSERT_NE(strip->textBox(), nullptr);
  strip->textBox()->setText("你好青石镇");
  tap(socialRoadCentre(send));
  advance(0.7);  // past the button's own 0.5 s
  strip->textBox()->setText("再说一句");
  tap(socialRoadCentre(send));
  advance(0.1);
  EXPECT_EQ(socialRoadToasts(gameui::localizedText("chat_send_much")), 1);
  ASSERT_TRUE(pumpUntil([] { return stripShows("你好青石镇"); }, 30.0));
  EXPECT_TRUE(peer.heard("你好青石镇"));
  ASSERT_TRUE(pumpUntil([] { return !linkBusy(); }));
  std::vector<standin::Request> sent = socialRoadRequests("chatSend");
  // The other player's two lines were his own.
  std::erase_if(sent, [this](const standin::Request& r) { return r.connection != clientConnection(); });
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].data, (object{{"t", 1}, {"m", "你好青石镇"}}));
  EXPECT_FALSE(stripShows("再说一句"));
  saveScreen("social-2-strip-sent");
}

// The stand-in's welcome mail (as ./run.sh asks for it) shows in the very
// login that makes the character: the mail buttons are there without
// leaving and entering again, and a reader opens from them.
TEST_F(SocialRoadTest, TheWelcomeMailShowsInTheLoginThatMakesTheCharacter) {
  servers_.setWelcomeMail(true);
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("新来少侠");
  ASSERT_GT(characterId, 0);
  ASSERT_EQ(storedMailIds(characterId).size(), 3u);
  ASSERT_TRUE(pumpUntil([] { return GameMail::existing() && GameMail::existing()->count() == 3; }, 30.0))
      << "the welcome mail is not in the first login";
  advance(1.5);
  MailList* column = MailList::shared();
  ASSERT_NE(column, nullptr);
  ASSERT_EQ(column->buttons().size(), 3u);
  for (const Ref<VxSimpleButton>& button : column->buttons()) {
    EXPECT_TRUE(button->visible());
    EXPECT_TRUE(button->parent() && button->parent()->visible());
  }
  EXPECT_EQ(GameMail::existing()->getCountByType(1), 1);
  EXPECT_EQ(GameMail::existing()->getCountByType(2), 2);
  saveScreen("social-welcome-mail");
  VxSimpleButton* messageButton = nullptr;
  for (const Ref<VxSimpleButton>& button : column->buttons()) {
    if (platform::intValue(platform::get(GameMail::existing()->getMailById(button->tag()), "t")) == 1)
      messageButton = button.get();
  }
  ASSERT_NE(messageButton, nullptr);
  tap(socialRoadCentre(messageButton));
  ASSERT_TRUE(pumpUntil([] { return socialRoadWindow(MailViewer::kWindowType) != nullptr; }));
}

TEST_F(SocialRoadTest, MailButtonsLeadToTheReaderAndTheRewardsWhoseGiftReachesTheBag) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("收信少侠");
  ASSERT_GT(characterId, 0);
  advance(1.5);
  ASSERT_TRUE(servers_.social().sendMail(characterId, standin::SocialActions::welcomeMails()));
  ASSERT_TRUE(pumpUntil([] { return GameMail::existing() && GameMail::existing()->count() == 3; }, 30.0));
  advance(1.0);
  MailList* column = MailList::shared();
  ASSERT_NE(column, nullptr);
  ASSERT_EQ(column->buttons().size(), 3u);
  saveScreen("social-3-mail-buttons");

  // The message's button: the reader; its OK deletes the message.
  GameMail* store = GameMail::existing();
  VxSimpleButton* messageButton = nullptr;
  for (const Ref<VxSimpleButton>& button : column->buttons()) {
    if (platform::intValue(platform::get(store->getMailById(button->tag()), "t")) == 1)
      messageButton = button.get();
  }
  ASSERT_NE(messageButton, nullptr);
  const std::int64_t messageId = messageButton->tag();
  ASSERT_EQ(storedMailIds(characterId).size(), 3u);
  tap(socialRoadCentre(messageButton));
  ASSERT_TRUE(pumpUntil([] { return socialRoadWindow(MailViewer::kWindowType) != nullptr; }));
  advance(1.0);
  saveScreen("social-4-mail-reader");
  auto* reader = dynamic_cast<MailViewer*>(socialRoadWindow(MailViewer::kWindowType));
  ASSERT_NE(reader, nullptr);
  ASSERT_NE(reader->okButton(), nullptr);
  tap(socialRoadCentre(reader->okButton()));
  ASSERT_TRUE(pumpUntil([&] {
    const std::vector<std::int64_t> ids = storedMailIds(characterId);
    return ids.size() == 2 && std::find(ids.begin(), ids.end(), messageId) == ids.end() && !linkBusy();
  }));
  ASSERT_TRUE(pumpUntil([] { return socialRoadWindow(MailViewer::kWindowType) == nullptr; }));
  advance(1.0);
  ASSERT_EQ(column->buttons().size(), 2u);

  // A reward button: the reward window; the gift's collect puts its horns
  // into the bag.
  tap(socialRoadCentre(column->buttons().front().get()));
  ASSERT_TRUE(pumpUntil([] { return socialRoadWindow(RewardPanel::kWindowType) != nullptr; }));
  advance(1.0);
  saveScreen("social-5-rewards");
  RewardPanel* rewards = RewardPanel::shared();
  ASSERT_NE(rewards, nullptr);
  ASSERT_NE(rewards->content(), nullptr);
  RewardItem* gift = nullptr;
  std::int64_t otherId = 0;
  VxArray* rows = rewards->content()->children();
  for (std::uint32_t i = 0; rows && i < rows->count(); ++i) {
    auto* row = dynamic_cast<RewardItem*>(rows->objectAtIndex(i));
    if (!row) continue;
    if (platform::intValue(platform::get(store->getMailById(row->btnTag()), "content")) == 3) {
      gift = row;
    } else {
      otherId = row->btnTag();
    }
  }
  ASSERT_NE(gift, nullptr);
  ASSERT_NE(otherId, 0);
  ASSERT_NE(gift->btn(), nullptr);
  const std::int64_t horns = storedItems(characterId, standin::kHornItemId);
  tap(socialRoadCentre(gift->btn()));
  ASSERT_TRUE(
      pumpUntil([&] { return storedItems(characterId, standin::kHornItemId) == horns + 3 && !linkBusy(); }));
  EXPECT_EQ(storedMailIds(characterId), std::vector<std::int64_t>{otherId});
  EXPECT_EQ(GameConfigure::shared().getPlayerItemCountByIid(static_cast<std::int32_t>(standin::kHornItemId)),
            horns + 3);
  advance(1.0);
  saveScreen("social-6-gift-collected");

  // Collect all closes the window before its reply: what the stand-in then
  // keeps is what the client holds.
  ASSERT_NE(rewards->getAllButton(), nullptr);
  tap(socialRoadCentre(rewards->getAllButton()));
  EXPECT_GT(pendingReplies(), 0) << "collect-all waits for its reply";
  ASSERT_TRUE(pumpUntil([] { return socialRoadWindow(RewardPanel::kWindowType) == nullptr; }));
  ASSERT_TRUE(pumpUntil([&] { return storedMailIds(characterId).empty() && !linkBusy(); }));
  advance(1.0);
  EXPECT_EQ(store->count(), 0);
  EXPECT_TRUE(column->buttons().empty());
  for (const std::int64_t item : {standin::kHornItemId, std::int64_t{101}}) {
    EXPECT_EQ(GameConfigure::shared().getPlayerItemCountByIid(static_cast<std::int32_t>(item)),
              storedItems(characterId, item))
        << item;
  }

  // A horn line from the strip's field, on the horn channel chosen from its
  // channel list: the stand-in takes one horn and the client's bag shows
  // one fewer.
  LowerLeftChat* strip = LowerLeftChat::share();
  ASSERT_NE(strip, nullptr);
  if (!strip->isChatOpen()) {
    ASSERT_NE(strip->openButton(), nullptr);
    tap(socialRoadCentre(strip->openButton()));
    ASSERT_TRUE(pumpUntil([strip] { return strip->isChatOpen(); }));
  }
  advance(1.0);
  VxNode* channels = strip->chatLayer()->getChildByTag(ChatPanelBase::kChannelTag);
  ASSERT_NE(channels, nullptr);
  tap(socialRoadCentre(channels));
  ASSERT_TRUE(pumpUntil(
      [strip] { return strip->chatLayer()->getChildByTag(ChatPanelBase::kChannelListTag) != nullptr; }));
  VxNode* hornChannel =
      strip->chatLayer()
          ->getChildByTag(ChatPanelBase::kChannelListTag)
          ->getChildByTag(ChatPanelBase::kChannelButtonTagBase + ListenChatData::kHornChannel);
  ASSERT_NE(hornChannel, nullptr);
  tap(socialRoadCentre(hornChannel));
  ASSERT_TRUE(pumpUntil(
      [strip] { return strip->chatLayer()->getChildByTag(ChatPanelBase::kChannelListTag) == nullptr; }));
  const std::int64_t hornsHeld = storedItems(characterId, standin::kHornItemId);
  ASSERT_GT(hornsHeld, 0);
  ASSERT_EQ(GameConfigure::shared().getPlayerItemCountByIid(static_cast<std::int32_t>(standin::kHornItemId)),
            hornsHeld);
  VxNode* send = strip->chatLayer()->getChildByTag(ChatPanelBase::kSendTag);
  ASSERT_NE(send, nullptr);
  ASSERT_NE(strip->textBox(), nullptr);
  strip->textBox()->setText("喇叭传信");
  tap(socialRoadCentre(send));
  ASSERT_TRUE(pumpUntil(
      [&] { return storedItems(characterId, standin::kHornItemId) == hornsHeld - 1 && !linkBusy(); }, 30.0));
  ASSERT_TRUE(pumpUntil(
      [&] {
        return GameConfigure::shared().getPlayerItemCountByIid(
                   static_cast<std::int32_t>(standin::kHornItemId)) == hornsHeld - 1;
      },
      10.0));
  ASSERT_TRUE(pumpUntil([] { return stripShows("喇叭传信"); }, 30.0));
  advance(1.0);
  saveScreen("social-6b-horn-sent");
}

TEST_F(SocialRoadTest, ATappedPlayersRingAddsAFriendTheFriendsWindowListsAndTheRankingsPage) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("交友少侠");
  ASSERT_GT(characterId, 0);
  advance(1.5);

  constexpr std::int64_t kOther = 900201;
  RolePlayer* figure = nullptr;
  ASSERT_NO_FATAL_FAILURE(ringOnPlayerNear(kOther, "阿丙", &figure));
  saveScreen("social-7-ring");

  // Its add-friend: the stand-in keeps him on the friends list.
  RoleOption* ring = RoleOption::existing();
  VxSimpleButton* addFriend = ring->button(RoleOption::kFriendTag);
  ASSERT_NE(addFriend, nullptr);
  tap(socialRoadCentre(addFriend));
  ASSERT_TRUE(pumpUntil([this] { return !socialRoadRequests("socialAddFriend").empty() && !linkBusy(); }));
  EXPECT_EQ(socialRoadRequests("socialAddFriend").front().data, (object{{"pid", kOther}}));
  const standin::Reply friends =
      servers_.social().socialGetInfo(clientConnection(), object{{"t", 1}, {"page", 1}});
  ASSERT_EQ(friends.status, 1);
  const auto& listed = friends.data.as_object().at("rl").as_array();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].at("id"), kOther);

  // The friends window lists him. (A new character has not unlocked the
  // main menu's friends button yet: the window opens as that button opens it.)
  ASSERT_EQ(gameui::Window::shared()->showWindow(SocialityPanel::kWindowType), 1);
  ASSERT_TRUE(pumpUntil([] { return socialRoadWindow(SocialityPanel::kWindowType) != nullptr; }));
  SocialityPanel* panel = SocialityPanel::shared();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(pumpUntil([panel] {
    return panel->manager() && panel->manager()->friendCanvas() &&
           panel->manager()->friendCanvas()->rowOf(static_cast<std::int32_t>(kOther)) != nullptr &&
           !linkBusy();
  }));
  advance(1.0);
  saveScreen("social-8-friends");
  gameui::Window::existing()->removeAllWindows();
  advance(0.5);

  // The rankings: the first page, which is the level ranking's under its
  // highlighted tab; then the fighting power's, and the level's again.
  ASSERT_EQ(gameui::Window::shared()->showWindow(RankPanel::kWindowType), 1);
  auto* rankings = dynamic_cast<RankPanel*>(socialRoadWindow(RankPanel::kWindowType));
  ASSERT_NE(rankings, nullptr);
  ASSERT_TRUE(pumpUntil([rankings] { return !rankings->isSend() && !rankings->rankItems().empty(); }));
  ASSERT_NE(rankings->tab(RankPanel::kLevelRank), nullptr);
  ASSERT_NE(rankings->tab(RankPanel::kFightRank), nullptr);
  EXPECT_TRUE(rankings->tab(RankPanel::kLevelRank)->isSelected());
  advance(1.0);  // the window has grown to its size: the tabs take taps
  tap(socialRoadCentre(rankings->tab(RankPanel::kFightRank)));
  ASSERT_TRUE(pumpUntil([this, rankings] {
    for (const standin::Request& r : socialRoadRequests("rankEnter")) {
      if (r.data == object{{"t", RankPanel::kFightRank}, {"p", 1}}) return !rankings->isSend();
    }
    return false;
  }));
  EXPECT_TRUE(rankings->tab(RankPanel::kFightRank)->isSelected());
  advance(0.5);
  tap(socialRoadCentre(rankings->tab(RankPanel::kLevelRank)));
  ASSERT_TRUE(pumpUntil([this] {
    for (const standin::Request& r : socialRoadRequests("rankEnter")) {
      if (r.data == object{{"t", RankPanel::kLevelRank}, {"p", 1}}) return true;
    }
    return false;
  }));
  ASSERT_TRUE(pumpUntil([rankings] { return !rankings->isSend() && rankings->rankItems().size() == 10; }));
  advance(1.0);
  saveScreen("social-9-rankings");
}

// The ring's duel: the stand-in's "socialFight" on the player, a battle of
// kind 5 played to its result, and the map back.
TEST_F(SocialRoadTest, TheRingsDuelFightsTheTappedPlayerAndTheMapComesBack) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  ASSERT_GT(createAndEnter("比武少侠"), 0);
  advance(1.5);
  FightPlayer::setSpeedFactor(2.0f);
  constexpr std::int64_t kRival = 900301;
  RolePlayer* figure = nullptr;
  ASSERT_NO_FATAL_FAILURE(ringOnPlayerNear(kRival, "阿丁", &figure));
  VxSimpleButton* duel = RoleOption::existing()->button(RoleOption::kDuelTag);
  ASSERT_NE(duel, nullptr);
  tap(socialRoadCentre(duel));
  ASSERT_TRUE(pumpUntil([] { return FightManager::isFighting() != nullptr; }));
  EXPECT_EQ(FightManager::getFightType(), FightTypePlayerBySociality);
  ASSERT_TRUE(pumpUntil([this] { return !socialRoadRequests("socialFight").empty(); }));
  const std::vector<standin::Request> asked = socialRoadRequests("socialFight");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].data, (object{{"pid", kRival}}));
  ASSERT_TRUE(pumpUntil([] {
    FightPlayer* player = FightPlayer::shared();
    return player && player->getChildByTag(FightPlayer::kResultMenuTag) != nullptr;
  }));
  advance(0.5);
  saveScreen("social-10-duel-result");
  FightPlayer::shared()->doBack();
  ASSERT_TRUE(pumpUntil([this] { return FightManager::isFighting() == nullptr && mapShown(1); }));
}

}  // namespace
