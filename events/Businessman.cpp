/*
 * Builds the merchant's window from fixed boxes, title bars and a note, then fills it from the
 * server's "shop" reply. onEnter clears what an earlier entry left, settles layoutOrigin_, places
 * the fixed parts and sends the request last; didShop hands "ret" to setGoodsWithDictionary and
 * "lately" to setLately. Both drop their previous nodes before adding new ones, so they can run
 * again on a later reply. Pad coordinates pass through layoutPoint or layoutRect, which add
 * layoutOrigin_, so nothing may be placed before it is set. The purchase lock is a single flag
 * shared by all instances of the window.
 */
#include "events/Businessman.h"

#include <algorithm>
#include <cmath>

#include "data/GameDB.h"
#include "engine/nodes/VxLabelTTF.h"
#include "events/GoodsItem.h"
#include "net/GameConnection.h"
#include "ui/MessageBox.h"
#include "ui/RichTextLayout.h"
#include "ui/StringSprite.h"
#include "ui/VxPanel.h"
#include "ui/itemColors.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

// Belongs to the process and not to one window, so a value left at true would outlive the window
// that set it; onEnter and onExit both reset it for that reason.
bool merchantPurchaseLock = false;

// A name's quality colour lifted halfway toward white: on the purchases
// list's grey the purples and blues, even a third of the way lifted as on
// the wooden boards, hardly stood off it.
_vxColor3B onLatelyGround(const _vxColor3B& color) { return liftedTowardWhite(color, 50); }

// The boxes, pad points then the phone's own.
struct MerchantBox {
  CGRect pad;
  CGRect phone;
  CGRect here() const { return gameui::onPad() ? pad : phone; }
};

// On the pad the goods box spans x 25 to 511 and the purchases box 518 to 848, together 823 wide
// and 421 high. kMerchantLayoutSize repeats that sum, so it has to change along with either box.
constexpr MerchantBox kMerchantGoodsBox{{{25, 19}, {486, 421}}, {{50, 16.5f}, {295.5f, 273}}};
constexpr MerchantBox kMerchantLatelyBox{{{518, 19}, {330, 421}}, {{352, 16.5f}, {165, 273}}};
// The purchases list inside its box.
constexpr MerchantBox kMerchantLatelyList{{{525, 27}, {308, 378}}, {{357.5f, 20}, {154, 244}}};
// The pad's layout, from the goods box's corner to the purchases box's far
// corner, and the frame's band and caption it keeps clear of.
constexpr CGSize kMerchantLayoutSize{823, 421};
constexpr float kMerchantPadField = 30;
constexpr float kMerchantPadCaption = 60;
constexpr _vxColor4B kMerchantBorder{0x53, 0x39, 0x20, 255};

float merchantValue(float pad, float phone) { return gameui::onPad() ? pad : phone; }

}  // namespace

// Requests are registered with this window as their target. Freeing them here as well covers a
// window destroyed without passing through onExit.
Businessman::~Businessman() { GameConnection::freeRequest(this); }

void Businessman::setButtonTouch(bool locked) { merchantPurchaseLock = locked; }

bool Businessman::isButtonTouchLocked() { return merchantPurchaseLock; }

// Only pad points are shifted by layoutOrigin_; phone points are already window positions and come
// back unchanged.
CGPoint Businessman::layoutPoint(float padX, float padY, float phoneX, float phoneY) const {
  return gameui::onPad() ? CGPoint{layoutOrigin_.x + padX, layoutOrigin_.y + padY} : CGPoint{phoneX, phoneY};
}

// The caller has already chosen the pad or phone rectangle through here(), so the same origin
// serves as both pairs of arguments. The size is never altered.
CGRect Businessman::layoutRect(const CGRect& rect) const {
  return CGRect{layoutPoint(rect.origin.x, rect.origin.y, rect.origin.x, rect.origin.y), rect.size};
}

