#pragma once
// The daily activities window (window type 19): four tabs (challenges, guild,
// fixed times, free) down the left, and on the right the rows of the
// selected tab's static "daily_<tab>" group, sorted by kind, each a
// DailyItem. On opening it asks "actiInfo" "allyOnly::0" once; the first
// good answer is stored (the rows read their statuses from it) and shows the
// selected tab. A tab is built when first shown and kept, with the statuses
// of that moment, until the window closes; switching only changes which tab
// shows and which tab's go buttons take touches. Up to five rows fit; more
// scroll. The guild tab's rows are closed for a player outside any guild.
//
// A failed answer shows nothing: the first tab stays marked and empty until
// another tab is tapped, whose rows are built without statuses. Closing drops
// the stored answer, so every opening asks again, and frees the pending
// request.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "events/DailyItem.h"
#include "platform/foundation/Value.h"
#include "ui/MessageBox.h"
#include "ui/VxLayerList.h"
#include "ui/VxListItem.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

// One tab button of the daily window, tagged with its tab number.
class DailyMenuItem : public VxListItem {
 public:
  static constexpr const char* kNormalImage = "images/ui/panel/t54-tab.png";
  static constexpr const char* kSelectedImage = "images/ui/panel/t55.png";
  static constexpr const char* kMarkerImage = "images/ui/panel/t56.png";
  static constexpr _vxColor3B kNormalColor{46, 16, 9};
  static constexpr _vxColor3B kSelectedColor{252, 244, 111};

  static Ref<DailyMenuItem> node() { return makeNode<DailyMenuItem>(); }
  // A tab of {"id", "name" (a localisation key), "t"}; not selected.
  static Ref<DailyMenuItem> itemWithDictionary(const platform::Value& tab);
  virtual bool initWithDictionary(const platform::Value& tab);

  // Swaps the looks and the label colour when the value changes.
  void setSelected(bool selected);
  // The flag alone, the look unchanged.
  bool isSelected() const { return isSelected_; }
  void setIsSelected(bool selected) { isSelected_ = selected; }

  VxSprite* itemBg() const { return itemBg_.get(); }
  VxSprite* currentItemBg() const { return currentItemBg_.get(); }
  VxSprite* currentIcon() const { return currentIcon_.get(); }
  VxLabelTTF* label() const { return label_.get(); }

 private:
  Ref<VxSprite> itemBg_;
  Ref<VxSprite> currentItemBg_;
  Ref<VxSprite> currentIcon_;
  Ref<VxLabelTTF> label_;
  bool isSelected_ = false;
};

class DailyPanel : public gameui::WindowComponent, public VxListDelegate {
 public:
  static constexpr int kWindowType = 19;
  static constexpr int kTabCount = 4;
  static constexpr std::int32_t kTouchPriority = -1;
  // Rows shown without scrolling.
  static constexpr int kVisibleRows = 5;
  static constexpr const char* kRowImage = "images/ui/panel/t53-row.png";

  static Ref<DailyPanel> node() { return makeNode<DailyPanel>(); }
  ~DailyPanel() override;

  // Builds the window and sends "actiInfo" "allyOnly::0".
  void onEnter() override;
  // Drops the stored answer, the tabs' contents and the pending request.
  void onExit() override;

  // The "actiInfo" answer.
  void didActionInfo(const platform::Value& reply, const platform::Value& arg);
  // Builds tab `type` when needed and shows it.
  void showWithType(int type);
  // A tab tapped.
  void selectedEvent(VxLayerList* list, VxListItem* item) override;

  // The stored "d" of the answer while the window is open; null otherwise.
  static const platform::Value& activityInfo();
  static bool hasActivityInfo();

  // The content height of n rows of height g with gaps b: five rows' for
  // fewer than six.
  static float contentHeight(std::size_t rows, float rowHeight, float gap);
  // The static rows of a tab, sorted by kind (as integers, stable).
  static platform::List sortedRows(const platform::List& rows);

  // ---- For tests.
  VxLayerList* layerList() const { return layerList_.get(); }
  DailyMenuItem* tab(int type) const;
  // The content node (or its scrolling panel) of a built tab, or null.
  VxNode* tabContent(int type) const;
  // The rows of a built tab, top first.
  std::vector<DailyItem*> rows(int type) const;
  const std::map<std::string, std::vector<Ref<VxSimpleButton>>>& dailyButtonDict() const {
    return dailyButtonDict_;
  }

 private:
  void buildWindow();

  Ref<VxLayerList> layerList_;
  Ref<gameui::MessageBox> tabBox_;
  Ref<gameui::MessageBox> rowBox_;
  std::vector<Ref<VxNode>> dailyPanels_;
  std::map<int, std::vector<Ref<DailyItem>>> rows_;
  std::map<std::string, std::vector<Ref<VxSimpleButton>>> dailyButtonDict_;
};
