/*
 * Runs the bag window: four tabs of cards, a quality filter, a batch-sale mode, and the requests
 * that sell items or put fragments together. A tab tap, filter choice or finished request ends in
 * addItemLayerWithType, which empties the grid, has a queue build the sorted cards from a
 * snapshot, and lets applyCards fill the grid. Only one such rebuild runs at a time; a generation
 * number drops a result the panel no longer waits for. The panel itself passes touches on to its
 * menu and filter. Requests share one busy flag, and successful replies update the store before
 * the grid is rebuilt after a short delay.
 */
#include "items/PackagePanel.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

#include "data/GameConfigure.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/input/VxMenuItemToggle.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "items/Filter.h"
#include "items/PPCardLayer.h"
#include "items/PackageBox.h"
#include "items/cardDictionary.h"
#include "net/GameConnection.h"
#include "platform/foundation/DispatchQueue.h"
#include "ui/AlertManager.h"
#include "ui/ClickAnimation.h"
#include "ui/MessageBox.h"
#include "ui/ScreenCover.h"
#include "ui/Window.h"
#include "ui/WindowComponent.h"
#include "ui/uiDevice.h"

using platform::Dict;
using platform::List;
using platform::Value;

namespace {

// The panel that entered the stage last, not owned. onEnter sets it; onExit and the destructor
// clear it only when it still points to themselves, so a panel going away late does not wipe out
// its successor.
PackagePanel* gPackagePanelShared = nullptr;
// One flag for all panels, so that no two rebuilds overlap. The panel that raised it must lower it
// again: applyCards and endRebuild do so, and onExit calls endRebuild when a rebuild is still
// running.
bool gPackagePanelSorting = false;

constexpr const char* kPackagePanelFont = "Verdana-Bold";
constexpr const char* kPackageSaleQuestion = "你确定要出售这些物品吗?";
constexpr const char* kPackageSaleEmpty = "请选择出售的物品！";
constexpr const char* kPackageSplinterShort = "碎片数量不够！";
// One item record makes at most this many cards: a stack count from the
// server never makes an unbounded list.
constexpr std::int64_t kPackageMaxCardsOfOneRecord = 9999;

// The tabs' letters: a sand colour on the dark tabs, white on the orange tab
// chosen. Thin strokes blend with either picture and read fainter than their
// colour alone: the sand is lighter than the board's text, and the pad's
// letters a size larger than the panel's other texts.
constexpr _vxColor4B kTabTextColour{191, 181, 156, 255};

// On a phone the town shows the bag at about six tenths of its points: the
// bottom buttons stand larger there, so that the words drawn into their
// pictures still read.
constexpr float kPackagePhoneButtonScale = 1.35f;

// Static item types of each tab.
constexpr int kPackageFragmentType = 3;
constexpr int kPackageMaterialType = 1;
constexpr int kPackageExpendableTypes[] = {2, 4, 5};

std::int32_t packageIntOf(const Value& dict, std::string_view key) {
  return platform::intValue(platform::get(dict, key));
}

// A snapshot may hold an empty reader, and calling an empty std::function throws; the result is
// then a null value, which callers treat as a missing row.
Value packageRow(const std::function<Value(std::int64_t)>& reader, std::int64_t id) {
  return reader ? reader(id) : Value();
}

// A quality filter in 0 to 4 picks that quality; anything else takes all.
bool packageQualityTaken(int quality, int filter) { return filter < 0 || filter > 4 || quality == filter; }

// The keys of the card order, read once per card.
struct PackageCardKeys {
  std::int32_t quality = 0;
  std::int32_t limit = 0;
  std::int32_t level = 0;
  std::int32_t exp = 0;
  std::int32_t id = 0;
};

// Equipment cards are the ones given a "limit" by this code. The other tabs' cards tie on that key
// and are ordered by the ones after it.
PackageCardKeys packageKeysOf(const Value& card) {
  return PackageCardKeys{packageIntOf(card, carddict::kQuality), packageIntOf(card, "limit"),
                         packageIntOf(card, carddict::kLevel), packageIntOf(card, carddict::kExp),
                         packageIntOf(card, carddict::kId)};
}

// Higher quality, limit, level and exp come first, but the lower id does. A quality 4 card of
// level 1 stands before a quality 3 card of level 50, because a later key counts only when all
// earlier ones are equal. Equal cards give false both ways, as std::stable_sort requires.
bool packageKeysFirst(const PackageCardKeys& a, const PackageCardKeys& b) {
  if (a.quality != b.quality) return a.quality > b.quality;
  if (a.limit != b.limit) return a.limit > b.limit;
  if (a.level != b.level) return a.level > b.level;
  if (a.exp != b.exp) return a.exp > b.exp;
  return a.id < b.id;
}

// Takes the list by value, so that its cards can be moved across instead of copied.
void appendCards(List& to, List from) {
  for (Value& card : from) to.push_back(std::move(card));
}

// The grid's frame and the grid's place in the window's layout.
CGRect packageGridFrame(bool pad) {
  return pad ? CGRect{{25, 20}, {394, 487}} : CGRect{{12.5f, 10}, {197, 243.5f}};
}
// This is the grid's wished place; placeGrid may move it so that a page fits the frame.
CGPoint packageGridPlace(bool pad) { return pad ? CGPoint{33, 105} : CGPoint{20.5f, 95}; }

}  // namespace

// Nothing is built here: the children are made in onEnter, when the panel first comes on stage.
PackagePanel::PackagePanel() = default;

PackagePanel::~PackagePanel() {
  // Covers a panel destroyed while it is still the shared one.
  if (gPackagePanelShared == this) gPackagePanelShared = nullptr;
}