void Businessman::onEnter() {
  WindowComponent::onEnter();
  setButtonTouch(false);
  setTouchPriority(kTouchPriority);
  setTouchEnabled(true);
  // A window that enters again builds its content anew.
  for (const Ref<VxNode>& node : built_) node->removeFromParentAndCleanup(true);
  built_.clear();
  // Cells and the purchases panel are not kept in built_, because each reply replaces them on its
  // own; they need their own removal here.
  for (const Ref<GoodsItem>& cell : goodsArray_) cell->removeFromParentAndCleanup(true);
  goodsArray_.clear();
  removeChildByTag(kLatelyPanelTag, true);
  // The pad's frame is taller than the layout and its band covers the
  // layout's left edge: the layout is centred in the field under the
  // caption. The phone's frame holds it as it is.
  if (gameui::onPad()) {
    const CGSize window = contentSize();
    // The goods box's own corner is subtracted because every layout constant already includes it.
    // In a window of 903 by 601, x is 40 - 25 = 15 and y is 30 + 45 - 19 = 56, so the goods box
    // lands at (40, 75) with 45 points free both above the field and below the caption.
    layoutOrigin_ = CGPoint{
        std::round((window.width - kMerchantLayoutSize.width) / 2) - kMerchantGoodsBox.pad.origin.x,
        std::round(kMerchantPadField +
                   (window.height - kMerchantPadField - kMerchantPadCaption - kMerchantLayoutSize.height) /
                       2) -
            kMerchantGoodsBox.pad.origin.y};
  }

  struct Titled {
    MerchantBox box;
    const char* key;
    float padWidth;
    float phoneWidth;
  };
  // The bars are narrower than their boxes: on the pad 470 in 486 and 314 in 330, which leaves 8
  // points at each side.
  for (const Titled& each : {Titled{kMerchantGoodsBox, "businessman_flash_item", 470, 282.5f},
                             Titled{kMerchantLatelyBox, "businessman_luck_rank", 314, 157.5f}}) {
    const CGRect area = layoutRect(each.box.here());
    if (Ref<gameui::MessageBox> box = gameui::MessageBox::create(CGPoint{0, 0}, kMerchantBorder)) {
      box->setContentSize(area.size);
      box->setPosition(area.origin);
      addChild(box, 0);
      built_.push_back(box);
    }
    // The title bar across the top of its box.
    Ref<VxNode> title =
        getTitleBackground(gameui::localizedText(each.key), merchantValue(each.padWidth, each.phoneWidth));
    // Anchored at its top middle, the bar hangs 8 points (4 on a phone) below the box's upper edge
    // whatever its height.
    title->setAnchorPoint(CGPoint{0.5f, 1});
    title->setPosition(
        CGPoint{area.origin.x + area.size.width / 2, area.origin.y + area.size.height - merchantValue(8, 4)});
    addChild(title, 1);
    built_.push_back(title);
  }

  if (Ref<VxLabelTTF> note = VxLabelTTF::labelWithString(gameui::localizedText("businessman_flash_time"),
                                                         kTitleFont, merchantValue(14, 9))) {
    // A light tan that stays readable on the dark box it sits on.
    note->setColor(_vxColor3B{0xDC, 0xC6, 0xA0});
    note->setAnchorPoint(CGPoint{0, 0.5f});
    // This is the strip beneath the goods cells, whose lower row starts at y 61 on the pad and 35
    // on a phone.
    note->setPosition(layoutPoint(40, 40, 58, 25));
    addChild(note, 1);
    built_.push_back(note);
  }
  // The frame stands centred on the two boxes.
  const CGRect goods = layoutRect(kMerchantGoodsBox.here());
  const CGRect lately = layoutRect(kMerchantLatelyBox.here());
  // The goods box's corner serves as the lower left of the whole area, which holds as long as that
  // box is the left one and starts no higher than the other. On a phone this gives 467 by 273.
  centreFrameOn(CGRect{goods.origin, CGSize{lately.origin.x + lately.size.width - goods.origin.x,
                                            std::max(goods.origin.y + goods.size.height,
                                                     lately.origin.y + lately.size.height) -
                                                goods.origin.y}});
  // Sent after the layout is settled, since the reply places cells and the list through
  // layoutOrigin_.
  loadDataByServer();
}

// The nodes in built_ and the purchases panel stay attached here; the next onEnter removes them.
void Businessman::onExit() {
  for (const Ref<GoodsItem>& cell : goodsArray_) cell->removeFromParentAndCleanup(true);
  goodsArray_.clear();
  GameConnection::freeRequest(this);
  setButtonTouch(false);
  WindowComponent::onExit();
}

void Businessman::closeWindow() {
  // The lock must be taken before the base call: if closing leads straight to onExit, that frees
  // it again, whereas a lock taken afterwards would stay held with the window gone.
  setButtonTouch(true);
  WindowComponent::closeWindow();
}

