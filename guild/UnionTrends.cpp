/*
 * Shows the guild's event log as a scrolling list with two toggles that filter it by kind. Init
 * builds the toggles and sends "allyLog"; the list exists only once didAllyLog has handled a
 * successful reply. That method turns each entry into a row tagged as personnel or contribution
 * and counts the rows of each kind. A toggle then flips its flag and tick, and
 * setTrendsPositionWithPersonnel hides or restacks the same rows without asking the server again,
 * relying on the tags and counts to work out the list's height.
 */
#include "guild/UnionTrends.h"

#include <algorithm>

#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemSprite.h"
#include "guild/unionDuty.h"
#include "guild/unionElapsed.h"
#include "guild/unionInk.h"
#include "net/GameConnection.h"
#include "ui/StretchingImg.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

using platform::Value;

constexpr const char* kTrendsFont = "Verdana-Bold";
constexpr _vxColor3B kTrendsCaptionColor = kUnionLightInk;
constexpr int kTrendsTickZ = 10;
constexpr int kTrendsPanelZ = 5;

CGSize trendsRowSize() { return gameui::onPad() ? CGSize{493, 35.5f} : CGSize{271.5f, 32.75f}; }

}  // namespace

// ---- UnionTrendsItem

Ref<UnionTrendsItem> UnionTrendsItem::itemWithName(const std::string& name, const std::string& trends,
                                                   std::int64_t time) {
  Ref<UnionTrendsItem> item = node();
  if (!item || !item->initWithName(name, trends, time)) return nullptr;
  return item;
}

bool UnionTrendsItem::initWithName(const std::string& name, const std::string& trends, std::int64_t time) {
  // Clearing first keeps a second init from stacking new cells on the old ones.
  removeAllChildrenWithCleanup(true);
  const bool pad = gameui::onPad();
  const CGSize size = trendsRowSize();
  setAnchorPoint(CGPoint{0, 0});
  setContentSize(size);
  const int capX = pad ? 8 : 4;
  if (Ref<VxSprite> back = StretchingImg::stretchingImg(kBackground, static_cast<int>(size.width),
                                                        static_cast<int>(size.height), capX, capX)) {
    back->setPosition(CGPoint{size.width / 2, size.height / 2});
    addChild(back);
  }
  const float fontSize = pad ? 14 : 10;
  const std::int64_t now = GameConnection::share().server_time();
  // Each slot refers to a label member, so the loop's assignment fills nameLabel_, trendsLabel_
  // and timeLabel_ themselves. A label that can't be made leaves its member null, which fitCells
  // allows for.
  const struct {
    Ref<VxLabelTTF>& slot;
    std::string text;
    float x;
    _vxColor3B color;
  } cells[] = {{nameLabel_, name, pad ? 19.0f : 9.5f, kMainUseColor},
               {trendsLabel_, trends, pad ? 155.0f : 77.5f, kNormalColor},
               {timeLabel_, unionElapsedTextSince(time, now), pad ? 397.0f : 198.0f, kNormalColor}};
  for (const auto& cell : cells) {
    cell.slot = VxLabelTTF::labelWithString(cell.text, kTrendsFont, fontSize);
    if (!cell.slot) continue;
    cell.slot->setAnchorPoint(CGPoint{0, 0.5f});
    cell.slot->setPosition(CGPoint{cell.x, size.height / 2});
    cell.slot->setColor(cell.color);
    addChild(cell.slot, 1);
  }
  if (!pad && timeLabel_) {
    // The phone's time stands at the row's right, as far in as the name: its
    // letters, raised on the smaller phone, would otherwise meet a long
    // event's.
    timeLabel_->setAnchorPoint(CGPoint{1, 0.5f});
    timeLabel_->setPosition(CGPoint{size.width - cells[0].x, size.height / 2});
  }
  return true;
}

void UnionTrendsItem::onEnter() {
  VxSprite::onEnter();
  fitCells();
}