PackagePanel* PackagePanel::share() { return gPackagePanelShared; }
bool PackagePanel::isSortingObjects() { return gPackagePanelSorting; }

// ---- Building the window.

std::array<Ref<VxMenuItemSprite>, 2> PackagePanel::getToggleButton(const char* path1, const char* path2,
                                                                   const char* label, float fontSize,
                                                                   _vxColor4B color1, _vxColor4B color2) {
  // Index 0 is the look of a tab not chosen and index 1 that of the chosen tab; setNowToggle
  // relies on this order.
  std::array<Ref<VxMenuItemSprite>, 2> items;
  const char* paths[2] = {path1, path2};
  const _vxColor4B colours[2] = {color1, color2};
  for (int i = 0; i < 2; ++i) {
    Ref<VxSprite> image = paths[i] ? VxSprite::spriteWithFile(paths[i]) : nullptr;
    // A missing picture is replaced by an empty sprite, so that both looks exist and the label
    // still has a parent.
    if (!image) image = VxSprite::node();
    if (label) {
      Ref<VxLabelTTF> text = VxLabelTTF::labelWithString(label, kPackagePanelFont, fontSize);
      if (text) {
        text->setColor(_vxColor3B{colours[i].r, colours[i].g, colours[i].b});
        // A child's position counts from the lower left corner of its parent, so half the
        // picture's size centres the text.
        const CGSize size = image->contentSize();
        text->setPosition(CGPoint{size.width / 2, size.height / 2});
        image->addChild(text);
      }
    }
    items[static_cast<std::size_t>(i)] = VxMenuItemSprite::itemWithNormalSprite(image, nullptr);
  }
  return items;
}

// Loads the pictures base_1.png and base_2.png and hangs the button in packageMenu_, which must
// exist by then. The tag is what tapped switches on and what setIsBatSale uses to find the button.
Ref<VxMenuItemSprite> PackagePanel::makeButton(const char* base, int tag, CGPoint at, bool visible) {
  const std::string path(base);
  Ref<VxSprite> normal = VxSprite::spriteWithFile(path + "_1.png");
  Ref<VxSprite> pressed = VxSprite::spriteWithFile(path + "_2.png");
  if (!normal) normal = VxSprite::node();
  Ref<VxMenuItemSprite> item =
      VxMenuItemSprite::itemWithNormalSprite(normal, pressed, this, VX_SEL(PackagePanel::tapped));
  if (!item) return nullptr;
  if (!gameui::onPad()) item->setScale(kPackagePhoneButtonScale);
  item->setPosition(at);
  item->setVisible(visible);
  packageMenu_->addChild(item, 0, tag);
  return item;
}