// The two end pieces keep their own width and the middle one is stretched between them. A picture
// that fails to load counts as zero wide and the others still draw.
Ref<VxNode> Businessman::getTitleBackground(const std::string& text, float width) {
  const bool pad = gameui::onPad();
  const float height = pad ? 20.0f : 16.5f;
  Ref<VxNode> bar = VxNode::node();
  bar->setContentSize(CGSize{width, height});
  Ref<VxSprite> left = VxSprite::spriteWithFile("images/ui/panel/t60.png");
  Ref<VxSprite> middle = VxSprite::spriteWithFile("images/ui/panel/t61.png");
  Ref<VxSprite> right = VxSprite::spriteWithFile("images/ui/panel/t62.png");
  const float leftWidth = left ? left->contentSize().width : 0;
  const float rightWidth = right ? right->contentSize().width : 0;
  const float yScale = pad ? 1.0f : 1.6f;
  if (left) {
    left->setAnchorPoint(CGPoint{0, 0.5f});
    left->setPosition(CGPoint{0, height / 2});
    left->setScaleY(yScale);
    bar->addChild(left);
  }
  if (middle && middle->contentSize().width > 0) {
    middle->setAnchorPoint(CGPoint{0, 0.5f});
    middle->setPosition(CGPoint{leftWidth - 0.5f, height / 2});
    // The middle overlaps each end by half a point so that no seam shows. For a bar of 470 with
    // ends of 20, it starts at 19.5 and is 431 wide, ending at 450.5. The floor of 0 covers bars
    // narrower than their ends, and the check above keeps the division from meeting a zero width.
    middle->setScaleX(std::max(0.0f, width + 1 - leftWidth - rightWidth) / middle->contentSize().width);
    middle->setScaleY(yScale);
    bar->addChild(middle);
  }
  if (right) {
    right->setAnchorPoint(CGPoint{1, 0.5f});
    right->setPosition(CGPoint{width, height / 2});
    right->setScaleY(yScale);
    bar->addChild(right);
  }
  if (Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, kTitleFont, pad ? 16.0f : 9.0f)) {
    label->setColor(_vxColor3B{0x30, 0x12, 0x07});
    label->setPosition(CGPoint{width / 2, height / 2});
    bar->addChild(label, 1);
  }
  return bar;
}

void Businessman::loadDataByServer() {
  GameConnection::request("shop", platform::Dict{}, this, VX_SEL(Businessman::didShop));
}

void Businessman::didShop(const platform::Value& reply, const platform::Value& /*arg*/) {
  const platform::Value& d = platform::get(reply, "d");
  // "ret" and "lately" are taken independently, so a reply lacking one of them leaves that part of
  // the window as it was.
  if (platform::intValue(platform::get(reply, "s")) == 1 && d.is_object()) {
    if (const platform::Value& ret = platform::get(d, "ret"); !ret.is_null()) setGoodsWithDictionary(ret);
    if (const platform::Value& lately = platform::get(d, "lately"); !lately.is_null()) setLately(lately);
  }
  setButtonTouch(false);
}

void Businessman::setGoodsWithDictionary(const platform::Value& ret) {
  for (const Ref<GoodsItem>& cell : goodsArray_) cell->removeFromParentAndCleanup(true);
  goodsArray_.clear();
  const platform::List sids = platform::listValue(platform::get(ret, "sids"));
  const platform::Value& fids = platform::get(ret, "fids");
  // "sids" is read by position. Slots beyond its end get goods id 0, so the grid still has a cell
  // for them.
  for (std::size_t i = 0; i < kGoodsCells; ++i) {
    const std::int32_t goodsId = i < sids.size() ? platform::intValue(sids[i]) : 0;
    std::int32_t fateId = 0;
    if (goodsId != 0 && fids.is_object()) {
      // "fids" is keyed by the goods id written as text: goods 57 looks up "57". Goods without an
      // entry are not matched by position.
      fateId = platform::intValue(platform::get(fids, std::to_string(goodsId)));
    }
    Ref<GoodsItem> cell = GoodsItem::create(goodsId, fateId);
    // A cell that can't be created leaves its slot empty, so an index in goodsArray_ equals the
    // grid slot only when all cells were made.
    if (!cell) continue;
    const float column = static_cast<float>(i % 3);
    const float row = static_cast<float>(i / 3);
    // Slot 4 is column 1, row 1: on the pad 35 + 158 = 193 across and 61 + 173.5 = 234.5 up.
    cell->setPosition(
        layoutPoint(35 + 158 * column, 61 + 173.5f * row, 62 + 92 * column, 35 + 116.75f * row));
    addChild(cell, 2);
    goodsArray_.push_back(cell);
  }
}

