// The chat receiver's histories, kept from "ConnPost_ChatPush": lines go to
// the history of their channel (the system channel 6 among them, as the
// alert queue posts it, the channel as text) and to the overall history;
// entries that are no list and payloads that are no list are skipped, lines
// of fewer than two entries stay out of the channel histories. The bounds
// (19 per channel, 19 / 29 overall by device), a game start for the same or
// another player, and which lines keep their markup.

#include "social/ListenChatData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/FightManager.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "social/AlertTuba.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/AlertManager.h"
#include "world/WorldHooks.h"

namespace {

struct HistoryLine {
  std::string text;
  std::string sender;
  bool operator==(const HistoryLine&) const = default;
};
using HistoryLines = std::vector<HistoryLine>;

HistoryLines historyLines(const ChatLines& lines) {
  HistoryLines out;
  for (const ChatLinePtr& line : lines) out.push_back({line->text, line->sender});
  return out;
}

std::vector<std::string> historyTexts(const ChatLines& lines) {
  std::vector<std::string> out;
  for (const ChatLinePtr& line : lines) out.push_back(line->text);
  return out;
}

std::vector<std::string> numberedTexts(int first, int last) {
  std::vector<std::string> out;
  for (int i = first; i <= last; ++i) out.push_back(std::to_string(i));
  return out;
}

class ChatHistoryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ListenChatData::stop();
    AlertTuba::stopAll();
  }
  static void push(std::string_view json) {
    GameConnection::post(kConnPost_ChatPush, gamelinktest::json(json));
  }
  // `count` lines of one channel in one push, numbered from `first`.
  static void pushNumbered(int channel, int first, int count) {
    platform::List lines;
    for (int i = first; i < first + count; ++i)
      lines.push_back(platform::List{channel, std::to_string(i), "Bob"});
    GameConnection::post(kConnPost_ChatPush, platform::Value(lines));
  }
};

TEST_F(ChatHistoryTest, EntriesGoToTheirChannelAndShortOnesAreSkipped) {
  ListenChatData* chat = ListenChatData::share();
  push(R"([["6", "获得 金币 x5"], [1, "hello", "Bob"], [2], [], "text", {"a": 1}, [1, "again"]])");
  push(R"([["6", "消耗 木材 x1", ""], [6.0, 42]])");

  EXPECT_EQ(historyLines(chat->history(ListenChatData::kSystemChannel)),
            (HistoryLines{{"获得 金币 x5", ""}, {"消耗 木材 x1", ""}, {"42", ""}}));
  EXPECT_EQ(historyLines(chat->history(1)), (HistoryLines{{"hello", "Bob"}, {"again", ""}}));
  EXPECT_TRUE(chat->history(2).empty());
  EXPECT_TRUE(chat->history(0).empty());
  // The overall history holds every line but the entries that are no list,
  // short ones and channel 2 included.
  EXPECT_EQ(chat->chatSavingHistory().size(), 7u);
}

TEST_F(ChatHistoryTest, APayloadThatIsNoListIsRefused) {
  ListenChatData* chat = ListenChatData::share();
  push(R"({"0": ["6", "x"]})");
  push(R"("6")");
  GameConnection::post(kConnPost_ChatPush);
  GameConnection::post(kConnPost_ChatPush, Ref<platform::Object>(make<platform::Object>()));
  EXPECT_TRUE(chat->history(6).empty());
  EXPECT_TRUE(chat->history(0).empty());
  EXPECT_TRUE(chat->chatSavingHistory().empty());
}

TEST_F(ChatHistoryTest, AStoppedListenerNoLongerHearsAndItsHistoryGoes) {
  ListenChatData::share();
  push(R"([[1, "first"]])");
  ListenChatData::stop();
  push(R"([[1, "unheard"]])");
  EXPECT_TRUE(ListenChatData::share()->history(1).empty());
}