// Each entry starts again on the equipment tab with all qualities, while the children are built on
// the first entry only. The last steps start a rebuild, so the grid fills some time after this
// returns.
void PackagePanel::onEnter() {
  VxLayerColor::onEnter();
  gPackagePanelShared = this;
  GameConfigure& store = GameConfigure::shared();
  packageCapacityMax_ = store.getPlayerPackageMaxCapacity();
  nowItemLayerType_ = kTypeEquipment;
  nowQuality_ = -1;
  const bool pad = gameui::onPad();
  // Pad lengths are twice the phone's; unit scales the margins that follow this rule.
  const float unit = pad ? 2.0f : 1.0f;
  const float textSize = pad ? kTextSize : kPhoneTextSize;

  // Built once: a panel that comes back keeps its children.
  if (!packageMenu_) {
    packageMenu_ = VxMenu::node();
    // The panel hands the menu its touches.
    packageMenu_->setTouchEnabled(false);
    // With the menu at the origin, the item positions below are in the panel's own coordinates.
    packageMenu_->setPosition(CGPoint{0, 0});
    addChild(packageMenu_, 2);

    if (Ref<VxSprite> back = VxSprite::spriteWithFile("images/ui/panel/p2.png")) {
      const CGSize size = back->contentSize();
      back->setPosition(CGPoint{size.width / 2, size.height / 2});
      addChild(back, 0);
      back->addChild(gameui::HudShade::node());
      // The background picture gives the panel its size. The layout below is measured from it, and
      // vxTouchBegan later tests touches against it, so this has to come before w and h are read.
      setContentSize(size);
    }
    const float w = contentSize().width;
    const float h = contentSize().height;
    float titleHeight = 0;
    if (Ref<VxSprite> title = VxSprite::spriteWithFile("images/ui/panel/t1.png")) {
      title->setPosition(CGPoint{w / 2, h - 8});
      addChild(title, 3);
      titleHeight = title->contentSize().height;
    }

    // Close: the image inside a node 1.2 times as large, pressed scaled 1.2.
    float closeHeight = 0;
    {
      Ref<VxSprite> image = VxSprite::spriteWithFile(gameui::WindowComponent::kCloseImage);
      Ref<VxSprite> pressed = VxSprite::spriteWithFile(gameui::WindowComponent::kCloseImage);
      Ref<VxNode> normal = VxNode::node();
      if (image) {
        const CGSize size = image->contentSize();
        // The larger node widens the area that can be tapped. The image is moved by a tenth of its
        // size to sit in the middle: an image 50 wide lies in a node 60 wide with 5 free on either
        // side.
        normal->setContentSize(CGSize{size.width * 1.2f, size.height * 1.2f});
        image->setAnchorPoint(CGPoint{0, 0});
        image->setPosition(CGPoint{size.width * 0.1f, size.height * 0.1f});
        normal->addChild(image);
      }
      if (pressed) pressed->setScale(1.2f);
      Ref<VxMenuItemSprite> close =
          VxMenuItemSprite::itemWithNormalSprite(normal, pressed, this, VX_SEL(PackagePanel::tapped));
      if (close) {
        // Anchored at its upper right corner, so the button keeps its distance of 8 from the
        // window's corner whatever the picture's size.
        close->setAnchorPoint(CGPoint{1, 1});
        close->setPosition(CGPoint{w - 8, h - 8});
        packageMenu_->addChild(close, 0, kCloseTag);
        closeHeight = close->contentSize().height;
      }
    }

    // The phone's larger buttons a little higher, clear of the frame's foot.
    const float buttonY = pad ? 48.0f : 27.0f;
    const float margin = 10 * unit;
    // Two pairs of buttons share the same two places. Synthesis and batch sale show at first;
    // return and sell take their places when setIsBatSale swaps the visibility.
    makeButton("images/ui/button/bt_item_synthesize", kSynthesizeTag, CGPoint{w / 4 + margin, buttonY}, true);
    makeButton("images/ui/button/bt_bat_sell", kBatSaleTag, CGPoint{3 * w / 4 - margin, buttonY}, true);
    makeButton("images/ui/button/bt_return", kReturnTag, CGPoint{w / 4 + margin, buttonY}, false);
    makeButton("images/ui/button/bt_sell_select", kSellSelectTag, CGPoint{3 * w / 4 - margin, buttonY}, false);

    // The four tabs, side by side.
    const char* tabTexts[4] = {"装 备", "消耗品", "星 力", "材 料"};
    float x = pad ? 26.0f : 13.5f;
    float tabHeight = 0;
    // The tags 0 to 3 are also the offsets from kTypeEquipment by which getToggle and tapped turn
    // a tab into its item type, so the texts must stay in the order of the types.
    for (int tag = 0; tag < 4; ++tag) {
      auto looks = getToggleButton("images/ui/panel/t25.png", "images/ui/panel/t24.png", tabTexts[tag],
                                   pad ? kPadTabTextSize : kPhoneTextSize, kTabTextColour,
                                   _vxColor4B{255, 255, 255, 255});
      Ref<VxMenuItemToggle> tab =
          VxMenuItemToggle::itemWithTarget(this, VX_SEL(PackagePanel::tapped), {looks[0], looks[1]});
      // A tab that could not be made takes no room, and the next one moves up into its place.
      if (!tab) continue;
      tab->setAnchorPoint(CGPoint{0, 0});
      tabHeight = tab->contentSize().height;
      tab->setPosition(CGPoint{x, h - closeHeight + tabHeight / 2 - 11});
      packageMenu_->addChild(tab, 0, tag);
      // The next tab starts after this one's width and a gap of 3 on a phone or 6 on the pad.
      x += tab->contentSize().width + 3 * unit;
    }

    // Height of the line just under the tabs, from which both the capacity text and the filter are
    // placed.
    const float b = h - titleHeight / 2 - tabHeight - (pad ? 20.0f : 10.0f);
    Ref<VxLabelTTF> capacity = VxLabelTTF::labelWithString("", kPackagePanelFont, textSize);
    if (capacity) {
      // Dark brown on the window's parchment.
      capacity->setColor(_vxColor3B{86, 45, 20});
      capacity->setAnchorPoint(CGPoint{0, 1});
      capacity->setPosition(CGPoint{pad ? 41.0f : 20.5f, b + (pad ? 5.0f : 1.0f)});
      // Added with an empty text and found again by its tag, since updateCapacityLabel writes the
      // numbers.
      addChild(capacity, 4, kCapacityTag);
    }

    if (Ref<Filter> filter = Filter::node()) {
      filter->setTarget(this);
      filter->setAnchorPoint(CGPoint{1, 0});
      // Its button hangs from this point. On a phone, where the window is
      // shrunk beside the character panel, a little inside the window's rim
      // and a point under the close button's lower edge at the highest, so
      // that the two stand apart; the pad's stands clear of it as laid out
      // (lower, its open list would lie over the cards a choice is tapped on).
      const float top = pad ? b + 6.0f : std::min(b + 2.0f, h - 8 - closeHeight - 1);
      filter->setPosition(CGPoint{w - (pad ? 31.25f : 18.0f), top});
      addChild(filter, 3, kFilterTag);
    }

    if (Ref<gameui::MessageBox> frame = gameui::MessageBox::create(CGPoint{0, 0}, _vxColor4B{83, 57, 32, 255})) {
      const CGRect box = packageGridFrame(pad);
      frame->setContentSize(box.size);
      frame->setPosition(box.origin);
      addChild(frame, 0);
    }
  }
  // The card count is taken anew only in applyCards; until then the label shows the last known
  // count beside the maximum just read.
  updateCapacityLabel();
  isPackageLock_ = false;
  // Must follow the building above, because it marks the tabs and adds the grid to the sized
  // panel. It sets the lock again for the rebuild it starts.
  setNowToggle(nowItemLayerType_, nowQuality_, false);
  setTouchEnabled(true);
}

