// The chat history kept from "ConnPost_ChatPush": entries go to the history
// of their channel (the system channel 6 among them, as the alert queue
// posts it, the channel as text); entries of fewer than two elements, entries
// that are no list and payloads that are no list are skipped.

#include "social/ListenChatData.h"

#include <gtest/gtest.h>

#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "tests/net/GameLinkTestSupport.h"

namespace {

using Line = ListenChatData::Line;
using Lines = std::vector<Line>;

class ChatHistoryTest : public ::testing::Test {
 protected:
  void TearDown() override { ListenChatData::stopAll(); }
  static void push(std::string_view json) {
    GameConnection::post(kConnPost_ChatPush, gamelinktest::json(json));
  }
};

TEST_F(ChatHistoryTest, EntriesGoToTheirChannelAndShortOnesAreSkipped) {
  ListenChatData* chat = ListenChatData::shared();
  push(R"([["6", "获得 金币 x5"], [1, "hello", "Bob"], [2], [], "text", {"a": 1}, [1, "again"]])");
  push(R"([["6", "消耗 木材 x1", ""], [6.0, 42]])");

  EXPECT_EQ(chat->history(ListenChatData::kSystemChannel),
            (Lines{{"获得 金币 x5", ""}, {"消耗 木材 x1", ""}, {"42", ""}}));
  EXPECT_EQ(chat->history(1), (Lines{{"hello", "Bob"}, {"again", ""}}));
  EXPECT_TRUE(chat->history(2).empty());
  EXPECT_TRUE(chat->history(0).empty());
}

TEST_F(ChatHistoryTest, APayloadThatIsNoListIsRefused) {
  ListenChatData* chat = ListenChatData::shared();
  push(R"({"0": ["6", "x"]})");
  push(R"("6")");
  GameConnection::post(kConnPost_ChatPush);
  GameConnection::post(kConnPost_ChatPush, Ref<platform::Object>(make<platform::Object>()));
  EXPECT_TRUE(chat->history(6).empty());
  EXPECT_TRUE(chat->history(0).empty());
}

TEST_F(ChatHistoryTest, AStoppedListenerNoLongerHearsAndItsHistoryGoes) {
  ListenChatData::shared();
  push(R"([[1, "first"]])");
  ListenChatData::stopAll();
  push(R"([[1, "unheard"]])");
  EXPECT_TRUE(ListenChatData::shared()->history(1).empty());
}

}  // namespace
