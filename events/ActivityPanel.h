#pragma once
// The activity window (window type 27): a column of tabs on the left and the
// selected tab's content on the right, each in a dark frame. Four tabs are
// always there, in this order: the luck draw (10001), the sign-in calendar
// (10002), the daily achievements (9999) and the lasting ones (10000); the
// server's activities of type 2 (and 4) follow, each shown as its banner.
// The fixed ids are tested first, so a server activity of such an id shows
// the fixed content.
//
// The content is the window's one child tagged kContentTag. The achievement
// view (one for both achievement tabs, its list type switched) and the
// banners made during an opening are kept and shown again when their tab is
// selected again; the luck draw and the calendar are made anew each time.
// The window's own touch handler (priority -500, not swallowing) ends the
// banner's code entry at every touch start and lets the touch go on to the
// tabs and the close button.
//
// The contents come from other parts of the events folder through makers
// (contents()); a missing maker leaves the content area empty.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "events/ActivityTabGroup.h"
#include "platform/foundation/Value.h"
#include "ui/Frame.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class ActivityPanel;

// The makers of the window's contents. Each answers null when it cannot
// make its content (the area then stays empty).
struct ActivityContents {
  // A new luck-draw layer (tab 10001) and sign-in calendar (tab 10002),
  // placed by their lower-left corner.
  std::function<Ref<VxNode>()> luckDraw;
  std::function<Ref<VxNode>()> signIn;
  // The achievement view of the content area's size, and the list it shows
  // (1 the daily achievements, 2 the lasting ones).
  std::function<Ref<VxNode>(CGSize size)> achievements;
  std::function<void(VxNode& view, int listType)> setAchievementType;
  // The banner of an activity record, centred where it is placed; a command
  // that ends the window calls `panel.closeWindow()`.
  std::function<Ref<VxNode>(const platform::Value& record, ActivityPanel& panel)> banner;
  // Ends the banner's code entry (its keyboard goes).
  std::function<void(VxNode& banner)> hideKeyboard;
};

class ActivityPanel : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 27;
  static constexpr int kWindowZ = 10;
  static constexpr int kContentTag = 7865;
  static constexpr std::int32_t kTouchPriority = -500;

  static constexpr std::int64_t kLuckDrawTab = 10001;
  static constexpr std::int64_t kSignInTab = 10002;
  static constexpr std::int64_t kDailyAchievementsTab = 9999;
  static constexpr std::int64_t kLastingAchievementsTab = 10000;
  static constexpr std::int64_t kNoTab = -1;
  static constexpr int kDailyList = 1;
  static constexpr int kLastingList = 2;

  static constexpr int kAreaZ = 0;
  static constexpr int kLayerZ = 1;
  static constexpr int kViewZ = 10;
  static constexpr int kTabsZ = 40;
  static constexpr float kPhoneBannerScale = 1.1f;
  static constexpr float kMoveDistance = 50;
  static constexpr float kMoveSeconds = 0.15f;
  static constexpr _vxColor4B kAreaColor{0, 0, 0, 180};
  static constexpr _vxColor4B kAreaBorder{83, 57, 32, 255};

  static Ref<ActivityPanel> node() { return makeNode<ActivityPanel>(); }
  ~ActivityPanel() override;

  // The window on screen, or null.
  static ActivityPanel* shared();
  // The makers of the contents; the events' installer fills them.
  static ActivityContents& contents();

  // The luck check found draws left: closes any open window (the tutorial
  // stops first) and adds a new window to the window host directly (z 10,
  // tag 27, none of showWindow's guards), on the luck-draw tab.
  static void showOnLuckDraw();

  // The tab records: the four fixed tabs ("id", localised "name", empty
  // "info"), then the server's records of type 2 and 4 in server order.
  static platform::List tabRecords();
  // The tab and content areas (window points, lower-left origin) on this
  // device.
  static CGRect tabArea();
  static CGRect contentArea();

  void onEnter() override;
  void onExit() override;
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;

  // Shows the tab's content; nothing when it is the tab shown already.
  void doSelectMenu(std::int64_t tabId);
  // Slides the window 50 points up (YES) or down (NO) from where it stands,
  // in 0.15 s: while a reward code is typed.
  void moveTop(bool up);

  ActivityTabGroup* tabsManager() const { return tabsManager_.get(); }
  std::int64_t selectRecord() const { return selectRecord_; }
  // The content shown (the child tagged kContentTag), or null.
  VxNode* content() const;
  // The contents made during this opening, kept for reuse.
  std::size_t keptContents() const { return activityArray_.size(); }

 private:
  // A content kept for reuse: the achievement view, or the banner of an
  // activity id.
  struct Kept {
    Ref<VxNode> node;
    bool achievements = false;
    std::int64_t activityId = 0;
  };
  void showContent(const Ref<VxNode>& node, CGPoint at, int z);
  void showAchievements(int listType);
  void showBanner(std::int64_t activityId);

  Ref<gameui::Frame> tabFrame_;
  Ref<gameui::Frame> contentFrame_;
  Ref<ActivityTabGroup> tabsManager_;
  std::vector<Kept> activityArray_;
  std::int64_t selectRecord_ = kNoTab;
  bool touchRegistered_ = false;
};