// Leaves nothing behind that could call back into a panel off stage: the pending sale, the queued
// rebuild, open requests and the scheduled update are all dropped.
void PackagePanel::onExit() {
  saleItemIDArrayDict_.reset();
  queued_.reset();
  GameConnection::freeRequest(this);
  // Freed requests bring no reply that would clear the flag, so it is cleared here; otherwise the
  // panel could send nothing after coming back.
  isRequesting_ = false;
  if (updateScheduled_) {
    unschedule(VX_SEL(PackagePanel::doUpdatePackagePanel));
    updateScheduled_ = false;
  }
  // A rebuild still on its way is dropped, and the lock with it.
  ++generation_;
  // Lowers the flag shared by all panels. If it stayed up, every later rebuild would be turned
  // away.
  if (rebuilding_) endRebuild();
  VxLayerColor::onExit();
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
  if (gameui::Window* host = gameui::Window::existing()) host->setIsSetupEq(false);
  if (gPackagePanelShared == this) gPackagePanelShared = nullptr;
}

// ---- The grid.

PPCardLayer* PackagePanel::grid() const { return dynamic_cast<PPCardLayer*>(getChildByTag(kGridTag)); }

// Null until onEnter has built the label, so callers have to test it.
VxLabelTTF* PackagePanel::capacityLabel() const { return dynamic_cast<VxLabelTTF*>(getChildByTag(kCapacityTag)); }

// Returns the grid on the panel or makes one, sized a little smaller than the window. The tag is
// what grid() finds it by, and the target lets the grid reach this panel. Null only when no layer
// could be made.
PPCardLayer* PackagePanel::ensureGrid() {
  if (PPCardLayer* existing = grid()) return existing;
  Ref<PPCardLayer> layer = PPCardLayer::create();
  if (!layer) return nullptr;
  const bool pad = gameui::onPad();
  const CGSize size = contentSize();
  layer->setContentSize(pad ? CGSize{size.width - 50, size.height - 40 - 3} : CGSize{size.width - 25, size.height - 20 - 3});
  layer->setPosition(packageGridPlace(pad));
  addChild(layer, 1, kGridTag);
  layer->setTarget(this);
  return layer.get();
}

// Starts a rebuild for one item type and quality and returns before the cards are there. The old
// cards go at once; until endRebuild the lock is set and the close button does nothing.
void PackagePanel::addItemLayerWithType(int type, int quality, bool batSale) {
  if (gPackagePanelSorting) {
    // Asked for during a rebuild: runs after it, the newest ask winning.
    if (rebuilding_) queued_ = RebuildAsk{type, quality, batSale};
    return;
  }
  gPackagePanelSorting = true;
  rebuilding_ = true;
  isPackageLock_ = true;
  // Zero is the page for a grid that held no cards; emptyGrid overwrites it with the page on show
  // when there were some.
  keptPage_ = 0;
  emptyGrid();
  ensureGrid();
  isCanClose_ = false;

  // Copied into the callback, so that applyCards can tell this rebuild from later ones.
  const std::uint64_t generation = ++generation_;
  if (!cardQueue_) cardQueue_ = make<platform::DispatchQueue>("PackagePanel.cards");
  // Held weakly, so that work still on the queue does not keep a closed panel alive.
  platform::WeakRef<PackagePanel> self(this);
  // The snapshot is taken here, before the work is queued, so the queue reads its copy and not the
  // panel's members.
  cardQueue_->async([snapshot = takeSnapshot(), type, quality] { return getArrayWithType(snapshot, type, quality); },
                    [self, generation](List cards) {
                      if (Ref<PackagePanel> panel = self.lock()) panel->applyCards(generation, cards);
                    });
}

// Removes the cards but keeps the grid itself, remembering the page on show in keptPage_. A second
// call finds no card list and returns early, so it does not overwrite that page; showCards depends
// on this, as the grid was already emptied when the rebuild began.
void PackagePanel::emptyGrid() {
  PPCardLayer* cards = grid();
  if (!cards) return;
  cards->removeCurrenCardData();
  if (!cards->cards()) return;
  keptPage_ = cards->pageIndex();
  cards->removeAllItem();
  cards->setCardsIsNil();
  cards->removeAllChildrenWithCleanup(true);
}

// Fills the grid in a fixed order: shape and capacity, reload, place, cards, then page and sale
// mode.
void PackagePanel::showCards(const List& cards) {
  emptyGrid();
  PPCardLayer* layer = ensureGrid();
  if (!layer) return;
  // The grid writes its defaults whenever it enters the stage: the shape is
  // set again before each fill.
  layer->setRow(kGridRows);
  layer->setColumn(kGridColumns);
  // The size is cut to what 32 bits hold before the cast.
  layer->setCapacity(static_cast<std::int32_t>(std::min<std::size_t>(cards.size(), INT32_MAX)));
  layer->reload();
  // Comes after the rows, columns and reload, because it measures a page of the grid as now
  // shaped.
  placeGrid(*layer);
  for (const Value& card : cards) {
    if (card.is_object()) layer->addItemWithDict(card.get_object());
  }
  // Goes back to the page emptyGrid noted, so a refresh after a sale does not throw the player to
  // the first page.
  layer->startPageIndex(keptPage_);
  // The cards are new, so the grid is told the sale mode again when the window is in it.
  if (isSaleSelect()) layer->setBatSale(true);
}

void PackagePanel::placeGrid(PPCardLayer& layer) {
  const bool pad = gameui::onPad();
  const CGRect frame = packageGridFrame(pad);
  CGPoint at = packageGridPlace(pad);
  // One page of cards (the grid holds all pages side by side) and the page
  // dots under it.
  const CGRect page = layer.cutRect();
  const float top = page.origin.y + page.size.height;
  const float right = page.origin.x + page.size.width;
  // The phone's cards are larger for its frame than the pad's: there the
  // grid comes down and in until its top row and right column are inside.
  at.y = std::max(std::min(at.y, frame.origin.y + frame.size.height - top), frame.origin.y - page.origin.y);
  at.x = std::max(std::min(at.x, frame.origin.x + frame.size.width - right), frame.origin.x - page.origin.x);
  layer.setPosition(at);
}