void UnionTrendsItem::fitCells() {
  // A name or an event too long for the room before the next cell is
  // narrowed to it.
  const float gap = gameui::onPad() ? 12 : 6;
  // The left edge depends on the anchor: with anchor 0 it is the position itself, while the
  // phone's time, anchored at 1, has its whole drawn width taken off.
  const auto leftOf = [](const VxLabelTTF& label) {
    return label.position().x - label.anchorPoint().x * label.contentSize().width * label.scaleX();
  };
  const auto fit = [gap](VxLabelTTF* label, float limit) {
    if (!label) return;
    // On a pad an event starts at 155 and the time at 397, which leaves 397 - 12 - 155 = 230; a
    // text 460 wide gets scale 0.5. The unscaled width is measured, so fitting again gives the
    // same result, and a text that fits goes back to 1.
    const float room = limit - gap - label->position().x;
    const float width = label->contentSize().width;
    const float scale = room > 0 && width > room ? room / width : 1.0f;
    if (label->scaleX() != scale) label->setScaleX(scale);
  };
  if (timeLabel_) fit(trendsLabel_.get(), leftOf(*timeLabel_));
  // The event's left edge stays put when it is narrowed, because its anchor is 0, so the name's
  // room doesn't depend on the fit before it.
  if (trendsLabel_) fit(nameLabel_.get(), trendsLabel_->position().x);
}

// ---- UnionTrends

CGSize UnionTrends::pageSize() { return gameui::onPad() ? CGSize{502, 469} : CGSize{276, 249.5f}; }

// Whole rows: 11 on the pad; 6 on the phone, where a seventh would stand
// cut by the view's edge.
CGSize UnionTrends::viewSize() { return CGSize{pageSize().width, gameui::onPad() ? 429.0f : 207.0f}; }

// The pitch is the row's height plus a gap: 35.5 + 3.5 on a pad, 32.75 + 1.75 on a phone.
float UnionTrends::rowPitch() { return gameui::onPad() ? 39.0f : 34.5f; }

Ref<UnionTrends> UnionTrends::pageWithUnionId(std::int32_t unionId) {
  Ref<UnionTrends> page = node();
  if (!page || !page->initWithUnionId(unionId)) return nullptr;
  return page;
}

// The request is sent in init, before the page enters a scene, so a page that is dropped without
// ever entering gets no onExit and must release it here.
UnionTrends::~UnionTrends() { GameConnection::freeRequest(this); }

void UnionTrends::onExit() {
  GameConnection::freeRequest(this);
  VxLayerColor::onExit();
}

