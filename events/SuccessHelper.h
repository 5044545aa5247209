#pragma once
// The achievements' store: the data of the last successful "achiEnter"
// (daily achievements "day", lasting ones "ever", each id -> {"c" progress
// made, "n" progress needed, "s" state: 0 not reached, 1 reward to take, 2
// reward taken}, and "finish", lasting id -> the time it was finished), the
// lists and the log the views draw from it, and the rewards taken with
// "achiReward". A successful "achiEnter" replaces the data, marks the store
// ready and posts "SuccessHelper_refresh"; a failed one toasts and keeps the
// old data, not ready. A successful "achiReward" announces the gains, merges
// the reply's "d" into the player state and fetches the lists again; a
// failed one changes nothing. A reward reply whose store has gone is left
// to the link's applier of replies without a receiver.
//
// List and log lines are records, never joined into a text and split again,
// so a name or a description may hold any character.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

// One line of an achievement list.
struct SuccessLine {
  std::int64_t id = 0;
  std::int32_t kind = 0;  // SuccessHelper::kDaily or kLasting
  std::string name;
  std::string info;
  std::int64_t done = 0;
  std::int64_t needed = 0;
  std::int32_t state = 0;
  bool operator==(const SuccessLine&) const = default;
};

// One line of the achievement log.
struct SuccessLogLine {
  std::int64_t id = 0;
  std::string name;
  std::string info;
  std::string rewards;
  std::string time;
  bool operator==(const SuccessLogLine&) const = default;
};

class SuccessHelper : public platform::Object {
 public:
  static constexpr std::int32_t kDaily = 1;
  static constexpr std::int32_t kLasting = 2;
  static constexpr std::int32_t kNotReached = 0;
  static constexpr std::int32_t kRewardToTake = 1;
  static constexpr std::int32_t kRewardTaken = 2;
  static constexpr const char* kRefreshPost = "SuccessHelper_refresh";

  // The one store, made on first use.
  static SuccessHelper& shared();
  // The store when there is one.
  static SuccessHelper* existing();
  // "achiEnter" on the shared store.
  static void start();
  // Releases the store; its requests on their way lose their receiver.
  static void stopAll();

  ~SuccessHelper() override;

  void achiEnter();
  void endAchiEnter(const platform::Value& reply, const platform::Value& arg);
  // Takes the reward of achievement `id` of `kind` ("achiReward").
  void getReward(std::int64_t id, std::int32_t kind);
  void endGetSuccrss(const platform::Value& reply, const platform::Value& arg);
  // Merges the entries of a pushed "day" and "ever" into the data and posts
  // the refresh (nothing registers it: the lists change through
  // "achiEnter").
  void achiUpdate(const platform::Value& push);

  // The lines of a kind, by ascending id; ids without a static row left out.
  std::vector<SuccessLine> getSuccessesInfo(std::int32_t kind) const;
  // The finished lasting achievements by ascending id; those without a row,
  // a reward row or a readable reward list left out.
  std::vector<SuccessLogLine> getSuccessesLog() const;
  void freeData();

  bool isReady() const { return isReady_; }
  void setIsReady(bool ready) { isReady_ = ready; }
  const platform::Value& successDict() const { return successDict_; }

  // The rewards text of a reward list: "name x count" of each entry whose
  // kind and row are known, joined by "::".
  static std::string rewardsText(const platform::Value& rewards);
  // A finish time (seconds since 1970) in the local time, by a pattern of
  // yyyy, MM, dd, HH and mm (the log's is "success_helper_date").
  static std::string finishTimeText(std::int64_t seconds, const std::string& pattern);

 private:
  platform::Value successDict_;
  bool isReady_ = false;
  bool rewardPending_ = false;
};