// Releases all that addItemLayerWithType took, so the two have to be changed together.
void PackagePanel::endRebuild() {
  rebuilding_ = false;
  gPackagePanelSorting = false;
  isPackageLock_ = false;
  isCanClose_ = true;
}

void PackagePanel::applyCards(std::uint64_t generation, const List& cards) {
  // The cards are dropped when the panel left the stage or began another rebuild since, or when
  // none is running.
  if (generation != generation_ || !rebuilding_) return;
  gPackagePanelSorting = false;
  showCards(cards);
  // The count comes from the store as it is now, not from the snapshot the cards were built from.
  packageCapacity_ = GameConfigure::shared().getPlayerPackageItemCount();
  updateCapacityLabel();
  endRebuild();
  // Runs after endRebuild, since an ask made while the flag is up would only be queued again. The
  // ask is copied and the place emptied first, so that the new rebuild can queue one of its own.
  if (queued_) {
    const RebuildAsk ask = *queued_;
    queued_.reset();
    addItemLayerWithType(ask.type, ask.quality, ask.batSale);
  }
}

void PackagePanel::updateCapacityLabel() {
  VxLabelTTF* label = capacityLabel();
  if (!label) return;
  // The prefix takes 13 bytes in UTF-8, and two numbers of up to 11 characters with the slash
  // bring the text to 36, so 64 is enough.
  char text[64];
  std::snprintf(text, sizeof text, "包裹容量:%d/%d", packageCapacity_, packageCapacityMax_);
  label->setString(text);
}

// ---- The cards of a tab.

PackagePanel::Snapshot PackagePanel::takeSnapshot() {
  // Gathers the player's lists and the readers of the static rows, which is all the card builders
  // use. They are given nothing else, and so can run on the queue without the panel.
  const GameConfigure& store = GameConfigure::shared();
  Snapshot snapshot;
  snapshot.equipment = store.getPlayerEquipmentList();
  snapshot.items = store.getPlayerItemList();
  snapshot.fates = store.getPlayerFateList();
  const GameConfigure::StaticRows& rows = store.staticRows();
  snapshot.equipmentRow = rows.equipment;
  snapshot.equipmentSetRow = rows.equipmentSet;
  snapshot.itemRow = rows.item;
  snapshot.fateRow = rows.fate;
  return snapshot;
}

// Cards for the equipment tab: one for each piece not worn, followed by the stacks of fragments.
List PackagePanel::getEquipArrayByQuality(const Snapshot& snapshot, int quality) {
  List cards;
  for (const Value& record : snapshot.equipment) {
    if (!record.is_object() || platform::boolValue(platform::get(record, carddict::kUsed))) continue;
    const Value row = packageRow(snapshot.equipmentRow, packageIntOf(record, "eid"));
    // A piece has no quality of its own: its row names a set by "sid", and the set's row holds the
    // quality. A piece without a row counts as quality 0 and still gets a card.
    const std::int32_t q =
        row.is_object() ? packageIntOf(packageRow(snapshot.equipmentSetRow, packageIntOf(row, "sid")), "quality") : 0;
    if (!packageQualityTaken(q, quality)) continue;
    CardFields fields;
    fields.itemSystemType = kItemSystemTypeEquipment;
    fields.id = packageIntOf(record, "id");
    fields.bid = packageIntOf(record, "eid");
    fields.level = packageIntOf(record, "level");
    fields.isTrade = packageIntOf(record, "isTrade");
    fields.count = 1;
    fields.quality = q;
    fields.used = false;
    Dict card = makeCardDict(fields);
    // Added for sorting, where it ranks right after quality.
    card["limit"] = packageIntOf(row, "limit");
    cards.emplace_back(std::move(card));
  }
  for (const Value& record : snapshot.items) {
    appendCards(cards, getItemInfoWithIID(snapshot, record, kPackageFragmentType, quality));
  }
  return cards;
}

// Turns one item record into cards if its static row has the wanted type and quality, splitting
// the count by the row's stack size. A count of 250 with stacks of 99 gives two cards of 99 and
// one of 52. A missing row, another type or a count below 1 gives an empty list.
List PackagePanel::getItemInfoWithIID(const Snapshot& snapshot, const Value& record, int itemType, int quality) {
  List cards;
  if (!record.is_object()) return cards;
  const Value row = packageRow(snapshot.itemRow, packageIntOf(record, "iid"));
  if (!row.is_object() || packageIntOf(row, "type") != itemType) return cards;
  const std::int32_t q = packageIntOf(row, "quality");
  if (quality >= 0 && quality <= 5 && quality != q) return cards;
  const std::int64_t count = packageIntOf(record, "count");
  if (count < 1) return cards;
  // A stack size below 1 makes one card of the whole count.
  const std::int64_t stack = std::max<std::int64_t>(packageIntOf(row, "stack"), 0);
  CardFields fields;
  fields.itemSystemType = kItemSystemTypeItem;
  // All cards of a split record carry the same id, so the id names the player's record and not a
  // single card.
  fields.id = packageIntOf(record, "id");
  fields.bid = packageIntOf(record, "iid");
  fields.level = 1;
  fields.isTrade = packageIntOf(record, "isTrade");
  fields.quality = q;
  if (stack < 1) {
    fields.count = static_cast<std::int32_t>(count);
    cards.emplace_back(makeCardDict(fields));
    return cards;
  }
  // Limits the loop below, whose length would otherwise follow the count in the record.
  const std::int64_t full = std::min(count / stack, kPackageMaxCardsOfOneRecord);
  fields.count = static_cast<std::int32_t>(stack);
  for (std::int64_t i = 0; i < full; ++i) cards.emplace_back(makeCardDict(fields));
  const std::int64_t rest = count % stack;
  if (rest > 0 && static_cast<std::int64_t>(cards.size()) < kPackageMaxCardsOfOneRecord + 1) {
    fields.count = static_cast<std::int32_t>(rest);
    cards.emplace_back(makeCardDict(fields));
  }
  return cards;
}