bool UnionTrends::initWithUnionId(std::int32_t unionId) {
  const CGSize page = pageSize();
  // Its own opaque panel: the captions read the same on their own as in the
  // tab bar.
  if (!initWithColor(kUnionPageBack, page.width, page.height)) return false;
  unionId_ = unionId;
  const bool pad = gameui::onPad();
  const float lineY = pad ? 452.0f : 236.0f;

  // item and tick refer to the page's members, so filling a Box fills those. captionX serves the
  // pad only and phoneScale the phone only.
  struct Box {
    int tag;
    float x, captionX, phoneScale;
    const char* key;
    Ref<VxMenuItem>& item;
    Ref<VxSprite>& tick;
  };
  Box boxes[] = {
      {kPersonnelTag, pad ? 38.0f : 19.0f, pad ? 70.0f : 35.0f, 1.2f, "union_tab_personnel", personnelBox_,
       personnelSelectedDone_},
      {kContribTag, pad ? 153.0f : 76.5f, pad ? 185.0f : 92.5f, 1.3f, "union_tab_proffer", contribBox_,
       contribSelectedDone_},
  };
  VxMenu::Items items;
  for (Box& box : boxes) {
    Ref<VxSprite> normal = VxSprite::spriteWithFile(kToggleImage);
    Ref<VxSprite> selected = VxSprite::spriteWithFile(kToggleImage);
    Ref<VxMenuItemSprite> item = VxMenuItemSprite::itemWithNormalSprite(
        normal ? Ref<VxNode>(normal) : VxNode::node(), selected ? Ref<VxNode>(selected) : VxNode::node(),
        this, VX_SEL(UnionTrends::selectType));
    if (item) {
      item->setTag(box.tag);
      item->setPosition(CGPoint{box.x, lineY});
      if (!pad) item->setScale(box.phoneScale);
      items.push_back(item);
      box.item = item;
    }
    if (Ref<VxLabelTTF> caption =
            VxLabelTTF::labelWithString(gameui::localizedText(box.key), kTrendsFont, pad ? 16.0f : 8.0f)) {
      caption->setColor(kTrendsCaptionColor);
      if (pad) {
        caption->setPosition(CGPoint{box.captionX, lineY});
      } else {
        // The phone's caption starts past its scaled box: its letters, raised
        // on the smaller phone, would otherwise run under the tick.
        const float half = item ? item->contentSize().width * box.phoneScale / 2 : 0;
        caption->setAnchorPoint(CGPoint{0, 0.5f});
        caption->setPosition(CGPoint{box.x + half + 3, lineY});
      }
      addChild(caption);
    }
    box.tick = VxSprite::spriteWithFile(kTickImage);
    if (box.tick) {
      box.tick->setPosition(CGPoint{box.x, lineY});
      if (!pad) box.tick->setScale(box.phoneScale);
      // Ticked once the list is built.
      box.tick->setVisible(false);
      addChild(box.tick, kTrendsTickZ);
    }
  }
  if (Ref<VxMenu> menu = VxMenu::menuWithArray(items)) {
    // At the origin, the items' positions are the page's own coordinates, the same ones the ticks
    // use.
    menu->setPosition(CGPoint{0, 0});
    addChild(menu);
  }

  GameConnection::request("allyLog", "", this, VX_SEL(UnionTrends::didAllyLog));
  return true;
}

// An entry's "t" picks the text and the filter it belongs to: {"t": 3, "v1": 500} gives the
// contribution text with 500 and kContribTag. An unknown type still makes a row, with an empty
// event, and counts as personnel.
UnionTrends::EventText UnionTrends::eventText(const Value& entry) {
  const int type = platform::intValue(platform::get(entry, "t"));
  switch (type) {
    case 1:
      return {gameui::localizedFormat("union_tab_enter_union", {}), kPersonnelTag};
    case 2:
      return {gameui::localizedFormat("union_tab_exit_union", {}), kPersonnelTag};
    case 3:
      // A contribution has a text of its own: the leaving text would misread
      // it.
      return {
          gameui::localizedFormat("union_tab_proffer_value",
                                  {static_cast<long long>(platform::int64Value(platform::get(entry, "v1")))}),
          kContribTag};
    case 6:
      return {gameui::localizedFormat("union_tab_duty",
                                      {platform::stringValue(platform::get(entry, "n2")),
                                       unionDutyName(platform::intValue(platform::get(entry, "v1")))}),
              kPersonnelTag};
    case 7:
      return {gameui::localizedFormat("union_tab_kick", {platform::stringValue(platform::get(entry, "n2"))}),
              kPersonnelTag};
    default:
      return {std::string(), kPersonnelTag};
  }
}

