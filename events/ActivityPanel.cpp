/*
 * Runs the activity window: a column of tabs and one content area that follows the selected tab.
 * onEnter registers for touches and builds the frames and the tab group, whose selection arrives
 * at doSelectMenu. That takes the old content off, then gets the new one from the makers in
 * contents() and puts it under kContentTag. Achievement views and banners are also held in
 * activityArray_, so they outlive their removal and return when their tab is chosen again. onExit
 * undoes the registration and empties that store.
 */
#include "events/ActivityPanel.h"

#include <utility>

#include "engine/actions/VxMoveTo.h"
#include "engine/core/VxTouchDispatcher.h"
#include "events/GameActivity.h"
#include "ui/GameHooks.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/Intro.h"

namespace {

// A plain pointer that owns nothing. It is set on entering a scene and must be cleared on leaving
// and on destruction, or shared() would hand out a dead window.
ActivityPanel*& shownPanel() {
  static ActivityPanel* panel = nullptr;
  return panel;
}

struct FixedTab {
  std::int64_t id;
  const char* nameKey;
};
// The order here is the order of the tabs in the column, since tabRecords walks the table from the
// top. The names are keys, put into the player's language only when the records are made.
constexpr FixedTab kFixedTabs[] = {
    {ActivityPanel::kLuckDrawTab, "activity_perday_login"},
    {ActivityPanel::kSignInTab, "activity_perday_check"},
    {ActivityPanel::kDailyAchievementsTab, "activity_time_consummation"},
    {ActivityPanel::kLastingAchievementsTab, "activity_forever_consummation"},
};

Ref<gameui::Frame> areaFrame(const CGRect& area) {
  Ref<gameui::Frame> frame =
      gameui::Frame::layerWithColor(ActivityPanel::kAreaColor, area.size.width, area.size.height);
  if (!frame) return nullptr;
  frame->setBoundColor(ActivityPanel::kAreaBorder);
  frame->setPosition(area.origin);
  return frame;
}

}  // namespace

ActivityPanel::~ActivityPanel() {
  // Compared first, because a newer window may have registered itself before this one is
  // destroyed, and its entry must stay.
  if (shownPanel() == this) shownPanel() = nullptr;
}

ActivityPanel* ActivityPanel::shared() { return shownPanel(); }

// One set of makers serves every window. It is returned by reference, so what an installer fills
// in here is what doSelectMenu later calls.
ActivityContents& ActivityPanel::contents() {
  static ActivityContents makers;
  return makers;
}

void ActivityPanel::showOnLuckDraw() {
  gameui::Window* host = gameui::Window::shared();
  if (!host) return;
  if (host->isHasWindow()) {
    Intro::stopAll();
    host->removeAllWindows();
  }
  // The tab group is made in onEnter, so the tabs can be selected only after the window has been
  // added to the host. Until then tabsManager() is null, which the test near the end allows for.
  Ref<ActivityPanel> panel = node();
  if (!panel) return;
  panel->setWindowType(kWindowType);
  if (!host->addChild(panel, kWindowZ, kWindowType)) return;
  // Not through showWindow, whose guards do not apply here; the map still
  // stops taking touches, as under any other window.
  gameui::GameHooks& hooks = gameui::gameHooks();
  if (hooks.mapTouchEnabled()) hooks.setMapTouchEnabled(false);
  if (ActivityTabGroup* tabs = panel->tabsManager()) {
    for (const Ref<ActivityTab>& tab : tabs->menuUIData())
      tab->setIsSelected(tab->activityId() == kLuckDrawTab);
  }
}

platform::List ActivityPanel::tabRecords() {
  platform::List records;
  for (const FixedTab& tab : kFixedTabs) {
    records.push_back(
        platform::Dict{{"id", tab.id}, {"name", gameui::localizedText(tab.nameKey)}, {"info", ""}});
  }
  for (const platform::Value& record : GameActivity::shared()->getActivityByType(GameActivity::kTabType)) {
    records.push_back(record);
  }
  return records;
}

CGRect ActivityPanel::tabArea() {
  // On both devices 7 points separate the tabs from the content: 26 + 235 = 261 against 268 on a
  // pad, 48.5 + 135 = 183.5 against 190.5 on a phone.
  return gameui::onPad() ? CGRect{{26, 19}, {235, 490}} : CGRect{{48.5f, 16.5f}, {135, 275}};
}

CGRect ActivityPanel::contentArea() {
  return gameui::onPad() ? CGRect{{268, 19}, {580, 490}} : CGRect{{190.5f, 16.5f}, {325, 275}};
}

void ActivityPanel::onEnter() {
  WindowComponent::onEnter();
  shownPanel() = this;
  // The flag stops a second registration. It is set only when a dispatcher was there, so a failed
  // attempt is made again at the next entry.
  if (!touchRegistered_) {
    if (VxTouchDispatcher* touches = gameui::touchDispatcher()) {
      touches->addTargetedDelegate(this, kTouchPriority, false);
      touchRegistered_ = true;
    }
  }
  // The frame stands centred on the tab and content areas.
  const CGRect tabs = tabArea();
  const CGRect area = contentArea();
  // The box runs from the left edge of the tabs to the right edge of the content: 268 + 580 - 26 =
  // 822 wide on a pad, 190.5 + 325 - 48.5 = 467 on a phone.
  centreFrameOn(CGRect{tabs.origin, CGSize{area.origin.x + area.size.width - tabs.origin.x,
                                           std::max(tabs.size.height, area.size.height)}});
  if (tabsManager_) return;  // built at the first entry

  const bool pad = gameui::onPad();
  tabFrame_ = areaFrame(tabs);
  if (tabFrame_) addChild(tabFrame_, kAreaZ);
  contentFrame_ = areaFrame(contentArea());
  if (contentFrame_) addChild(contentFrame_, kAreaZ);

  tabsManager_ = ActivityTabGroup::initActivityTabGroup(tabs.size.width + (pad ? 10.0f : 15.0f),
                                                        tabs.size.height - (pad ? 5.0f : 3.5f));
  if (!tabsManager_) return;
  tabsManager_->setPosition(CGPoint{tabs.origin.x + (pad ? 10.0f : 5.0f), tabs.origin.y + 3});
  addChild(tabsManager_, kTabsZ);
  // Comes last because selecting a tab calls doSelectMenu, which needs tabsManager_ to be set
  // already.
  tabsManager_->addTabs(tabRecords(), this, VX_SEL(ActivityPanel::doSelectMenu));
}

