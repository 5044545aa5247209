/*
 * Runs a tabbed window whose right-hand side is filled from static database rows combined with one
 * server answer. Entering builds the frame and tab list, then sends the request; didActionInfo
 * stores the answer in a static that outlives the call and hands the marked tab to showWithType,
 * which a tap also reaches through selectedEvent. Contents are built per tab on demand and held in
 * dailyPanels_, rows_ and dailyButtonDict_, which share the tab number as key and have to be
 * cleared together. Leaving resets the static as well, so the next opening can accept a new
 * answer.
 */
#include "events/DailyPanel.h"

#include <fmt/format.h>
#include <algorithm>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "net/GameConnection.h"
#include "ui/NodeCentring.h"
#include "ui/VxPanel.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

using platform::Value;

constexpr _vxColor4B kDailyBorderColor{83, 57, 32, 255};
constexpr const char* kDailyTabFont = "Helvetica-Bold";
// Order matters: tab t takes entry t - 1, and the same number t is its node tag and the type
// passed to getDailyByType.
constexpr const char* kDailyTabNames[DailyPanel::kTabCount] = {"daily_dare", "daily_union", "daily_fixture",
                                                               "daily_free"};
constexpr int kDailyGuildTab = 2;

float dailyPanelSize(float pad, float phone) { return gameui::onPad() ? pad : phone; }

// The stored "d" of the open window's answer.
std::optional<Value>& dailyStoredInfo() {
  // One value for the whole process, reachable through the static accessors without a panel
  // pointer. The empty optional means that no answer has been accepted yet.
  static std::optional<Value> info;
  return info;
}

}  // namespace

// ---- DailyMenuItem

Ref<DailyMenuItem> DailyMenuItem::itemWithDictionary(const Value& tab) {
  Ref<DailyMenuItem> item = node();
  if (!item || !item->initWithDictionary(tab)) return nullptr;
  return item;
}

bool DailyMenuItem::initWithDictionary(const Value& tab) {
  // The tag is how DailyPanel::tab finds this item and how selectedEvent learns which tab was
  // tapped.
  setTag(platform::intValue(platform::get(tab, "t")));
  itemBg_ = VxSprite::spriteWithFile(kNormalImage);
  if (itemBg_) {
    // The item takes its size from the normal background, so this comes before the other children
    // are centred and before the marker is placed by that size.
    setContentSize(itemBg_->contentSize());
    gameui::addChildToCenter(*this, itemBg_);
  }
  currentItemBg_ = VxSprite::spriteWithFile(kSelectedImage);
  if (currentItemBg_) {
    currentItemBg_->setVisible(false);
    gameui::addChildToCenter(*this, currentItemBg_);
  }
  const CGSize size = contentSize();
  currentIcon_ = VxSprite::spriteWithFile(kMarkerImage);
  if (currentIcon_) {
    currentIcon_->setVisible(false);
    // The marker sits past the right edge: an item 100 wide puts it at x 104 on a phone and 113 on
    // a pad.
    currentIcon_->setPosition(CGPoint{size.width + 4 + (gameui::onPad() ? 9.0f : 0.0f), size.height / 2});
    addChild(currentIcon_);
  }
  label_ = VxLabelTTF::labelWithString(
      gameui::localizedText(platform::stringValue(platform::get(tab, "name"))), kDailyTabFont, 24);
  if (label_) {
    label_->setColor(kNormalColor);
    if (!gameui::onPad()) label_->setScale(0.5f);
    gameui::addChildToCenter(*this, label_, 5);
  }
  isSelected_ = false;
  return true;
}

void DailyMenuItem::setSelected(bool selected) {
  // Relies on the flag matching the look. After setIsSelected has changed the flag alone, a call
  // here with that same value leaves the old look in place.
  if (selected == isSelected_) return;
  isSelected_ = selected;
  if (itemBg_) itemBg_->setVisible(!selected);
  if (currentItemBg_) currentItemBg_->setVisible(selected);
  if (currentIcon_) currentIcon_->setVisible(selected);
  if (label_) label_->setColor(selected ? kSelectedColor : kNormalColor);
}

// ---- DailyPanel

DailyPanel::~DailyPanel() { GameConnection::freeRequest(this); }

const Value& DailyPanel::activityInfo() {
  const std::optional<Value>& info = dailyStoredInfo();
  // The reference points into the static value, so it must not be kept past onExit, which resets
  // it.
  return info ? *info : platform::nullValue();
}

bool DailyPanel::hasActivityInfo() { return dailyStoredInfo().has_value(); }

