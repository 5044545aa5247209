// The channel account before any channel SDK is connected: signed out, so a
// sign-in with it is refused, and the link ends the attempt as it ends any
// failed sign-in.

#include <gtest/gtest.h>

#include "app/SNSHelper.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TempDir.h"
#include "tools/standin/Servers.h"

namespace {

class Notes : public platform::Object {
 public:
  std::vector<std::string> names;
  void onNote(const platform::Notification& note) { names.push_back(note.name); }
};

TEST(SNSHelper, ASignedOutAccountIsRefusedAtSignIn) {
  vxtest::ScopedHome home;
  standin::Servers servers;
  GameConnection& link = GameConnection::share();
  link.setServerInfo(platform::Value(servers.serverList()));
  link.setCurrentServerId(standin::Servers::kServerId);
  Ref<Notes> notes = make<Notes>();
  for (std::string_view name : {kConnPost_login, kConnPost_connect_timeout}) {
    GameConnection::addPost(name, notes.get(), VX_SEL(Notes::onNote));
  }

  const platform::Dict info = SNSHelper::getUserInfo();
  EXPECT_FALSE(platform::boolValue(platform::get(info, "isLogined")));
  link.loginSNSUser(info);
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !notes->names.empty(); }, 10.0));
  EXPECT_EQ(notes->names, (std::vector<std::string>{"ConnPost_connect_timeout"}));
  ASSERT_EQ(servers.login().received().size(), 1u);
  const boost::json::object sent = servers.login().received()[0].data;
  EXPECT_EQ(sent.at("t"), 0);
  EXPECT_EQ(sent.at("sid"), "");
  EXPECT_EQ(sent.at("session"), "");

  GameConnection::removePostTarget(notes.get());
  GameConnection::stopAll();
  link.setServerInfo({});
}

}  // namespace