void ActivityPanel::onExit() {
  if (shownPanel() == this) shownPanel() = nullptr;
  // Drops the references held for reuse. A content still on show lives on as a child of the
  // window.
  activityArray_.clear();
  if (touchRegistered_) {
    if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
    touchRegistered_ = false;
  }
  WindowComponent::onExit();
}

bool ActivityPanel::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) {
  VxNode* shown = content();
  if (shown && contents().hideKeyboard) {
    // Only a node found here as a banner is passed on. The luck draw and the calendar are not
    // stored in this list, and the achievement view is marked as such, so neither reaches a
    // function meant for banners.
    for (const Kept& kept : activityArray_) {
      if (kept.node.get() == shown && !kept.achievements) contents().hideKeyboard(*shown);
    }
  }
  return true;
}

VxNode* ActivityPanel::content() const { return getChildByTag(kContentTag); }

void ActivityPanel::doSelectMenu(std::int64_t tabId) {
  if (tabId == selectRecord_) return;
  // Recorded before focusTab, whose call back into this method would otherwise not be stopped by
  // the test above. It stays recorded even if no content can be made.
  selectRecord_ = tabId;
  // The highlighted tab is the page shown, however the page was chosen (its
  // call comes back here and stops above).
  if (tabsManager_) tabsManager_->focusTab(tabId);
  // A kept view or banner survives this through its reference in activityArray_ and ends up
  // without a parent, which showContent requires.
  removeChildByTag(kContentTag, true);
  const ActivityContents& makers = contents();
  const CGPoint origin = contentArea().origin;
  switch (tabId) {
    case kSignInTab:
      if (makers.signIn) showContent(makers.signIn(), origin, kLayerZ);
      return;
    case kLuckDrawTab:
      if (makers.luckDraw) showContent(makers.luckDraw(), origin, kLayerZ);
      return;
    case kDailyAchievementsTab:
      showAchievements(kDailyList);
      return;
    case kLastingAchievementsTab:
      showAchievements(kLastingList);
      return;
    default:
      showBanner(tabId);
      return;
  }
}

void ActivityPanel::showContent(const Ref<VxNode>& node, CGPoint at, int z) {
  // A node can have only one parent, so one that is still attached somewhere is left where it is.
  if (!node || node->parent()) return;
  node->setPosition(at);
  addChild(node, z, kContentTag);
}

void ActivityPanel::showAchievements(int listType) {
  const ActivityContents& makers = contents();
  Ref<VxNode> view;
  for (const Kept& kept : activityArray_) {
    if (kept.achievements) {
      view = kept.node;
      break;
    }
  }
  if (!view) {
    if (!makers.achievements) return;
    view = makers.achievements(contentArea().size);
    if (!view) return;
    activityArray_.push_back(Kept{view, true, 0});
  }
  // Set at every showing, not just when the view is made, because both achievement tabs share the
  // view and it may still be on the other list.
  if (makers.setAchievementType) makers.setAchievementType(*view, listType);
  showContent(view, contentArea().origin, kViewZ);
}

void ActivityPanel::showBanner(std::int64_t activityId) {
  const platform::Value record = GameActivity::shared()->getActivity(GameActivity::kTabType, activityId);
  if (record.is_null()) return;
  const std::int64_t id = platform::int64Value(platform::get(record, "id"));
  Ref<VxNode> banner;
  for (const Kept& kept : activityArray_) {
    // The achievement view is stored with activity id 0, so its flag is tested too; otherwise an
    // activity with id 0 would get that view as its banner.
    if (!kept.achievements && kept.activityId == id) {
      banner = kept.node;
      break;
    }
  }
  if (!banner) {
    const ActivityContents& makers = contents();
    if (!makers.banner) return;
    banner = makers.banner(record, *this);
    if (!banner) return;
    if (!gameui::onPad()) banner->setScale(kPhoneBannerScale);
    activityArray_.push_back(Kept{banner, false, id});
  }
  const CGRect area = contentArea();
  // Banners are placed by the middle of the area, (558, 264) on a pad and (353, 154) on a phone,
  // while the other contents start at its lower-left corner.
  showContent(banner, CGPoint{area.origin.x + area.size.width / 2, area.origin.y + area.size.height / 2},
              kViewZ);
}

void ActivityPanel::moveTop(bool up) {
  const CGPoint at = position();
  // The goal is worked out from the position at the call: up from y = 100 ends at 150, and a move
  // down started after that one has finished returns to 100.
  runAction(VxMoveTo::actionWithDuration(kMoveSeconds,
                                         CGPoint{at.x, at.y + (up ? kMoveDistance : -kMoveDistance)}));
}