// Asks for each expendable type in turn. A record's row has a single type, so at most one of the
// three calls yields cards and no record appears twice.
List PackagePanel::getExpendableItemArrayByQuality(const Snapshot& snapshot, int quality) {
  List cards;
  for (const Value& record : snapshot.items) {
    for (int type : kPackageExpendableTypes) appendCards(cards, getItemInfoWithIID(snapshot, record, type, quality));
  }
  return cards;
}

List PackagePanel::getItemArrayByQuality(const Snapshot& snapshot, int quality) {
  List cards;
  for (const Value& record : snapshot.items) {
    appendCards(cards, getItemInfoWithIID(snapshot, record, kPackageMaterialType, quality));
  }
  return cards;
}

// One card for each fate not in use. Unlike equipment, the quality stands in the fate's own row,
// and exp is filled in because it takes part in the order.
List PackagePanel::getFateArrayByQuality(const Snapshot& snapshot, int quality) {
  List cards;
  for (const Value& record : snapshot.fates) {
    if (!record.is_object() || platform::boolValue(platform::get(record, carddict::kUsed))) continue;
    const std::int32_t q = packageIntOf(packageRow(snapshot.fateRow, packageIntOf(record, "fid")), "quality");
    if (!packageQualityTaken(q, quality)) continue;
    CardFields fields;
    fields.itemSystemType = kItemSystemTypeFate;
    fields.id = packageIntOf(record, "id");
    fields.bid = packageIntOf(record, "fid");
    fields.level = packageIntOf(record, "level");
    fields.exp = packageIntOf(record, "exp");
    fields.isTrade = packageIntOf(record, "isTrade");
    fields.count = 1;
    fields.quality = q;
    cards.emplace_back(makeCardDict(fields));
  }
  return cards;
}

// The same order getArrayWithType sorts by, for comparing two single cards.
bool PackagePanel::cardGoesFirst(const Value& a, const Value& b) {
  return packageKeysFirst(packageKeysOf(a), packageKeysOf(b));
}

// Builds the cards of one item type and sorts them; an unknown type gives an empty list. It works
// only on its arguments, which lets addItemLayerWithType run it on the queue.
List PackagePanel::getArrayWithType(const Snapshot& snapshot, int type, int quality) {
  List cards;
  switch (type) {
    case kTypeEquipment: cards = getEquipArrayByQuality(snapshot, quality); break;
    case kTypeExpendable: cards = getExpendableItemArrayByQuality(snapshot, quality); break;
    case kTypeFate: cards = getFateArrayByQuality(snapshot, quality); break;
    case kTypeMaterial: cards = getItemArrayByQuality(snapshot, quality); break;
    default: return cards;
  }
  // Sorts small pairs of keys and index instead of the cards, so that each card's fields are read
  // once and not at every comparison.
  std::vector<std::pair<PackageCardKeys, std::size_t>> order;
  order.reserve(cards.size());
  for (std::size_t i = 0; i < cards.size(); ++i) order.emplace_back(packageKeysOf(cards[i]), i);
  // Cards split from one record have equal keys, as the count is not among them. The stable sort
  // keeps them as built, full stacks before the rest.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return packageKeysFirst(a.first, b.first); });
  List sorted;
  sorted.reserve(cards.size());
  // Each index occurs once, so no card is moved from twice.
  for (const auto& [keys, index] : order) sorted.push_back(std::move(cards[index]));
  return sorted;
}

// ---- Tabs, filter and modes.

VxMenuItem* PackagePanel::getToggle(int type) const {
  // The tabs' tags start at 0 while the types start at kTypeEquipment, hence the subtraction. Null
  // for a type outside the four, or before the menu is built.
  if (type < kTypeEquipment || type > kTypeMaterial || !packageMenu_) return nullptr;
  return dynamic_cast<VxMenuItem*>(packageMenu_->getChildByTag(type - kTypeEquipment));
}

// Marks the tab and starts its rebuild. The quality is not stored here: callers set nowQuality_
// themselves when the choice is to last.
void PackagePanel::setNowToggle(int type, int quality, bool batSale) {
  if (type < kTypeEquipment || type > kTypeMaterial) return;
  // Every tab is marked, so that a panel entering the stage again shows one.
  for (int tab = kTypeEquipment; tab <= kTypeMaterial; ++tab) {
    if (auto* item = dynamic_cast<VxMenuItemToggle*>(getToggle(tab))) item->setSelectedIndex(tab == type ? 1 : 0);
  }
  nowItemLayerType_ = type;
  addItemLayerWithType(type, quality, batSale);
}

// The sale mode has no flag of its own: it is on exactly while the sell button is visible, so
// changing that button's visibility changes the mode.
bool PackagePanel::isSaleSelect() const {
  VxNode* sell = packageMenu_ ? packageMenu_->getChildByTag(kSellSelectTag) : nullptr;
  return sell && sell->visible();
}

// Stores the quality first, so that later refreshes of the tab keep the filter.
void PackagePanel::setItemQuality(int quality) {
  nowQuality_ = quality;
  addItemLayerWithType(nowItemLayerType_, quality, isSaleSelect());
}