float DailyPanel::contentHeight(std::size_t rows, float rowHeight, float gap) {
  // Raising the count to five also keeps shown - 1 from wrapping below zero. With height 77 and
  // gap 10, three rows give 5 * 77 + 4 * 10 = 425, and seven give 599.
  const std::size_t shown = std::max<std::size_t>(rows, kVisibleRows);
  return static_cast<float>(shown) * rowHeight + static_cast<float>(shown - 1) * gap;
}

platform::List DailyPanel::sortedRows(const platform::List& rows) {
  platform::List sorted = rows;
  // Rows of equal subType keep the order in which the database returned them.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Value& a, const Value& b) {
    return platform::intValue(platform::get(a, "subType")) < platform::intValue(platform::get(b, "subType"));
  });
  return sorted;
}

void DailyPanel::onEnter() {
  WindowComponent::onEnter();
  setTouchPriority(kTouchPriority);
  setTouchEnabled(true);
  // The tabs must exist before the answer arrives, because didActionInfo looks for the marked one.
  buildWindow();
  GameConnection::request("actiInfo", "allyOnly::0", this, VX_SEL(DailyPanel::didActionInfo));
}

void DailyPanel::onExit() {
  // Without this reset, hasActivityInfo would stay true and the next opening would discard its own
  // answer.
  dailyStoredInfo().reset();
  for (const Ref<VxNode>& content : dailyPanels_) content->removeFromParentAndCleanup(true);
  dailyPanels_.clear();
  rows_.clear();
  dailyButtonDict_.clear();
  GameConnection::freeRequest(this);
  WindowComponent::onExit();
}

void DailyPanel::buildWindow() {
  // Entering again would otherwise stack a second set of nodes over the first, as onExit leaves
  // these three in place. The Ref copies keep each node alive while it is being removed.
  for (Ref<VxNode> old : {Ref<VxNode>(layerList_), Ref<VxNode>(tabBox_), Ref<VxNode>(rowBox_)}) {
    if (old) old->removeFromParentAndCleanup(true);
  }
  for (const Ref<VxNode>& content : dailyPanels_) content->removeFromParentAndCleanup(true);
  dailyPanels_.clear();
  rows_.clear();
  dailyButtonDict_.clear();
  const bool pad = gameui::onPad();

  tabBox_ = gameui::MessageBox::create(CGPoint{0, 0}, kDailyBorderColor);
  if (tabBox_) {
    tabBox_->setContentSize(pad ? CGSize{234, 490} : CGSize{138, 279});
    tabBox_->setPosition(pad ? CGPoint{67, 19} : CGPoint{46, 13});
    addChild(tabBox_, 0);
  }
  rowBox_ = gameui::MessageBox::create(CGPoint{0, 0}, kDailyBorderColor);
  if (rowBox_) {
    rowBox_->setContentSize(pad ? CGSize{582, 490} : CGSize{331, 279});
    rowBox_->setPosition(pad ? CGPoint{310, 19} : CGPoint{188, 13});
    addChild(rowBox_, 0);
  }

  const float gap = dailyPanelSize(10, 5);
  layerList_ = VxLayerList::listWith(VxLayerList::kColumn, CGPoint{0, gap}, 0, gap);
  if (!layerList_) return;
  layerList_->setIsDownward(true);
  for (int t = 1; t <= kTabCount; ++t) {
    platform::Dict tab;
    tab["id"] = fmt::format("{}", t);
    tab["name"] = kDailyTabNames[t - 1];
    tab["t"] = fmt::format("{}", t);
    Ref<DailyMenuItem> item = DailyMenuItem::itemWithDictionary(Value(std::move(tab)));
    if (!item) continue;
    // Marked before any answer, so that didActionInfo has a tab to show.
    if (t == 1) item->setSelected(true);
    layerList_->addChild(item, 0, t);
  }
  layerList_->setDelegate(this);
  const float panelHeight = contentSize().height;
  const float listHeight = layerList_->contentSize().height;
  if (pad) {
    // The first tab's top a little inside the tab box's top edge.
    layerList_->setPosition(CGPoint{83, panelHeight - listHeight - 83});
  } else {
    layerList_->setPosition(CGPoint{64.5f, panelHeight - listHeight - 36.5f});
    layerList_->setScale(1.1f);
  }
  addChild(layerList_, 2);
}

DailyMenuItem* DailyPanel::tab(int type) const {
  return layerList_ ? dynamic_cast<DailyMenuItem*>(layerList_->getChildByTag(type)) : nullptr;
}

void DailyPanel::didActionInfo(const Value& reply, const Value& arg) {
  (void)arg;
  if (platform::intValue(platform::get(reply, "s")) != 1) return;
  const Value& data = platform::get(reply, "d");
  // The first good answer wins. A null "d" stores nothing, so a later answer would still be
  // accepted.
  if (data.is_null() || hasActivityInfo()) return;
  // Stored before showWithType runs, since the rows read it while they are built.
  dailyStoredInfo() = data;
  for (int t = 1; t <= kTabCount; ++t) {
    if (DailyMenuItem* item = tab(t); item && item->isSelected()) {
      showWithType(t);
      return;
    }
  }
}

