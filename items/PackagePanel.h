#pragma once
// The older bag window (window type 3 on the window host): the player's
// unworn equipment, items and fates in four tabs (equipment and fragments,
// consumables, fates, materials) on a paged grid of 4 x 4 cards a page
// (PPCardLayer), filtered by quality (Filter) and sorted by quality. A tap on
// a card opens the detail box (PackageBox); a batch-sale mode sells many cards
// at once; a held equipment card can be dragged onto the older character
// panel to be worn. A label shows the bag's fill against its capacity.
//
// Rebuilding the grid: the player's bag lists and the static rows they need
// are copied on the main thread (Snapshot), the tab's card dictionaries are
// built and sorted on a serial background queue, and the result is applied
// on the main queue. While that runs the panel is locked and the class-level
// sorting flag is set. A tab, filter or refresh asked for meanwhile is kept
// (the newest wins) and runs once the running rebuild is applied, so that the
// tab marks and the grid agree. A window that leaves the stage drops the
// result of a rebuild still on its way and clears the sorting flag.
//
// One "sellAll" or "useItem" at a time: one asked for while another waits is
// dropped. Leaving the stage lets go of the replies still on their way.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"

class VxMenu;
class VxMenuItem;
class VxMenuItemSprite;
class VxLabelTTF;
class PPCardLayer;
class PackageBox;
class Filter;
namespace platform {
class DispatchQueue;
}

class PackagePanel : public VxLayerColor {
 public:
  static constexpr int kWindowType = 3;
  static constexpr int kSynthesizeWindowType = 4;
  static constexpr int kCharacterWindowType = 2;
  static constexpr std::int32_t kTouchPriority = -124;

  // Tab types, one per tab (menu tags 0 to 3).
  static constexpr int kTypeEquipment = 999;
  static constexpr int kTypeExpendable = 1000;
  static constexpr int kTypeFate = 1001;
  static constexpr int kTypeMaterial = 1002;

  // Children of the panel.
  static constexpr int kFilterTag = 8;
  static constexpr int kCapacityTag = 9;
  static constexpr int kGridTag = 10;
  static constexpr int kBoxTag = 11;
  static constexpr int kHintZ = 99;
  // Cards a grid page holds.
  static constexpr int kGridRows = 4;
  static constexpr int kGridColumns = 4;
  // Items of the menu.
  static constexpr int kSynthesizeTag = 4;
  static constexpr int kBatSaleTag = 5;
  static constexpr int kReturnTag = 6;
  static constexpr int kSellSelectTag = 7;
  static constexpr int kCloseTag = 24;

  // Letter sizes of the tabs and the capacity label: the pad's, and the
  // phone's, larger than half the pad's so that they still read where the
  // bag is shown shrunk (beside the older character panel).
  static constexpr float kTextSize = 16;
  static constexpr float kPhoneTextSize = 12;
  static constexpr float kPadTabTextSize = 18;

  // A fragment stack is made whole from this many pieces.
  static constexpr std::int32_t kSplintersToSynthesize = 10;
  // The refresh's delay, seconds.
  static constexpr float kUpdateDelay = 0.15f;

  // What a rebuild reads, taken on the main thread: copies of the player's
  // bag lists and the store's readers of static rows (which may be read from
  // any thread). Building from it touches no main-thread state.
  struct Snapshot {
    platform::List equipment;
    platform::List items;
    platform::List fates;
    // Static rows by id ("equip", "eq_set", "item", "fate"); an empty reader
    // reads no row.
    std::function<platform::Value(std::int64_t)> equipmentRow, equipmentSetRow, itemRow, fateRow;
  };

  static Ref<PackagePanel> node() { return makeNode<PackagePanel>(); }
  PackagePanel();
  ~PackagePanel() override;

  // The panel on the stage, or null. Not retained.
  static PackagePanel* share();
  // True from the start of a grid rebuild until its result is applied (or
  // its window leaves the stage).
  static bool isSortingObjects();

  void onEnter() override;
  void onExit() override;

  // Two menu items: the first image with the text in the first colour, the
  // second image with the text in the second colour ("Verdana-Bold", centred
  // on the image); no text for null.
  static std::array<Ref<VxMenuItemSprite>, 2> getToggleButton(const char* path1, const char* path2,
                                                               const char* label, float fontSize,
                                                               _vxColor4B color1, _vxColor4B color2);

  // Rebuilds the grid for tab type, quality and batch-sale mode.
  void addItemLayerWithType(int type, int quality, bool batSale);

  // ---- The card dictionaries of a tab. Pure: they read only the snapshot,
  // so they run on the background queue.
  static platform::List getEquipArrayByQuality(const Snapshot& snapshot, int quality);
  // One item record's cards of item type `itemType`: "stack"-sized cards and
  // the rest ("stack" below 1: one card of the whole count).
  static platform::List getItemInfoWithIID(const Snapshot& snapshot, const platform::Value& record,
                                           int itemType, int quality);
  static platform::List getExpendableItemArrayByQuality(const Snapshot& snapshot, int quality);
  static platform::List getItemArrayByQuality(const Snapshot& snapshot, int quality);
  static platform::List getFateArrayByQuality(const Snapshot& snapshot, int quality);
  // The tab's cards in the card order (quality, "limit", level, experience
  // descending, then id ascending); empty for a type outside 999 to 1002.
  static platform::List getArrayWithType(const Snapshot& snapshot, int type, int quality);
  // The card order: true when `a` goes before `b`.
  static bool cardGoesFirst(const platform::Value& a, const platform::Value& b);
  // The snapshot of the player state a rebuild reads (main thread).
  static Snapshot takeSnapshot();