// Swaps the two pairs of buttons, then tells the grid. The sell button's visibility set here is
// what isSaleSelect reads.
void PackagePanel::setIsBatSale(bool batSale) {
  if (packageMenu_) {
    for (int tag : {kSynthesizeTag, kBatSaleTag}) {
      if (VxNode* item = packageMenu_->getChildByTag(tag)) item->setVisible(!batSale);
    }
    for (int tag : {kReturnTag, kSellSelectTag}) {
      if (VxNode* item = packageMenu_->getChildByTag(tag)) item->setVisible(batSale);
    }
  }
  if (PPCardLayer* cards = grid()) cards->setBatSale(batSale);
}

// Shows the detail box for one object in the middle of the window. In the sale mode it does
// nothing, and a box already open is filled anew instead of adding a second.
void PackagePanel::setMessageBoxWith(int type, int itemID, int count) {
  if (isSaleSelect()) return;
  auto* box = dynamic_cast<PackageBox*>(getChildByTag(kBoxTag));
  if (!box) {
    Ref<PackageBox> made = PackageBox::node();
    if (!made) return;
    made->setTarget(this);
    // Added before it is filled, because the box makes its text area and buttons on entering the
    // stage. Its buttons start hidden, which is why they are turned on only afterwards.
    addChild(made, 5, kBoxTag);
    box = made.get();
  }
  box->setIsShowButton(true);
  box->setMessageBoxWith(type, itemID, count);
  // Measured after the fill, since the box takes its size from the text.
  const CGSize size = contentSize();
  const CGSize boxSize = box->contentSize();
  box->setPosition(CGPoint{(size.width - boxSize.width) / 2, (size.height - boxSize.height) / 2});
}

void PackagePanel::saleBatItem() {
  if (PPCardLayer* cards = grid()) cards->saleBatItem();
}

// The one handler for the menu's close button, tabs and lower buttons, told apart by tag.
void PackagePanel::tapped(platform::Object* sender) {
  auto* item = dynamic_cast<VxNode*>(sender);
  if (!item) return;
  const int tag = item->tag();
  switch (tag) {
    case kCloseTag:
      // False while a rebuild runs, so a tap on close is ignored until the cards are in.
      if (isCanClose_) {
        if (gameui::Window* host = gameui::Window::existing()) host->closePackage();
      }
      break;
    case 0:
    case 1:
    case 2:
    case 3:
      // A tab change drops the quality filter but keeps the sale mode.
      nowQuality_ = -1;
      setNowToggle(kTypeEquipment + tag, -1, isSaleSelect());
      if (auto* filter = dynamic_cast<Filter*>(getChildByTag(kFilterTag))) filter->setFilterItem(4);
      break;
    case kSynthesizeTag:
      if (gameui::Window* host = gameui::Window::shared()) host->showWindow(kSynthesizeWindowType);
      break;
    case kBatSaleTag: setIsBatSale(true); break;
    case kReturnTag: setIsBatSale(false); break;
    case kSellSelectTag:
      saleBatItem();
      setIsBatSale(true);
      // Runs after the sale has been handed over and leaves the window in the sale mode.
      break;
    default: break;
  }
}

// ---- Touches.

void PackagePanel::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->addTargetedDelegate(this, kTouchPriority, true);
}

// Claims each touch inside the window, even one that neither the menu nor the filter takes, so
// that it does not reach what lies behind. The menu is asked first; the flag set here decides who
// gets the rest of the touch.
bool PackagePanel::vxTouchBegan(VxTouch* touch, VxEvent* event) {
  isMenuTouch_ = isFilterTouch_ = isLayerTouch_ = false;
  if (!touch) return false;
  const CGPoint p = convertToNodeSpace(touch->locationInGL());
  const CGSize size = contentSize();
  if (p.x < 0 || p.y < 0 || p.x > size.width || p.y > size.height) return false;
  if (packageMenu_ && packageMenu_->vxTouchBegan(touch, event)) {
    isMenuTouch_ = true;
  } else if (auto* filter = dynamic_cast<Filter*>(getChildByTag(kFilterTag))) {
    isFilterTouch_ = filter->vxTouchBegan(touch, event);
  }
  return true;
}

void PackagePanel::vxTouchMoved(VxTouch* touch, VxEvent* event) {
  if (isMenuTouch_ && packageMenu_) {
    packageMenu_->vxTouchMoved(touch, event);
  } else if (isFilterTouch_) {
    if (auto* filter = dynamic_cast<Filter*>(getChildByTag(kFilterTag))) filter->vxTouchMoved(touch, event);
  }
}

void PackagePanel::vxTouchEnded(VxTouch* touch, VxEvent* event) {
  // The handlers may rebuild or close the panel: it stays alive meanwhile.
  Ref<PackagePanel> keep(this);
  if (isMenuTouch_ && packageMenu_) {
    // Cleared before the call, because the handler may close the panel or start something new.
    isMenuTouch_ = false;
    // A reference of its own keeps the menu alive through its handler.
    Ref<VxMenu> menu = packageMenu_;
    menu->vxTouchEnded(touch, event);
  } else if (isFilterTouch_) {
    isFilterTouch_ = false;
    if (auto* filter = dynamic_cast<Filter*>(getChildByTag(kFilterTag))) filter->vxTouchEnded(touch, event);
  }
}

