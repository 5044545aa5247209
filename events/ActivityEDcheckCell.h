#pragma once
// One day of the sign-in calendar: the day's number, the description and
// picture of its reward (looked up through "daySignDay2Rid" and the reward
// row), and a claim button that is hidden behind a stamp once the day is
// signed, greyed when the day cannot be signed yet and live on the day that
// can. A press tells the cell's target, unless it ended a drag of the list.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/VxLayer.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/WeakRef.h"
#include "platform/foundation/Value.h"

class ActivityEDcheckCell : public VxLayer {
 public:
  // The cell's statuses.
  static constexpr std::int32_t kSigned = 0;
  static constexpr std::int32_t kCanSign = 1;
  static constexpr std::int32_t kUnavailable = 2;
  // The day index of the cycle's last, larger cell.
  static constexpr std::int32_t kLastDay = 14;

  static constexpr int kBackgroundTag = 1;
  static constexpr int kButtonTag = 2;
  static constexpr int kStampTag = 3;
  static constexpr int kPictureTag = 4;
  static constexpr int kNumberTag = 5;
  static constexpr int kDescriptionTag = 6;

  using Call = platform::Selector<platform::Object*>;

  static Ref<ActivityEDcheckCell> node() { return makeNode<ActivityEDcheckCell>(); }
  // A cell of the day index (from 0) and status, of the size below.
  static Ref<ActivityEDcheckCell> Cell(std::int32_t day, std::int32_t status);
  // 309 x 60 on a pad, half that on a phone.
  static CGSize cellSize();

  // "daySignDay2Rid": day number (from 1) -> reward id, pairs joined by "|",
  // each "day:rid"; a pair of fewer than two parts or of no whole numbers is
  // skipped.
  static std::map<std::int32_t, std::int64_t> dayRewardIds(std::string_view text);
  // The background picture of a day index.
  static std::string backgroundImage(std::int32_t day);

  // What a reward array leaves as the cell's picture, walking its entries in
  // order: "i", "e" and "f" set an icon (an item id below 1 an empty one),
  // "c" of ids 1-100 and "r" of ids 1-25000 a picture, a "c" or "r" outside
  // those ranges clears it; other kinds leave it as it was.
  struct RewardPicture {
    char kind = 0;
    std::int32_t id = 0;
    std::int32_t quality = 0;  // a fate's
    friend bool operator==(const RewardPicture&, const RewardPicture&) = default;
  };
  static std::optional<RewardPicture> rewardPicture(const platform::Value& rewards);
  // The node of such a picture: a hero's own picture when its file loads,
  // else the plain reward picture.
  static Ref<VxNode> rewardNode(const RewardPicture& picture);

  std::int32_t day() const { return day_; }
  void setDay(std::int32_t day) { day_ = day; }
  std::int32_t status() const { return status_; }
  void setStatus(std::int32_t status) { status_ = status; }
  // The target is not held: the calendar owns its cells.
  void setTarget(platform::Object* target, Call selector);

  // Builds the cell's parts the first time it enters a scene.
  void onEnter() override;

  void CallBackEDcheckCell(platform::Object* sender);
  // The first enclosing scroll panel's word on the last touch; true when
  // the cell is in none.
  bool checkTouchValid() const;

 private:
  void build();

  std::int32_t day_ = 0;
  std::int32_t status_ = kUnavailable;
  platform::WeakRef<platform::Object> target_;
  Call selector_;
  bool built_ = false;
};