std::vector<std::string> Businessman::latelyLines(const platform::Value& lately) {
  std::vector<std::string> lines;
  const Ref<GameDB> db = GameDB::shared();
  const platform::List entries = platform::listValue(lately);
  const std::size_t read = std::min(entries.size(), kLatelyEntries);
  // The cap counts entries read, not lines made: if 3 of the first 18 are skipped, 15 lines result
  // and later entries don't fill in. Without a database there are no lines.
  for (std::size_t i = 0; i < read && db; ++i) {
    const platform::Value& entry = entries[i];
    const std::int32_t kind = platform::intValue(platform::get(entry, "t"));
    const std::int64_t id = platform::int64Value(platform::get(entry, "iid"));
    platform::Value row;
    if (kind == 2) {
      row = db->getFateInfo(id);
    } else if (kind == 1) {
      row = db->getItemInfo(id);
    }
    if (!row.is_object()) continue;
    // Both names are escaped because the result is parsed as markup; the colour goes in as a plain
    // hex string.
    lines.push_back(gameui::localizedFormat(
        "businessman_buying", {gameui::markupEscape(platform::stringValue(platform::get(entry, "name"))),
                               gameui::markupEscape(platform::stringValue(platform::get(row, "name"))),
                               colorHexString(packItemColor(onLatelyGround(
                                   itemQualityColor(platform::intValue(platform::get(row, "quality"))))))}));
  }
  return lines;
}

VxPanel* Businessman::latelyPanel() const { return dynamic_cast<VxPanel*>(getChildByTag(kLatelyPanelTag)); }

void Businessman::setLately(const platform::Value& lately) {
  removeChildByTag(kLatelyPanelTag, true);
  const CGRect list = layoutRect(kMerchantLatelyList.here());
  // The first line lies at the bottom, later ones above it, until the
  // stacked height reaches the limit.
  const float limit = merchantValue(378, 480);
  Ref<VxLayer> content = VxLayer::node();
  float stacked = 0;
  for (const std::string& markup : latelyLines(lately)) {
    if (stacked >= limit) break;
    // On a phone 11 points (sizes in pad points, drawn at half): a rich
    // text keeps its size, and the window is drawn at 0.85 there.
    Ref<gameui::StringSprite> line =
        gameui::StringSprite::create(markup, std::string(kTitleFont), std::string("#FFFFFF"), CGSize{308, 0},
                                     gameui::onPad() ? 16 : 22, gameui::onPad() ? 21 : 26, true);
    if (!line) continue;
    line->setAnchorPoint(CGPoint{0, 0});
    // Lines start on whole points while the running sum keeps its fraction, so the cut doesn't add
    // up: heights of 21.4 give 0, 21, 42 and 64.
    line->setPosition(CGPoint{0, std::trunc(stacked)});
    content->addChild(line);
    stacked += line->contentSize().height;
  }
  // No purchase yet: the list says so rather than stand empty.
  if (stacked == 0) {
    // This is also reached when entries exist but none yields a line.
    Ref<VxLabelTTF> none = VxLabelTTF::labelWithString(gameui::localizedText("businessman_lately_empty"),
                                                       kTitleFont, gameui::onPad() ? 16.0f : 9.0f);
    if (none) {
      none->setColor(_vxColor3B{0xD8, 0xCC, 0xB4});
      none->setPosition(CGPoint{list.size.width / 2, list.size.height / 2});
      content->addChild(none, 0, kLatelyEmptyTag);
    }
  }
  // At least as tall as the list, so the empty text centred on the list's size lies inside the
  // content.
  content->setContentSize(CGSize{list.size.width, std::max(list.size.height, stacked)});
  Ref<VxPanel> panel = VxPanel::panelWithContent(content, list.size);
  if (!panel) return;
  panel->setPosition(list.origin);
  // The tag is how latelyPanel and the removal at the top of this method find the panel again.
  addChild(panel, 3, kLatelyPanelTag);
}
