#pragma once
// The guild boss time setting: a panel over the guild window (its child at
// z 10000, at the window's centre) where a member picks the weekday and one
// of six start times of the guild boss. It asks "allyGetBossTime" as it
// opens, shows the current choice (the reply's "t", day-HH-MM with day 1
// Monday to 7 Sunday), hides the leading days the reply's "w" says are gone
// while the event has not yet run this week ("isfight" 0) and moves the days
// left up to fill the grid from its first cell, and sends the choice with
// "allySetBossTime" "t:<day>-HH-MM". The list of times marks the chosen one.
//
// OK sends only once both a day and a time are chosen (from the reply or by
// the member), and not while a setting waits for its reply; otherwise it
// does nothing, so a half choice never reaches the server. The panel stays
// open after either reply.
//
// The class knows its one open panel weakly: show replaces it, hide removes
// it, and a panel that leaves with the guild window is forgotten. The panel
// swallows every touch (priority -150); its buttons take theirs first (-300).
//
// Main thread only.

#include <cstdint>
#include <string>

#include "engine/input/VxLayer.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"
#include "ui/VxSimpleButton.h"

class UnionBossSetting : public VxLayer {
 public:
  static constexpr int kZ = 10000;
  static constexpr std::int32_t kTouchPriority = -150;
  static constexpr std::int32_t kButtonPriority = -300;
  // Children of the background.
  static constexpr int kFirstDayTag = 1000;   // Monday; Sunday is 1006
  static constexpr int kOpenTextTag = 12346;  // "union_boss_set_open" / "union_boss_next_set_open"
  static constexpr int kTimeListTag = 12341;
  // The box of the chosen day and time, and their two texts.
  static constexpr int kTimeBoxTag = 12347;
  static constexpr int kChosenDayTag = 12348;
  static constexpr int kChosenTimeTag = 12349;
  // The once-a-week note under the box.
  static constexpr int kChangeTextTag = 12350;
  // Child of a weekday button: its day text.
  static constexpr int kDayLabelTag = 10;
  // Children of the time list: one button per start time.
  static constexpr int kFirstTimeTag = 2000;
  // Children of the time list: the band behind each time.
  static constexpr int kFirstTimeBandTag = 2100;
  static constexpr int kDaysPerRow = 4;
  static constexpr int kDays = 7;
  static constexpr int kTimes = 6;

  static constexpr const char* kBackground = "images/ui/panel/p3.png";
  static constexpr const char* kFrame = "images/ui/union/bounds.png";
  static constexpr const char* kTitle = "images/ui/union/unionbw-title.png";
  static constexpr const char* kIcon = "images/ui/union/monster_icon_1006.png";
  static constexpr const char* kDayNormal = "images/ui/union/union-noselect.png";
  static constexpr const char* kDaySelected = "images/ui/union/union-select.png";
  static constexpr const char* kTimeBox = "images/ui/bound.png";
  static constexpr const char* kLine = "images/ui/common/line.png";
  static constexpr const char* kClose = "images/ui/button/bt_close.png";
  static constexpr const char* kOk = "images/ui/alert/bt_ok_1.png";

  static Ref<UnionBossSetting> node() { return makeNode<UnionBossSetting>(); }

  // Closes an open panel, opens the guild window when absent and puts a new
  // panel on it. Nothing when there is no guild window to stand on.
  static void show();
  // Removes the open panel, if any.
  static void hide();
  // The open panel, or null.
  static UnionBossSetting* current();

  // The place of cell 0 to 6 of the weekday grid: four on the upper row,
  // three below.
  static CGPoint dayCell(int cell);

  // The start time of list index 0 to 5 ("12:00" ... "21:00"); empty outside.
  static std::string startTime(int index);
  // The text of day index 0 (Monday) to 6; empty outside.
  static std::string dayText(int index);

  ~UnionBossSetting() override;
  void onEnter() override;
  void onExit() override;
  void registerWithTouchDispatcher() override;
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;

  // What an "allyGetBossTime" reply sets: the chosen day index as text ("0"
  // Monday to "6", "" when the reply names none), the time ("20:30", "" when
  // none), whether the event has not yet run this week ("isfight" 0) and then
  // its "w". `ok` is false for a reply that is not a success; it sets nothing.
  struct BossTime {
    bool ok = false;
    std::string day;
    std::string time;
    bool beforeFight = false;
    std::int32_t weekday = -1;
  };
  static BossTime readBossTime(const platform::Value& reply);

  void didRecvallyGetBossTime(const platform::Value& reply, const platform::Value& arg);
  void didRecvallySetBossTime(const platform::Value& reply, const platform::Value& arg);
  void btnOk(platform::Object* sender);
  void btnCallBackClose(platform::Object* sender);
  // A weekday button pressed (or chosen by the reply).
  void weekdayBtnCallBack(platform::Object* sender);
  // Replaces `old` (a child of the background) by a red label of `text` at
  // its place; it becomes the time label when `isTime`, else the day label.
  void setWeekTimeDay(const std::string& text, VxNode* old, bool isTime);
  void openSelectTime();
  void timebtnCallBack(platform::Object* sender);

  // The chosen day index as text ("" until chosen) and time ("20:30", ""
  // until chosen).
  const std::string& wdStr() const { return wdStr_; }
  const std::string& tStr() const { return tStr_; }
  // -1 until a reply with "isfight" 0; then its "w".
  std::int32_t currenWD() const { return currenWD_; }
  VxSprite* bg() const { return bg_.get(); }
  VxNode* weekDayStr() const { return weekDayStr_.get(); }
  VxNode* timeStr() const { return timeStr_.get(); }
  VxNode* timeBtnBg() const { return timeBtnBg_.get(); }
  VxSimpleButton* dayButton(int index) const;
  VxSimpleButton* timeBoxButton() const { return timeBox_.get(); }
  VxSimpleButton* okButton() const { return ok_.get(); }
  VxSimpleButton* closeButton() const { return close_.get(); }

 private:
  void build();
  void layoutDays();
  Ref<VxNode> dayLabel(int index, const char* colour) const;
  void placeDayLabel(VxSimpleButton* button, const Ref<VxNode>& label) const;

  Ref<VxSprite> bg_;
  Ref<VxNode> weekDayStr_;
  Ref<VxNode> timeStr_;
  Ref<VxNode> timeBtnBg_;
  Ref<VxSimpleButton> timeBox_;
  Ref<VxSimpleButton> ok_;
  Ref<VxSimpleButton> close_;
  std::string wdStr_;
  std::string tStr_;
  std::int32_t currenWD_ = -1;
  bool built_ = false;
  bool isSaving_ = false;
};
