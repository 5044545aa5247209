/*
 * Builds a row of tab items above a page area and swaps the page when a touch ends on an item. The
 * bar's init turns the open guild window's duty into tab types, makes an item for each and only
 * then chooses the first tab, because changeTab marks items that must already be in the bar. An
 * item's node tag holds its type and links touch to page: vxTouchEnded finds the item under the
 * touch and hands its tag to changeTab, which recolours the items, drops the old page and builds
 * the new one.
 */
#include "guild/UnionTab.h"

#include <GLES2/gl2.h>

#include "engine/core/VxTouch.h"
#include "engine/render/vxDrawingPrimitives.h"
#include "guild/UnionActivity.h"
#include "guild/UnionActivityItem.h"  // UnionActivity.h only names its rows
#include "guild/UnionAudit.h"
#include "guild/UnionMember.h"
#include "guild/UnionPanel.h"
#include "guild/UnionTrends.h"
#include "guild/unionDuty.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

// Null stands for a type without a tab; initWithType reads it both to hide the title and to fall
// back to tag 0.
const char* unionTabTitleKey(int type) {
  switch (type) {
    case UnionTab::kActivityTab:
      return "union_tab_activity";
    case UnionTab::kTrendsTab:
      return "union_tab_trends";
    case UnionTab::kAuditTab:
      return "union_tab_audit";
    case UnionTab::kMemberTab:
      return "union_tab_member";
    default:
      return nullptr;
  }
}

// A tab's page, asking the server for its data as it is made.
Ref<VxNode> makeUnionTabPage(int type, std::int32_t unionId) {
  switch (type) {
    case UnionTab::kAuditTab:
      return UnionAudit::pageWithUnionId(unionId);
    case UnionTab::kMemberTab:
      return UnionMember::pageWithUnionId(unionId);
    case UnionTab::kActivityTab:
      return UnionActivity::pageWithUnionId(unionId);
    case UnionTab::kTrendsTab:
      return UnionTrends::pageWithUnionId(unionId);
    default:
      return nullptr;
  }
}

}  // namespace

// ---- UnionTabItem ----

Ref<UnionTabItem> UnionTabItem::itemWithType(int type) {
  auto item = makeNode<UnionTabItem>();
  return item && item->initWithType(type) ? item : nullptr;
}

bool UnionTabItem::initWithType(int type) {
  const bool pad = gameui::onPad();
  const float width = pad ? 76 : 50;
  normal_ = VxSprite::spriteWithFile(kNormalImage);
  selectedFace_ = VxSprite::spriteWithFile(kSelectedImage);
  if (!normal_) normal_ = VxSprite::node();
  if (!selectedFace_) selectedFace_ = VxSprite::node();
  // Both faces take the scale worked out from the normal picture: one 100 wide on a pad gets 76 /
  // 100 = 0.76. A zero width leaves the scale at 1 instead of dividing by zero.
  const CGSize image = normal_->contentSize();
  const float scale = image.width > 0 ? width / image.width : 1;
  normal_->setScale(scale);
  selectedFace_->setScale(scale);
  selectedFace_->setVisible(false);
  setAnchorPoint(CGPoint{0, 0});
  // The height is the picture's own, before scaling. vxTouchEnded tests this box, so the phone's
  // extra 20 points also enlarge the area that can be touched.
  setContentSize(CGSize{width, pad ? image.height : image.height + 20});
  const CGSize size = contentSize();
  const CGPoint centre{size.width / 2, size.height / 2 - (pad ? 0 : 7)};
  normal_->setPosition(centre);
  selectedFace_->setPosition(centre);
  addChild(normal_);
  addChild(selectedFace_);
  const char* key = unionTabTitleKey(type);
  label_ = VxLabelTTF::labelWithString(key ? gameui::localizedText(key) : std::string(), "Verdana-Bold",
                                       pad ? kPadTitleSize : 16);
  if (label_) {
    label_->setScale(pad ? 1.0f : 0.5f);
    label_->setColor(kNormalColor);
    label_->setPosition(centre);
    label_->setVisible(key != nullptr);
    addChild(label_, 1);
  }
  setTag(key ? type : 0);
  setIsSelected(false);
  return true;
}

void UnionTabItem::setIsSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  if (label_) label_->setColor(selected ? kSelectedColor : kNormalColor);
  if (normal_) normal_->setVisible(!selected);
  if (selectedFace_) selectedFace_->setVisible(selected);
}

// ---- UnionTab ----

Ref<UnionTab> UnionTab::tabWithUnionId(std::int32_t unionId) {
  auto bar = makeNode<UnionTab>();
  return bar && bar->initWithUnionId(unionId) ? bar : nullptr;
}

CGSize UnionTab::barSize() { return gameui::onPad() ? CGSize{518, 516} : CGSize{244, 289}; }

