#pragma once
// The sign-in calendar, the activity window's tab 10002. A cycle has fifteen
// days: a scrolling list of days 1 to 14 and a larger cell for day 15 below
// it. Entering the scene asks "daySignDid"; a press on today's cell sends
// "daySign", whose reply rebuilds the list; the rewards come with the
// server's "update" push, shown in an alert while the calendar is on screen.
// Claiming day 15 closes the activity window and sends "daySign" with no
// reply handler: nothing waits on a window that has gone. A button opens
// the hero card of the calendar's showcase hero.

#include <cstdint>

#include "engine/input/VxLayer.h"
#include "net/gameNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"

class ActivityEDcheck : public VxLayer {
 public:
  static constexpr int kTabId = 10002;
  static constexpr int kListTag = 1111;
  static constexpr int kBigCellTag = 1112;
  static constexpr int kRoleButtonTag = 1113;
  static constexpr int kRuleButtonTag = 1114;
  static constexpr int kBackgroundTag = 1115;
  // Days in the scrolling list; the cycle's fifteenth is the larger cell.
  static constexpr std::int32_t kListDays = 14;
  static constexpr std::int32_t kListGap = 7;
  static constexpr std::int32_t kRuleType = 54;
  static constexpr std::int32_t kShowcaseRole = 20003;

  static Ref<ActivityEDcheck> node() { return makeNode<ActivityEDcheck>(); }
  ~ActivityEDcheck() override;

  // The status of list day `day` (index from 0) and of the fifteenth day, from
  // the days signed in the cycle and whether today is signed.
  static std::int32_t cellStatus(std::int32_t day, std::int32_t finish, bool signedToday);
  static std::int32_t bigCellStatus(std::int32_t finish, bool signedToday);

  void onEnter() override;
  void onExit() override;

  // The reply of "daySignDid" and "daySign": a failed one changes nothing.
  void didRequest(const platform::Value& reply, const platform::Value& arg);
  void creatCheckList(std::int32_t finish, bool signedToday);
  void cellCallBack(platform::Object* sender);
  void bigCellCallBack(platform::Object* sender);
  void showUpdatePackage(const platform::Notification& note);
  void openRoleinfo(platform::Object* sender);

 private:
  void addBigCell(std::int32_t finish, bool signedToday);

  bool built_ = false;
};