VxNode* DailyPanel::tabContent(int type) const {
  for (const Ref<VxNode>& content : dailyPanels_) {
    if (content->tag() == type) return content.get();
  }
  return nullptr;
}

std::vector<DailyItem*> DailyPanel::rows(int type) const {
  std::vector<DailyItem*> out;
  if (auto found = rows_.find(type); found != rows_.end()) {
    for (const Ref<DailyItem>& row : found->second) out.push_back(row.get());
  }
  return out;
}

void DailyPanel::showWithType(int type) {
  // A tab without rows adds no content, so it is looked up again each time it is shown.
  if (!tabContent(type)) {
    const bool pad = gameui::onPad();
    CGSize rowSize{};
    // A throwaway sprite measures the row image, so the layout is known before any row exists.
    if (Ref<VxSprite> sample = VxSprite::spriteWithFile(kRowImage)) rowSize = sample->contentSize();
    if (rowSize.height <= 0) rowSize.height = dailyPanelSize(77, 38.5f);
    const float gap = dailyPanelSize(10, 5);
    // On a phone the rows are drawn 1.1 times their size.
    const float rowScale = pad ? 1.0f : 1.1f;
    const float width = rowSize.width * rowScale;
    const float step = rowSize.height * rowScale;
    Ref<GameDB> db = GameDB::shared();
    const platform::List rows = db ? sortedRows(db->getDailyByType(type)) : platform::List();
    if (!rows.empty()) {
      const float height = contentHeight(rows.size(), step, gap);
      Ref<VxLayer> content = VxLayer::node();
      if (content) {
        content->setContentSize(CGSize{width, height});
        // Only the guild tab depends on the player's ally record; rows of the other tabs are
        // always created enabled.
        const bool enable = type != kDailyGuildTab || !GameConfigure::shared().getPlayerAlly().is_null();
        std::vector<Ref<VxSimpleButton>> buttons;
        std::vector<Ref<DailyItem>>& built = rows_[type];
        float k = 0;
        for (const Value& entry : rows) {
          // Counts entries, not built rows, so an entry that fails to build leaves its slot empty.
          k += 1;
          Ref<DailyItem> row = DailyItem::itemWithDictionary(entry, enable);
          if (!row) continue;
          row->setScale(rowScale);
          // Slots are counted down from the top edge. With height 425, step 77 and gap 10, the
          // first row lands at y 348, the second at 261 and the fifth at 0.
          row->setPosition(CGPoint{0, height - ((k - 1) * gap + k * step)});
          content->addChild(row);
          built.push_back(row);
          if (row->button()) buttons.push_back(Ref<VxSimpleButton>(row->button()));
        }
        if (!buttons.empty()) dailyButtonDict_[fmt::format("{}", type)] = std::move(buttons);
        Ref<VxNode> shown = content;
        // Beyond five rows the full-height content goes inside a panel whose view is five rows
        // high; asking contentHeight for 0 rows yields exactly that height.
        if (rows.size() > static_cast<std::size_t>(kVisibleRows)) {
          Ref<VxPanel> scroller =
              VxPanel::panelWithContent(content, CGSize{width, contentHeight(0, step, gap)});
          // The list opens on its first rows.
          if (scroller) scroller->updateContentToTop();
          shown = scroller;
        }
        if (shown) {
          // tabContent and the visibility loop below both match on this tag, whether the node is
          // the plain content or its scroller.
          shown->setTag(type);
          shown->setPosition(pad ? CGPoint{328, 65} : CGPoint{212, 32});
          addChild(shown, 1);
          dailyPanels_.push_back(shown);
        }
      }
    }
  }
  for (const Ref<VxNode>& content : dailyPanels_) content->setVisible(content->tag() == type);
  const std::string key = fmt::format("{}", type);
  // Tabs are stacked in the same place, so besides hiding the others, their buttons are switched
  // off to leave touches to the shown tab.
  for (const auto& [tabKey, buttons] : dailyButtonDict_) {
    for (const Ref<VxSimpleButton>& button : buttons) button->setIsEnabled(tabKey == key);
  }
}

void DailyPanel::selectedEvent(VxLayerList* list, VxListItem* item) {
  (void)list;
  auto* tapped = dynamic_cast<DailyMenuItem*>(item);
  // Tapping the marked tab does nothing, not even a rebuild.
  if (!tapped || tapped->isSelected()) return;
  for (int t = 1; t <= kTabCount; ++t) {
    if (DailyMenuItem* each = tab(t)) each->setSelected(t == tapped->tag());
  }
  showWithType(tapped->tag());
}