void UnionTrends::didAllyLog(const Value& reply, const Value& /*arg*/) {
  // A failed reply leaves the page as it is. The old rows and counts are dropped only past this
  // point, and together, since the filter needs them to agree.
  if (platform::intValue(platform::get(reply, "s")) != 1) return;
  const platform::List& log = platform::listValue(platform::get(reply, "d"));
  personnelCount_ = 0;
  contribCount_ = 0;
  if (trendsPanel_) trendsPanel_->removeFromParentAndCleanup(true);
  trendsPanel_ = nullptr;
  trendsArray_.clear();
  const CGSize view = viewSize();
  const float pitch = rowPitch();
  // The list is never shorter than the view, so a short log hangs from the top: 3 pad rows need
  // 117 but get 429, and the first lies at 429 - 39 = 390.
  const float height = std::max(pitch * static_cast<float>(log.size()), view.height);
  listLayer_ = VxLayerColor::layerWithColor(_vxColor4B{0, 0, 0, 0}, view.width, height);
  if (!listLayer_) return;
  for (std::size_t i = 0; i < log.size(); ++i) {
    const Value& entry = log[i];
    const EventText event = eventText(entry);
    Ref<UnionTrendsItem> row =
        UnionTrendsItem::itemWithName(platform::stringValue(platform::get(entry, "n1")), event.text,
                                      platform::int64Value(platform::get(entry, "ct")));
    if (!row) continue;
    row->setTag(event.tag);
    row->setPosition(CGPoint{0, height - pitch * static_cast<float>(i + 1)});
    listLayer_->addChild(row);
    trendsArray_.push_back(row);
    (event.tag == kContribTag ? contribCount_ : personnelCount_) += 1;
  }
  trendsPanel_ = VxPanel::panelWithContent(listLayer_, view);
  if (!trendsPanel_) return;
  const bool pad = gameui::onPad();
  trendsPanel_->setPosition(pad ? CGPoint{5, 3} : CGPoint{2.5f, 1.5f});
  trendsPanel_->showScrollBar(VxPanel::kScrollBarImage);
  addChild(trendsPanel_, kTrendsPanelZ);
  trendsPanel_->updateContentToTop();
  // A new list shows all its rows, so both flags and ticks are set to match, whatever was toggled
  // before the reply.
  isSelectedPersonnel_ = true;
  isSelectedContrib_ = true;
  if (personnelSelectedDone_) personnelSelectedDone_->setVisible(true);
  if (contribSelectedDone_) contribSelectedDone_->setVisible(true);
}

void UnionTrends::selectType(platform::Object* sender) {
  auto* item = dynamic_cast<VxNode*>(sender);
  const int tag = item ? item->tag() : 0;
  if (tag == kPersonnelTag) {
    isSelectedPersonnel_ = !isSelectedPersonnel_;
    if (personnelSelectedDone_) personnelSelectedDone_->setVisible(isSelectedPersonnel_);
  } else if (tag == kContribTag) {
    isSelectedContrib_ = !isSelectedContrib_;
    if (contribSelectedDone_) contribSelectedDone_->setVisible(isSelectedContrib_);
  }
  // Before a list exists this call returns at once, though the flag and tick above have already
  // changed.
  setTrendsPositionWithPersonnel(isSelectedPersonnel_, isSelectedContrib_);
}

void UnionTrends::setTrendsPositionWithPersonnel(bool personnel, bool contrib) {
  if (!listLayer_ || !trendsPanel_) return;
  const int shown = (personnel ? personnelCount_ : 0) + (contrib ? contribCount_ : 0);
  const float pitch = rowPitch();
  const CGSize view = viewSize();
  // The height comes first, as each row's place is measured down from it. With 15 personnel rows
  // and 5 contributions on a pad, showing contributions alone needs 195, raised to 429; showing
  // both needs 780.
  const float height = std::max(pitch * static_cast<float>(shown), view.height);
  listLayer_->setContentSize(CGSize{view.width, height});
  int k = 0;
  for (const Ref<UnionTrendsItem>& row : trendsArray_) {
    // Any tag but kContribTag follows the personnel toggle, the same split didAllyLog counts by. k
    // moves on for visible rows only, so hidden ones leave no gap and the log's order is kept.
    const bool visible = row->tag() == kContribTag ? contrib : personnel;
    row->setVisible(visible);
    if (!visible) continue;
    ++k;
    row->setPosition(CGPoint{0, height - pitch * static_cast<float>(k)});
  }
  // The height may have changed, so the panel is brought back to the top after the rows are
  // placed.
  trendsPanel_->updateContentToTop();
}
