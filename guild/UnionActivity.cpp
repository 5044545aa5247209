#include "guild/UnionActivity.h"

#include <algorithm>
#include <utility>

#include "guild/UnionActivityItem.h"
#include "guild/unionInk.h"
#include "net/GameConnection.h"
#include "platform/foundation/WeakRef.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

// The page on the stage shares these with its rows.
std::string& activityBossTime() {
  static std::string text;
  return text;
}

platform::WeakRef<VxPanel>& activityListPanel() {
  static platform::WeakRef<VxPanel> panel;
  return panel;
}

float activitySize(float pad, float phone) { return gameui::onPad() ? pad : phone; }

}  // namespace

Ref<UnionActivity> UnionActivity::pageWithUnionId(std::int32_t unionId) {
  Ref<UnionActivity> page = node();
  if (!page || !page->initWithUnionId(unionId)) return nullptr;
  return page;
}

UnionActivity::~UnionActivity() = default;

bool UnionActivity::initWithUnionId(std::int32_t unionId) {
  (void)unionId;
  // Its own opaque panel: the page reads the same on its own as in the tab
  // bar. It reaches past the list view's right edge, where the scroll bar
  // stands, yet stays within the tab bar's panel. On a phone it is no taller
  // than its four rows: standing alone in the middle of the screen it stays
  // clear of the HUD's money figures.
  if (!initWithColor(kUnionPageBack, activitySize(509, 282), activitySize(469, 190))) return false;
  title_ = VxLabelTTF::labelWithString(gameui::localizedText("union_activity_info"), "Verdana-Bold", 16);
  if (title_) {
    title_->setColor(kUnionLightInk);
    title_->setAnchorPoint(CGPoint{0, 0.5f});
    title_->setScale(activitySize(1, 0.5f));
    title_->setPosition(CGPoint{activitySize(8, 4), activitySize(456, 181.5f)});
    addChild(title_);
  }
  setTouchEnabled(true);
  activityBossTime().clear();
  GameConnection::request("actiInfo", "allyOnly::1", this, VX_SEL(UnionActivity::didGetAllyEvent));
  return true;
}

void UnionActivity::didGetAllyEvent(const platform::Value& reply, const platform::Value& arg) {
  (void)arg;
  if (platform::intValue(platform::get(reply, "s")) != 1 || panel_) return;
  const platform::Value& data = platform::get(reply, "d");
  activityBossTime() = platform::stringValue(platform::get(data, "allyBossTime"));
  const std::pair<std::int32_t, std::int32_t> entries[] = {
      {UnionActivityItem::kCat, platform::intValue(platform::get(data, "cat"))},
      {UnionActivityItem::kEngraving, platform::intValue(platform::get(data, "grave"))},
      {UnionActivityItem::kBoss, platform::intValue(platform::get(data, "allyBoss"))},
      {UnionActivityItem::kPractice, 0},
  };
  const float rowHeight = activitySize(87, 43);
  const CGSize view{activitySize(502, 277), activitySize(435, 172)};
  const float height = std::max(static_cast<float>(std::size(entries)) * rowHeight, view.height);
  Ref<VxLayerColor> list = VxLayerColor::layerWithColor(_vxColor4B{0, 0, 0, 0}, view.width, height);
  if (!list) return;
  listLayer_ = list;
  rows_.clear();
  for (std::size_t i = 0; i < std::size(entries); ++i) {
    Ref<UnionActivityItem> row = UnionActivityItem::itemWithType(entries[i].first, entries[i].second);
    if (!row) continue;
    row->setPosition(CGPoint{0, height - rowHeight * static_cast<float>(i + 1)});
    list->addChild(row, 0, entries[i].first);
    rows_.push_back(row);
  }
  panel_ = VxPanel::panelWithContent(list, view);
  if (!panel_) return;
  activityListPanel() = panel_;
  panel_->setPosition(CGPoint{activitySize(5, 2.5f), activitySize(3, 1.5f)});
  panel_->showScrollBar(kScrollBar);
  addChild(panel_);
  panel_->updateContentToTop();
}

void UnionActivity::onExit() {
  activityBossTime().clear();
  activityListPanel() = platform::WeakRef<VxPanel>();
  GameConnection::freeRequest(this);
  VxLayerColor::onExit();
}

const std::string& UnionActivity::bossTime() { return activityBossTime(); }

VxPanel* UnionActivity::listPanel() { return activityListPanel().lock().get(); }

std::vector<UnionActivityItem*> UnionActivity::rows() const {
  std::vector<UnionActivityItem*> out;
  for (const auto& row : rows_) out.push_back(row.get());
  return out;
}
