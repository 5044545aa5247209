// Entering the world when the server goes quiet, against the stand-in
// servers in-process: "enter" gets no answer, or its answer comes without
// the character's record ("init"). After the link's reply time-out, on the
// virtual clock and not before, an alert over the loading screen's
// "starting" text, under the title's logo, offers to try again or to go
// back to the start screen.
// Back leads to the start screen with the link stopped; from there the next
// start meets the same silence and the same alert, whose OK, once the server
// answers again, signs in anew and enters the same character. One silence on
// the pad, the other on the tall retina phone; the alert is kept as a picture
// under <build>/test-output/client-road/.

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "net/gameLinkSettings.h"
#include "tests/client/ClientRoadFixture.h"
#include "tests/support/WorldBox.h"
#include "ui/localizedFormat.h"

namespace {

struct Silence {
  const char* name;
  // The answer to "enter" is a success (without its record) rather than none.
  bool answered;
  platform::DeviceProfile::Idiom device;
  bool tallPhone;
};

void PrintTo(const Silence& silence, std::ostream* os) { *os << silence.name; }

class EntryTimeoutTest : public vxtest::ClientRoadFixture, public ::testing::WithParamInterface<Silence> {
 protected:
  EntryTimeoutTest() {
    device_ = GetParam().device;
    tallPhone_ = GetParam().tallPhone;
  }
  void SetUp() override {
    vxtest::ClientRoadFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConnection::addPost(kConnPost_start, notes_.get(), VX_SEL(vxtest::Notes::onNote));
  }

  // "enter" reaches the stand-in, which stays silent or answers without the
  // record, and counts the requests it saw.
  void silenceEnter() {
    auto seen = enters_;
    const bool answered = GetParam().answered;
    servers_.game().onRequest("enter", [seen, answered](const standin::Request&) {
      ++*seen;
      return answered ? std::optional<standin::Reply>(standin::Reply{}) : std::nullopt;
    });
  }
  void serveWorld() { servers_.world().serveGame(servers_.game()); }

  // From the moment the client waits (its "enter" sent, or its answer come),
  // the alert comes at the time-out on the virtual clock and not before.
  gameui::MessageAlert* waitForTheAlert(int entersBefore) {
    const int enters = entersBefore + 1;
    EXPECT_TRUE(pumpUntil([&] {
      return *enters_ >= enters && (!GetParam().answered || notes_->count(kConnPost_enter) >= enters);
    }));
    const vxtest::Notes::Note* since =
        GetParam().answered ? notes_->last(kConnPost_enter) : notes_->last(kConnPost_start);
    if (!since) return nullptr;
    const double due = since->at + gameReplyTimeout();
    advance(due - now() - 0.25);
    EXPECT_TRUE(onScene<gameui::MessageAlert>().empty()) << "no alert before the time-out";
    EXPECT_TRUE(GameLoading::isShowing());
    EXPECT_FALSE(Game::checkIsInGameing());
    advance(0.5);
    std::vector<gameui::MessageAlert*> alerts = onScene<gameui::MessageAlert>();
    EXPECT_EQ(alerts.size(), 1u);
    return alerts.empty() ? nullptr : alerts[0];
  }

  void expectTheRetryAlert(gameui::MessageAlert* alert) {
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), gameui::localizedText("game_enter_timeout"));
    EXPECT_EQ(alert->type(), gameui::MessageAlert::kTypeConfirmCancel) << "OK tries again, cancel goes back";
    ASSERT_NE(GameLoading::existing(), nullptr) << "the alert stands over the loading screen";
    EXPECT_EQ(GameLoading::existing()->message(), gameui::localizedText("starting"));
    EXPECT_FALSE(mapShown(1));
  }

  std::shared_ptr<std::atomic<int>> enters_ = std::make_shared<std::atomic<int>>(0);
};

TEST_P(EntryTimeoutTest, AnEntryWithoutAnswerEndsInAnAlertWhoseButtonsGoBackOrTryAgain) {
  EXPECT_EQ(gameReplyTimeout(), 20.0) << "the bundle's setting";
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  silenceEnter();
  GameConnection::post(kConnPost_passStart);
  ASSERT_TRUE(pumpUntil([] { return GameStart::current() && GameStart::current()->layerCreate(); }));
  GameConnection::share().newPlayer("静候", 1);

  gameui::MessageAlert* alert = waitForTheAlert(0);
  ASSERT_NO_FATAL_FAILURE(expectTheRetryAlert(alert));
  // The alert hangs under the title's logo, wholly on the screen.
  const std::optional<float> logoFoot = GameLoading::logoFoot();
  ASSERT_TRUE(logoFoot.has_value()) << "the loading screen shows the title's logo";
  const CGRect box = vxtest::worldBox(alert);
  EXPECT_LE(box.origin.y + box.size.height, *logoFoot) << "the alert hides the logo";
  EXPECT_GE(box.origin.y, 0);
  EXPECT_GE(box.origin.x, 0);
  EXPECT_LE(box.origin.x + box.size.width, static_cast<float>(viewWidth_));
  saveScreen(std::string("entry-timeout-") + GetParam().name);
  // Nothing else happens while it is up.
  advance(30.0);
  EXPECT_EQ(onScene<gameui::MessageAlert>().size(), 1u);
  EXPECT_EQ(notes_->count(kConnPost_enter), GetParam().answered ? 1 : 0);

  // Back: the start screen, the link stopped.
  alert->selectN0(nullptr);
  EXPECT_TRUE(GameStart::isOpen());
  EXPECT_FALSE(Game::checkIsInGameing());
  EXPECT_EQ(GameConnection::share().actionType(), GameConnection::kStateIdle);
  EXPECT_FALSE(GameConnection::share().isConnection());

  // The next start meets the same silence: the same alert.
  GameConnection::post(kConnPost_passStart);
  alert = waitForTheAlert(1);
  ASSERT_NO_FATAL_FAILURE(expectTheRetryAlert(alert));

  // OK once the server answers again: a new sign-in enters the same character.
  const std::int32_t playerId = GameConnection::share().currentPlayerId();
  EXPECT_GT(playerId, 0);
  serveWorld();
  const int logins = notes_->count(kConnPost_login);
  alert->selectOK(nullptr);
  ASSERT_TRUE(pumpUntil([this] { return mapShown(1); })) << roadState();
  EXPECT_EQ(notes_->count(kConnPost_login), logins + 1) << "signed in anew";
  EXPECT_EQ(GameConfigure::shared().playerId(), playerId);
  EXPECT_TRUE(onScene<gameui::MessageAlert>().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Silences, EntryTimeoutTest,
    ::testing::Values(Silence{"NoAnswerToEnter", false, platform::DeviceProfile::Idiom::Pad, false},
                      Silence{"NoRecordAfterEnter", true, platform::DeviceProfile::Idiom::Phone, true}),
    [](const ::testing::TestParamInfo<Silence>& param) { return std::string(param.param.name); });

}  // namespace