void PackagePanel::vxTouchCancelled(VxTouch* touch, VxEvent* event) {
  if (isMenuTouch_ && packageMenu_) {
    packageMenu_->vxTouchCancelled(touch, event);
  } else if (isFilterTouch_) {
    if (auto* filter = dynamic_cast<Filter*>(getChildByTag(kFilterTag))) filter->vxTouchCancelled(touch, event);
  }
  isMenuTouch_ = isFilterTouch_ = false;
}

// ---- The player state and requests.

void PackagePanel::equipItemWithID(int id) { GameConfigure::shared().updateEquipment(id, 1); }
// The second argument is the worn state: 0 here, 1 when equipping.
void PackagePanel::unEquipItemWithID(int id) { GameConfigure::shared().updateEquipment(id, 0); }

void PackagePanel::showHint(const std::string& text) {
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, kPackagePanelFont, 20);
  if (!label) return;
  const CGSize size = contentSize();
  const CGPoint at{size.width / 2, size.height / 2 + 100};
  gameui::ClickAnimation::showSpriteInLayer(this, kHintZ, nullptr, at, at, label, false);
}

// Expects "id" and "count" as PackageBox::synthesizeDictionary makes them, where the count is that
// of the player's whole stack. Too few fragments give a hint and no request.
void PackagePanel::synthesizeSplinterItemWithDict(const Value& dict) {
  if (!dict.is_object()) return;
  const Value& id = platform::get(dict, "id");
  const Value& count = platform::get(dict, "count");
  if (id.is_null() || count.is_null()) return;
  if (platform::intValue(count) < kSplintersToSynthesize) {
    showHint(kPackageSplinterShort);
    return;
  }
  // A sale and a synthesis share this flag, so a second tap sends nothing until the reply is in.
  if (isRequesting_) return;
  isRequesting_ = true;
  GameConnection::request("useItem", Dict{{"id", platform::intValue(id)}}, this, VX_SEL(PackagePanel::didUseItem));
}

void PackagePanel::didUseItem(const Value& reply, const Value& /*arg*/) {
  // Cleared before the reply is judged, so that a refused request does not block the next one.
  isRequesting_ = false;
  if (packageIntOf(reply, "s") != 1) return;
  GameConfigure::shared().updatePackage(platform::get(reply, "d"));
  updatePackagePanel();
}

// Keeps the sale while the player is asked. doBuyPass takes it up on yes and notBuyPass drops it
// on no; a sale naming none of the three kinds gives only a hint.
void PackagePanel::saleItemWithIDArrayDict(const Value& sale) {
  saleItemIDArrayDict_ = sale.is_object() ? std::optional<Dict>(sale.get_object()) : std::optional<Dict>(Dict{});
  const Dict& pending = *saleItemIDArrayDict_;
  const bool any = pending.contains("equip") || pending.contains("item") || pending.contains("fate");
  if (any) {
    gameui::AlertManager::shared()->showMessage(kPackageSaleQuestion, this, VX_SEL(PackagePanel::doBuyPass),
                                                VX_SEL(PackagePanel::notBuyPass));
  } else {
    showHint(kPackageSaleEmpty);
  }
}

void PackagePanel::notBuyPass() {
  saleItemIDArrayDict_.reset();
  // Rebuilds the tab, so the grid starts again with new cards after a refusal.
  addItemLayerWithType(nowItemLayerType_, nowQuality_, isSaleSelect());
}

void PackagePanel::doBuyPass() {
  std::optional<Dict> sale = std::move(saleItemIDArrayDict_);
  // Moving from an optional leaves it holding a value, so it has to be reset as well; a second
  // answer then finds nothing to sell.
  saleItemIDArrayDict_.reset();
  const bool any = sale && (sale->contains("equip") || sale->contains("item") || sale->contains("fate"));
  if (!any) {
    showHint(kPackageSaleEmpty);
    return;
  }
  if (isRequesting_) return;
  isRequesting_ = true;
  GameConnection::request("sellAll", *sale, this, VX_SEL(PackagePanel::didSale), *sale);
}

void PackagePanel::didSale(const Value& reply, const Value& /*arg*/) {
  isRequesting_ = false;
  if (packageIntOf(reply, "s") != 1) return;
  GameConfigure& store = GameConfigure::shared();
  // Read before updatePackage, which may change the stored money and with it the difference shown
  // below.
  const std::int64_t before = store.getPlayerMoney();
  const Value& d = platform::get(reply, "d");
  store.updatePackage(d);
  // "coin1" is the new total, not the gain: with 1200 before and 1500 in the reply, the hint says
  // 300. A total of 0 or one that did not grow shows no hint.
  const std::int64_t after = packageIntOf(d, "coin1");
  if (after > 0 && after - before > 0) {
    char text[64];
    std::snprintf(text, sizeof text, "获得 %lld 银币", static_cast<long long>(after - before));
    showHint(text);
  }
  updatePackagePanel();
}

// Gathers several changes into one rebuild: calls made while an update is already scheduled add
// nothing.
void PackagePanel::updatePackagePanel() {
  if (updateScheduled_) return;
  updateScheduled_ = true;
  scheduleOnce(VX_SEL(PackagePanel::doUpdatePackagePanel), kUpdateDelay);
}

void PackagePanel::doUpdatePackagePanel(float /*dt*/) {
  // Cleared first, so that a change arriving from here on schedules an update of its own.
  updateScheduled_ = false;
  // Uses the tab, quality and mode of this moment, which may differ from those when the update was
  // asked for.
  setNowToggle(nowItemLayerType_, nowQuality_, isSaleSelect());
}

void PackagePanel::removeCurrenCardData() {
  if (PPCardLayer* cards = grid()) cards->removeCurrenCardData();
}
