/*
 * Checks how notifications are delivered by name: addPost ties a target and its selector to one
 * name, post calls the observers of that name with an optional value, and removePostTarget drops a
 * target from the names it observed.
 */
#include <gtest/gtest.h>

#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "tests/net/GameLinkTestSupport.h"

namespace gamelinktest {
namespace {

TEST_F(GameLinkTest, PostReachesObserversWithItsObjectOrNone) {
  GameConnection::addPost(kConnPost_login, recorder.get(), VX_SEL(Recorder::onNote));
  GameConnection::addPost(kConnPost_enter, recorder.get(), VX_SEL(Recorder::onNote));
  GameConnection::post(kConnPost_login);
  GameConnection::post(kConnPost_enter, json(R"({"id":3})"));
  GameConnection::post(kConnPost_start, Value(7));  // not observed
  ASSERT_EQ(recorder->notes.size(), 2u);
  EXPECT_EQ(recorder->notes[0].name, "ConnPost_login");
  EXPECT_FALSE(recorder->notes[0].hasValue());
  EXPECT_FALSE(recorder->notes[0].hasObject());
  EXPECT_EQ(recorder->notes[1].name, "ConnPost_enter");
  EXPECT_EQ(recorder->notes[1].value, json(R"({"id":3})"));
}

TEST_F(GameLinkTest, RemovedTargetReceivesNoneOfItsNames) {
  auto other = make<Recorder>();
  // Two targets share both names, so the removal has to cut across names yet spare the other
  // target: of two posts, recorder gets 0 and other gets 2.
  for (auto name : {kConnPost_login, kConnPost_disconnect}) {
    GameConnection::addPost(name, recorder.get(), VX_SEL(Recorder::onNote));
    GameConnection::addPost(name, other.get(), VX_SEL(Recorder::onNote));
  }
  GameConnection::removePostTarget(recorder.get());
  GameConnection::post(kConnPost_login);
  GameConnection::post(kConnPost_disconnect);
  EXPECT_TRUE(recorder->notes.empty());
  EXPECT_EQ(other->notes.size(), 2u);
  // other is local to this test, so its registrations end before it goes out of scope.
  GameConnection::removePostTarget(other.get());
}

}  // namespace
}  // namespace gamelinktest
