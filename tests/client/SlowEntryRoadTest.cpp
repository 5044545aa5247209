// Entering the world on a slow machine, against the stand-in servers
// in-process: the answer to "enter", or the character's record ("init") that
// the server pushes about it, takes a while of real time to come. However
// slowly it comes, the road waits for it without the virtual clock running
// on into the entry's time-out: the character reaches the town with no
// alert, and the time-out's alert is left to the roads where the server
// stays silent (EntryTimeoutTest).

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "tests/client/ClientRoadFixture.h"

namespace {

struct Slowness {
  const char* name;
  // Real time before the answer to "enter" goes out.
  std::chrono::milliseconds reply;
  // Real time after it before the record is pushed.
  std::chrono::milliseconds record;
};

void PrintTo(const Slowness& slowness, std::ostream* os) { *os << slowness.name; }

class SlowEntryRoadTest : public vxtest::ClientRoadFixture, public ::testing::WithParamInterface<Slowness> {
 protected:
  void SetUp() override {
    vxtest::ClientRoadFixture::SetUp();
    if (HasFatalFailure()) return;
    for (std::string_view name : {kConnPost_start, kConnPost_init}) {
      GameConnection::addPost(name, notes_.get(), VX_SEL(vxtest::Notes::onNote));
    }
  }
  ~SlowEntryRoadTest() override {
    std::thread pusher;
    {
      std::lock_guard lock(pusherMutex_);
      pusher = std::move(pusher_);
    }
    if (pusher.joinable()) pusher.join();
  }

  // "enter" as the stand-in's world answers it, but with its record pushed
  // from another thread after the test's pause, as a server busy elsewhere
  // would.
  void slowDown() {
    const Slowness& slowness = GetParam();
    if (slowness.reply.count() > 0) servers_.game().delayAction("enter", slowness.reply);
    if (slowness.record.count() <= 0) return;
    standin::World* world = &servers_.world();
    standin::GameEndpoint* game = &servers_.game();
    servers_.game().onRequest("enter", [this, world, game, slowness](const standin::Request& r) {
      standin::Reply reply = world->enter(r.connection, r.data);
      if (reply.status != 1) return std::optional<standin::Reply>(std::move(reply));
      std::optional<boost::json::object> record = world->enteredRecord(r.connection);
      std::lock_guard lock(pusherMutex_);
      if (record && !pusher_.joinable()) {
        pusher_ = std::thread([game, connection = r.connection, record = std::move(*record), slowness] {
          std::this_thread::sleep_for(slowness.reply + slowness.record);
          game->pushTo(connection, "init", record);
        });
      }
      return std::optional<standin::Reply>(std::move(reply));
    });
  }

  // Pushes the record; joined before the servers go. Started on the
  // stand-in's thread.
  std::mutex pusherMutex_;
  std::thread pusher_;
};

TEST_P(SlowEntryRoadTest, TheCharacterReachesTheTownWhateverTheWait) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  slowDown();
  const std::int32_t playerId = createAndEnter("慢条斯理");
  EXPECT_GT(playerId, 0);
  EXPECT_TRUE(mapShown(1)) << roadState();
  EXPECT_TRUE(onScene<gameui::MessageAlert>().empty()) << roadState();
  // The virtual clock stood while the server was owed its answer and the
  // record: from the start of the entry to the record, no more than the
  // turns of the run loop between them.
  const vxtest::Notes::Note* start = notes_->last(kConnPost_start);
  const vxtest::Notes::Note* record = notes_->last(kConnPost_init);
  ASSERT_NE(start, nullptr);
  ASSERT_NE(record, nullptr);
  EXPECT_LT(record->at - start->at, 1.0) << "virtual seconds passed waiting for the server";
}

INSTANTIATE_TEST_SUITE_P(
    Slownesses, SlowEntryRoadTest,
    ::testing::Values(Slowness{"SlowReply", std::chrono::milliseconds(1500), std::chrono::milliseconds(0)},
                      Slowness{"SlowRecord", std::chrono::milliseconds(0), std::chrono::milliseconds(1500)}),
    [](const ::testing::TestParamInfo<Slowness>& param) { return std::string(param.param.name); });

}  // namespace