CGPoint UnionTab::pagePosition(int type) {
  const bool pad = gameui::onPad();
  // The phone's activity page is shorter than the panel: its top, with its
  // title, meets the tabs as the other pages' do.
  if (type == kActivityTab && !pad) return CGPoint{4, 64.5f};
  const bool lower = type == kActivityTab || type == kTrendsTab;
  if (lower) return pad ? CGPoint{8, 10} : CGPoint{4, 5};
  return pad ? CGPoint{8, 12} : CGPoint{4, 6};
}

std::vector<int> UnionTab::tabsForDuty(int duty) {
  std::vector<int> tabs{kActivityTab, kMemberTab};
  // Audit goes in before trends, so without the right trends moves up one place and leaves no gap:
  // {1, 4, 2} against {1, 4, 3, 2}.
  if (unionHasRight(duty, "check")) tabs.push_back(kAuditTab);
  tabs.push_back(kTrendsTab);
  return tabs;
}

bool UnionTab::initWithUnionId(std::int32_t unionId) {
  const bool pad = gameui::onPad();
  const CGSize size = barSize();
  if (!VxLayerColor::initWithColor(_vxColor4B{0, 0, 0, 0}, size.width, size.height)) return false;
  unionId_ = unionId;
  const UnionPanel* panel = UnionPanel::instance();
  const int duty = panel ? panel->duty() : 0;
  if (Ref<VxLayerColor> back =
          VxLayerColor::layerWithColor(kUnionPageBack, pad ? 517 : 287, pad ? 490 : 275)) {
    back->setPosition(CGPoint{1, 1});
    addChild(back, -1);
  }
  std::vector<Ref<UnionTabItem>> items;
  for (int type : tabsForDuty(duty)) {
    if (Ref<UnionTabItem> item = UnionTabItem::itemWithType(type)) items.push_back(item);
  }
  addItems(items);
  changeTab(kActivityTab);
  return true;
}

void UnionTab::addItems(const std::vector<Ref<UnionTabItem>>& items) {
  const bool pad = gameui::onPad();
  for (const Ref<UnionTabItem>& item : items) {
    // Counting from tabItems_ lets a second call carry the row on instead of covering the first
    // items. The third item lies at x 82 * 2 = 164 on a pad and at 4 + 55 * 2 = 114 on a phone.
    const float i = static_cast<float>(tabItems_.size());
    item->setPosition(pad ? CGPoint{82 * i, 492} : CGPoint{4 + 55 * i, 256});
    addChild(item);
    tabItems_.push_back(item);
  }
}

UnionTabItem* UnionTab::item(int type) const {
  for (const Ref<UnionTabItem>& entry : tabItems_) {
    if (entry->tag() == type) return entry.get();
  }
  return nullptr;
}

void UnionTab::changeTab(int type) {
  // tabType_ starts at 0, so init's first call for tab 1 gets past this return. The old page
  // leaves before the new one is made, so two pages never stand in the bar together.
  if (type == tabType_) return;
  tabType_ = type;
  for (const Ref<UnionTabItem>& entry : tabItems_) entry->setIsSelected(entry->tag() == type);
  if (page_) {
    page_->removeFromParentAndCleanup(true);
    page_ = nullptr;
  }
  page_ = makeUnionTabPage(type, unionId_);
  if (page_) {
    page_->setPosition(pagePosition(type));
    addChild(page_);
  }
}

void UnionTab::draw() {
  VxLayerColor::draw();
  const bool pad = gameui::onPad();
  glLineWidth(1);
  vxPrimSetColorF(0.31f, 0.22f, 0.13f, 1.0f);
  // The far corner must match the back made in init, which starts at (1, 1): 1 + 517 = 518 and 1 +
  // 490 = 491 on a pad, 1 + 287 = 288 and 1 + 275 = 276 on a phone.
  vxPrimBoxOutline(CGPoint{0, 0}, pad ? CGPoint{518, 491} : CGPoint{288, 276});
}

bool UnionTab::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return true; }

void UnionTab::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch) return;
  // Holds the bar until the method ends, since the calls below run page and window code that might
  // release it.
  Ref<UnionTab> keep(this);
  const CGPoint at = convertToNodeSpace(touch->locationInGL());
  // A copy: a page change never alters the items, but the call may.
  const std::vector<Ref<UnionTabItem>> items = tabItems_;
  for (const Ref<UnionTabItem>& entry : items) {
    // Edges count as inside. Pad items are 76 wide and 82 apart, so a touch in the 6 points
    // between two of them chooses nothing.
    const CGRect box = entry->boundingBox();
    const bool inside = at.x >= box.origin.x && at.x <= box.origin.x + box.size.width &&
                        at.y >= box.origin.y && at.y <= box.origin.y + box.size.height;
    if (!inside) continue;
    changeTab(entry->tag());
    if (UnionPanel* panel = UnionPanel::instance()) panel->removeMemberPopup();
  }
}
