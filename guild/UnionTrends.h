#pragma once
// The trends page of the guild window (its trends tab): the guild's log
// ("allyLog", one row per event: the member's name, a text for the event, how
// long ago it happened) under two check boxes that filter the rows,
// personnel (joining, leaving, duties, expulsions; row tag 1) and
// contributions (tag 2). The tab bar makes a new page each time the tab is
// chosen; the page asks for the log once, when it is made, and drops the
// request when it leaves the scene. A failed log leaves the filter line
// alone.
//
// Event texts by "t": 1 "union_tab_enter_union" and 2
// "union_tab_exit_union" (formats given no argument), 3
// "union_tab_proffer_value" with "v1" (a contribution), 6 "union_tab_duty" with
// "n2" and the name of duty "v1", 7 "union_tab_kick" with "n2"; any other
// type an empty text. Formats are applied safely: a conversion without its
// argument shows a placeholder, never reads what is not there.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenuItem.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"
#include "ui/VxPanel.h"

// One row of the trends page.
class UnionTrendsItem : public VxSprite {
 public:
  static constexpr _vxColor3B kMainUseColor{4, 174, 237};
  static constexpr _vxColor3B kNormalColor{236, 226, 210};
  static constexpr const char* kBackground = "images/ui/panel/p14.png";

  static Ref<UnionTrendsItem> node() { return makeNode<UnionTrendsItem>(); }
  // A row of the name, event text and the age of server time `time`.
  static Ref<UnionTrendsItem> itemWithName(const std::string& name, const std::string& trends,
                                           std::int64_t time);
  virtual bool initWithName(const std::string& name, const std::string& trends, std::int64_t time);

  VxLabelTTF* nameLabel() const { return nameLabel_.get(); }
  VxLabelTTF* trendsLabel() const { return trendsLabel_.get(); }
  VxLabelTTF* timeLabel() const { return timeLabel_.get(); }

  // Narrows a name or an event text that would meet the next cell, at the
  // size its letters show at in the scene (a phone raises small letters
  // there).
  void onEnter() override;

 private:
  void fitCells();
  Ref<VxLabelTTF> nameLabel_, trendsLabel_, timeLabel_;
};

class UnionTrends : public VxLayerColor {
 public:
  // Row tags.
  static constexpr int kPersonnelTag = 1;
  static constexpr int kContribTag = 2;
  static constexpr const char* kToggleImage = "images/ui/button/bt_toggle01.png";
  static constexpr const char* kTickImage = "images/ui/button/bt_toggle02.png";

  static Ref<UnionTrends> node() { return makeNode<UnionTrends>(); }
  // The page of a guild, its log asked for (the tab bar's maker).
  static Ref<UnionTrends> pageWithUnionId(std::int32_t unionId);
  ~UnionTrends() override;

  // Builds the page (filter line) and asks for the log.
  virtual bool initWithUnionId(std::int32_t unionId);
  // Drops the log request.
  void onExit() override;

  // The "allyLog" reply: the rows and counts.
  void didAllyLog(const platform::Value& reply, const platform::Value& arg);
  // A check box: flips its filter and lays the rows out again.
  void selectType(platform::Object* sender);
  // Shows the rows of the chosen filters from the top, in log order.
  void setTrendsPositionWithPersonnel(bool personnel, bool contrib);

  // The text and row tag of a log entry.
  struct EventText {
    std::string text;
    int tag = kPersonnelTag;
  };
  static EventText eventText(const platform::Value& entry);

  // ---- State, for the window and tests.
  std::int32_t unionId() const { return unionId_; }
  int personnelCount() const { return personnelCount_; }
  int contribCount() const { return contribCount_; }
  bool isSelectedPersonnel() const { return isSelectedPersonnel_; }
  bool isSelectedContrib() const { return isSelectedContrib_; }
  VxSprite* personnelSelectedDone() const { return personnelSelectedDone_.get(); }
  VxSprite* contribSelectedDone() const { return contribSelectedDone_.get(); }
  VxMenuItem* personnelBox() const { return personnelBox_.get(); }
  VxMenuItem* contribBox() const { return contribBox_.get(); }
  VxNode* listLayer() const { return listLayer_.get(); }
  VxPanel* trendsPanel() const { return trendsPanel_.get(); }
  void setTrendsPanel(const Ref<VxPanel>& panel) { trendsPanel_ = panel; }
  const std::vector<Ref<UnionTrendsItem>>& trendsArray() const { return trendsArray_; }
  void setTrendsArray(std::vector<Ref<UnionTrendsItem>> rows) { trendsArray_ = std::move(rows); }

  // Sizes of this device: the page, the list view, the row pitch.
  static CGSize pageSize();
  static CGSize viewSize();
  static float rowPitch();

 private:
  std::int32_t unionId_ = 0;
  int personnelCount_ = 0;
  int contribCount_ = 0;
  bool isSelectedPersonnel_ = false;
  bool isSelectedContrib_ = false;
  Ref<VxLayerColor> listLayer_;
  Ref<VxSprite> personnelSelectedDone_, contribSelectedDone_;
  Ref<VxMenuItem> personnelBox_, contribBox_;
  Ref<VxPanel> trendsPanel_;
  std::vector<Ref<UnionTrendsItem>> trendsArray_;
};