// The channel histories keep the newest 19 whether the lines come one by one
// or at once; channel 2 reaches only the overall history.
TEST_F(ChatHistoryTest, ChannelHistoriesKeepTheNewestNineteen) {
  struct Case {
    const char* name;
    int channel;
    int pushes;  // pushes of `perPush` lines each
    int perPush;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {"the 20th world line drops the first", 1, 20, 1, numberedTexts(2, 20)},
      {"25 world lines at once keep the newest 19", 1, 1, 25, numberedTexts(7, 25)},
      {"guild lines", 4, 3, 10, numberedTexts(12, 30)},
      {"horn lines", 3, 1, 19, numberedTexts(1, 19)},
      {"private lines", 5, 2, 11, numberedTexts(4, 22)},
      {"channel 2 has none", 2, 1, 5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListenChatData* chat = ListenChatData::share();
    int next = 1;
    for (int i = 0; i < c.pushes; ++i) {
      pushNumbered(c.channel, next, c.perPush);
      next += c.perPush;
    }
    EXPECT_EQ(historyTexts(chat->history(c.channel)), c.kept);
    if (c.channel == 2) {
      EXPECT_EQ(chat->chatSavingHistory().size(), 5u);
    }
    ListenChatData::stop();
  }
}

class ChatHistoryDeviceTest : public vxtest::OverlayFixture {
 protected:
  void TearDown() override {
    ListenChatData::stop();
    ListenChatData::setDeviceCheckSource(nullptr);
    FightManager::stopAll();
    AlertTuba::stopAll();
    vxtest::OverlayFixture::TearDown();
  }
};

// A horn line's text goes to the banner as plain text, in battle too; the
// line is kept either way.
TEST_F(ChatHistoryDeviceTest, HornLinesFeedTheBanner) {
  start(platform::DeviceProfile::Idiom::Pad);
  AlertTuba::stopAll();
  ListenChatData* chat = ListenChatData::share();
  GameConnection::post(kConnPost_ChatPush,
                       gamelinktest::json(R"([[3, "大家好|#ff0000#90", "阿青"], [1, "not a horn", "Bob"]])"));
  ASSERT_NE(AlertTuba::existing(), nullptr);
  const auto& texts = AlertTuba::existing()->pendingTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts.front(), "大家好ff000090");
  EXPECT_EQ(chat->history(3).size(), 1u);
}

// Only the first-generation pad keeps horn lines off the banner, and only
// while a battle runs; the line reaches the horn history in every case.
TEST_F(ChatHistoryDeviceTest, AFirstGenerationPadKeepsHornLinesOffTheBannerInBattle) {
  struct Case {
    const char* what;
    bool compatible;
    bool fighting;
    bool banner;
  };
  const Case cases[] = {
      {"another device in battle", true, true, true},
      {"another device on the map", true, false, true},
      {"the first-generation pad in battle", false, true, false},
      {"the first-generation pad on the map", false, false, true},
  };
  start(platform::DeviceProfile::Idiom::Pad);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AlertTuba::stopAll();
    ListenChatData::setDeviceCheckSource([compatible = c.compatible] { return compatible; });
    if (c.fighting) FightManager::shared();
    ASSERT_EQ(FightManager::isFighting() != nullptr, c.fighting);
    ListenChatData* chat = ListenChatData::share();
    GameConnection::post(kConnPost_ChatPush, gamelinktest::json(R"([[3, "号角", "阿青"]])"));
    const AlertTuba* banner = AlertTuba::existing();
    const bool fed = banner && !banner->pendingTexts().empty();
    EXPECT_EQ(fed, c.banner);
    EXPECT_EQ(historyTexts(chat->history(ListenChatData::kHornChannel)), std::vector<std::string>{"号角"});
    ListenChatData::stop();
    FightManager::stopAll();
  }
}

TEST_F(ChatHistoryDeviceTest, TheOverallHistoryKeepsNineteenOnThePadAndTwentyNineElsewhere) {
  using Idiom = platform::DeviceProfile::Idiom;
  for (const auto& [idiom, bound] : {std::pair{Idiom::Pad, 19}, std::pair{Idiom::Phone, 29}}) {
    start(idiom);
    ListenChatData* chat = ListenChatData::share();
    platform::List lines;
    for (int i = 1; i <= 30; ++i) lines.push_back(platform::List{i % 2 ? 1 : 6, std::to_string(i)});
    GameConnection::post(kConnPost_ChatPush, platform::Value(lines));
    EXPECT_EQ(historyTexts(chat->chatSavingHistory()), numberedTexts(31 - bound, 30));
    ListenChatData::stop();
  }
}

// The game start empties the overall history only; the channel histories
// survive a return to the start screen, but not another player's start.
TEST_F(ChatHistoryTest, AGameStartEmptiesTheOverallHistoryAndAnotherPlayerTheChannels) {
  ListenChatData* chat = ListenChatData::share();
  chat->startGame(7);
  push(R"([[1, "hello", "Bob"], ["6", "system"]])");
  chat->startGame(7);
  EXPECT_TRUE(chat->chatSavingHistory().empty());
  EXPECT_EQ(historyTexts(chat->history(1)), std::vector<std::string>{"hello"});
  EXPECT_EQ(historyTexts(chat->history(6)), std::vector<std::string>{"system"});

  push(R"([[4, "guild", "Ann"]])");
  chat->startGame(8);
  EXPECT_TRUE(chat->chatSavingHistory().empty());
  for (int channel : {1, 3, 4, 5, 6}) EXPECT_TRUE(chat->history(channel).empty()) << channel;
}

// Only the alert queue's item lines keep their markup; a server line that
// looks the same is plain text.
TEST_F(ChatHistoryDeviceTest, OnlyTheAlertQueuesItemLinesCarryTrustedMarkup) {
  start(platform::DeviceProfile::Idiom::Pad);
  ListenChatData* chat = ListenChatData::share();
  GameConnection::post(kConnPost_ChatPush,
                       gamelinktest::json(R"([["6", "获得#ede430| 银两#31B652 |x500#ede430", ""]])"));
  gameui::AlertManager::shared()->showReceiveItemWithArray(
      platform::List{platform::Dict{{"name", "银两"}, {"count", 500}, {"quality", 1}}});
  const ChatLines& system = chat->history(6);
  ASSERT_EQ(system.size(), 2u);
  EXPECT_FALSE(system[0]->trustedMarkup);
  EXPECT_TRUE(system[1]->trustedMarkup);
  gameui::AlertManager::stopAll();
}

}  // namespace