  // The tab item of a type (999 to 1002), null for others.
  VxMenuItem* getToggle(int type) const;
  // Marks the tab of `type` and rebuilds; types outside 999 to 1002 are
  // ignored.
  void setNowToggle(int type, int quality, bool batSale);
  int getNowItemLayerType() const { return nowItemLayerType_; }
  int nowQuality() const { return nowQuality_; }
  // Batch-sale mode: the sell-selected button exists and shows.
  bool isSaleSelect() const;

  // The grid's tap: opens the detail box (not in batch-sale mode).
  void setMessageBoxWith(int type, int itemID, int count);
  // The filter's choice.
  void setItemQuality(int quality);
  // Sells the checked cards (asks first).
  void saleBatItem();
  // Button handler (by the item's tag).
  void tapped(platform::Object* sender);
  void setIsBatSale(bool batSale);

  void registerWithTouchDispatcher() override;
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

  // Marks an owned equipment piece worn or not in the player state.
  void equipItemWithID(int id);
  void unEquipItemWithID(int id);
  // Fragment synthesis of {"id", "count", ...}: "useItem" from 10 pieces,
  // else a hint. Anything without "id" or "count" is ignored.
  void synthesizeSplinterItemWithDict(const platform::Value& dict);
  // Sale dictionary {"equip", "item", "fate": [ids]}: asks for confirmation,
  // or hints that nothing was chosen.
  void saleItemWithIDArrayDict(const platform::Value& sale);
  // The sale question's cancel and confirm.
  void notBuyPass();
  void doBuyPass();
  // Replies.
  void didUseItem(const platform::Value& reply, const platform::Value& arg);
  void didSale(const platform::Value& reply, const platform::Value& arg);

  // Refreshes the grid 0.15 s later (once).
  void updatePackagePanel();
  void doUpdatePackagePanel(float dt = 0);
  // Ends the grid's equipment drag.
  void removeCurrenCardData();

  bool isPackageLock() const { return isPackageLock_; }
  void setIsPackageLock(bool lock) { isPackageLock_ = lock; }
  int packageCapacity() const { return packageCapacity_; }
  void setPackageCapacity(int capacity) { packageCapacity_ = capacity; }
  int packageCapacityMax() const { return packageCapacityMax_; }
  void setPackageCapacityMax(int capacity) { packageCapacityMax_ = capacity; }

  // Puts the cards into the grid (emptying what it held first): a grid of
  // whole pages holding them in order, on the page it showed (clamped), with
  // the batch-sale check marks in batch-sale mode. The main-queue step of a
  // rebuild.
  void showCards(const platform::List& cards);

  // ---- For tests.
  PPCardLayer* grid() const;
  VxMenu* packageMenu() const { return packageMenu_.get(); }
  VxLabelTTF* capacityLabel() const;
  bool isCanClose() const { return isCanClose_; }
  bool isRequesting() const { return isRequesting_; }
  const std::optional<platform::Dict>& pendingSale() const { return saleItemIDArrayDict_; }
  // The queue the card lists build on (made by the first rebuild).
  platform::DispatchQueue* cardQueue() const { return cardQueue_.get(); }
  // True while a rebuild asked for during a running one waits.
  bool hasQueuedRebuild() const { return queued_.has_value(); }

 private:
  struct RebuildAsk {
    int type = kTypeEquipment;
    int quality = -1;
    bool batSale = false;
  };
  void applyCards(std::uint64_t generation, const platform::List& cards);
  // Ends a running rebuild: lock off, sorting flag cleared.
  void endRebuild();
  // The grid, made and added when missing.
  PPCardLayer* ensureGrid();
  // Places the built grid: where the window's layout puts it, or, when its
  // cards would reach past the frame drawn for them, at the nearest place
  // that keeps them inside.
  void placeGrid(PPCardLayer& layer);
  // Drops the grid's drag and cards, keeping its page in keptPage_.
  void emptyGrid();
  Ref<VxMenuItemSprite> makeButton(const char* base, int tag, CGPoint at, bool visible);
  void showHint(const std::string& text);
  void updateCapacityLabel();

  Ref<VxMenu> packageMenu_;
  int nowItemLayerType_ = kTypeEquipment;
  int nowQuality_ = -1;
  int packageCapacity_ = 0;
  int packageCapacityMax_ = 0;
  bool isMenuTouch_ = false;
  bool isLayerTouch_ = false;
  bool isFilterTouch_ = false;
  bool isCanClose_ = true;
  bool isPackageLock_ = false;
  bool isRequesting_ = false;
  bool updateScheduled_ = false;
  std::optional<platform::Dict> saleItemIDArrayDict_;
  // A rebuild asked for while one runs; the newest wins.
  std::optional<RebuildAsk> queued_;
  // Bumped by every rebuild and on leaving the stage: a result of another
  // generation is dropped.
  std::uint64_t generation_ = 0;
  // The grid page to show again after the running rebuild.
  int keptPage_ = 0;
  // True while this panel's rebuild runs (it set the sorting flag).
  bool rebuilding_ = false;
  Ref<platform::DispatchQueue> cardQueue_;
};
