#pragma once
// The upgrade tips: counts, in the background, the player's weapons that can
// be upgraded, the formations that can be upgraded or activated and the
// heroes that can be recruited, and announces the three counts with
// "Post_GameTipsHelper_message" ({"arm_count", "pos_count", "role_count"}).
// The first check runs 3 s after start, then one 1 s after each bag update.
//
// Each check counts from a snapshot of the player taken on the main thread
// into counts of its own, on one serial queue, so that checks run one after
// another in the order they were asked for and never share their counts.

#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "data/GameDB.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"

class GameTipsHelper : public platform::Object {
 public:
  static constexpr std::string_view kMessage = "Post_GameTipsHelper_message";
  static constexpr double kFirstCheckDelay = 3.0;
  static constexpr double kUpdateCheckDelay = 1.0;

  // What a check reads, copied on the main thread.
  struct Snapshot {
    std::int32_t level = 0;  // "level"
    std::int32_t train = 0;  // "train"
    struct Hero {
      std::int64_t roleId = 0;    // "rid"
      std::int64_t armLevel = 0;  // "armLevel"
    };
    struct Formation {
      std::int64_t id = 0;     // "posId"
      std::int64_t level = 0;  // "level"
    };
    std::vector<Hero> heroes;
    std::vector<Formation> formations;
    std::vector<std::uint32_t> completedQuests;
    Ref<GameDB> db;  // the static tables, read-only
  };
  struct Counts {
    std::int32_t arm = 0;
    std::int32_t pos = 0;
    std::int32_t role = 0;
  };

  // Makes the checker when there is none; a second call does nothing.
  static void start();
  // Lets the checker go: it stops observing bag updates and its scheduled
  // checks are cancelled (a count already on its queue still posts).
  static void stopAll();
  static GameTipsHelper* existing();

  GameTipsHelper();
  ~GameTipsHelper() override;

  // Counts 0, bag updates observed, the first check scheduled.
  bool init();
  // A bag update: one check 1 s later.
  void didUpdate(const platform::Notification& note);
  // Takes the snapshot and queues the count.
  void startCheck();
  // On the main thread: the check's counts become the checker's and are posted.
  void didCheckOver(const Counts& counts);

  static Snapshot takeSnapshot();
  // The count, on any thread.
  static Counts count(const Snapshot& snapshot);
  // Whether the formation row at `level` exists, `userLevel` reaches its
  // "lockLevel" and its "lockTask" is complete (quest 0 is).
  static bool checkPosition(const Snapshot& snapshot, std::int32_t positionId, std::int32_t level,
                            std::int32_t userLevel);

  std::int32_t totalCanUpArm() const { return totalCanUpArm_; }
  std::int32_t totalCanUpPos() const { return totalCanUpPos_; }
  std::int32_t totalCanAddRole() const { return totalCanAddRole_; }
  // Checks asked for and not yet over (tests wait for 0).
  std::int32_t pendingChecks() const { return pending_; }

 private:
  void scheduleCheck(double delay);
  void cancelChecks();

  std::int32_t totalCanUpArm_ = 0;
  std::int32_t totalCanUpPos_ = 0;
  std::int32_t totalCanAddRole_ = 0;
  std::int32_t pending_ = 0;
  Ref<platform::DispatchQueue> queue_;
  std::vector<platform::RunLoop::TimerId> scheduled_;
};
