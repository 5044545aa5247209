#pragma once
// One cell of a bag page (ItemTray) and the icon it shows (Item).
//
// A slot holds at most one of the player's possessions, addressed by the bag
// slot record (type, number): slot type 1 equipment piece, 2 fate, 3 item
// stack (4 and 5 drawn like 3), 6 jewel, and the owned entry's "id"; both 0
// when the slot is empty. The bag view creates, fills, empties and drives the
// slots; a slot registers no touch handler of its own. A tapped slot asks for
// its description with the notification "ConnPost_request_showInfo", whose
// object is {"id": number, "type": type}.
//
// The icon is a quality frame, the object's picture and small digit numbers:
// the level (glyph and digits from "images/ui/num/num-1.png") or the stack
// count ("images/ui/num/num-3.png"). A missing picture is skipped; the icon
// keeps its frame and numbers.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/GameLoaderHelper.h"
#include "engine/nodes/VxSprite.h"
#include "items/itemIconLook.h"
#include "platform/foundation/Value.h"

class VxTouch;

// Posted by a tapped bag slot; object {"id": user object id, "type": slot type}.
inline constexpr std::string_view kConnPost_request_showInfo = "ConnPost_request_showInfo";

// A node showing `value` (negative values read as 0) with the digits of the
// strip at `path`: digit d is cut at (w x d, 0, w, h), w x h = 7.5 x 10 points
// (15 x 20 on the pad). The node's content size is (w x digits, h) and the
// digits end at its right edge. A strip that does not load gives digits
// without picture (the size is still set).
Ref<VxSprite> digitStripNumber(const std::string& path, std::int64_t value);

class Item : public VxSprite {
 public:
  static constexpr int kFrameTag = itemicon::kFrameTag;
  static constexpr int kSelectFrameTag = itemicon::kSelectFrameTag;
  static constexpr int kLevelGlyphTag = itemicon::kGlyphTag;
  static constexpr int kLevelNumberTag = itemicon::kNumberTag;
  static constexpr int kCountTag = 2012;
  static constexpr int kFrameZ = 0;
  static constexpr int kPictureZ = 2;
  static constexpr int kNumberZ = 5;
  static constexpr const char* kLevelStrip = "images/ui/num/num-1.png";
  static constexpr const char* kCountStrip = "images/ui/num/num-3.png";

  static Ref<Item> node() { return makeNode<Item>(); }
  // Null for an empty path; else an icon with level, count and quality set
  // in that order, showing the picture file at `path` (downloaded first when
  // the device lacks it).
  static Ref<Item> create(const std::string& path, std::int32_t quality, std::int32_t count, std::int32_t level);
  // An icon with level, count and quality set in that order, showing `icon`
  // (a loader node) as its picture; a null icon leaves the picture out.
  static Ref<Item> createByIcon(const Ref<VxNode>& icon, std::int32_t quality, std::int32_t count,
                                std::int32_t level);

  // Content size 43 x 43 (86 x 86 on the pad).
  bool init() override;
  // Frees a running download and forgets the path.
  void onExit() override;

  // Adds the node at z 2, centred; it is the picture.
  void showIcon(const Ref<VxNode>& icon);
  // Keeps the path and shows it (showItem()).
  void showItem(const std::string& path);
  // The kept path as a sprite at z 2 when the file is present; otherwise a
  // download of it whose end calls this again. A download that reported an
  // error shows nothing.
  void showItem();

  // The stack count from the count strip at z 5, tag 2012, at (width / 2, 5)
  // (10 on the pad); 0 and 1 show no number.
  void setCount(std::int32_t count);
  // The level glyph (tag 2009) and number (tag 2010) hanging from the top-left
  // corner; nothing below level 1.
  void setLevel(std::int32_t level);
  // The quality frame (tag 2007, shown) and the selected frame (tag 2008,
  // hidden), both at z 0, centred.
  void setQuality(std::int32_t quality);
  // Frame, level and count get the visibility; the selected frame stays
  // hidden and the picture stays shown.
  void showOther(bool visible);

  std::int32_t level() const { return level_; }
  std::int32_t count() const { return count_; }
  std::int32_t quality() const { return quality_; }
  // The picture node (loader node or sprite), or null.
  VxNode* picture() const { return picture_; }

 private:
  void freeHelper();

  std::int32_t level_ = 0;
  std::int32_t count_ = 0;
  std::int32_t quality_ = 0;
  Ref<GameLoaderHelper> helper_;
  std::string targetPath_;
  VxNode* picture_ = nullptr;
};

class ItemTray : public VxSprite {
 public:
  static constexpr int kIconTag = 2013;
  static constexpr int kUnselectedMarkTag = 1314;
  static constexpr int kSelectedMarkTag = 1315;
  static constexpr int kEmptyFrameZ = 0;
  static constexpr int kIconZ = 2;
  static constexpr int kUnselectedMarkZ = 101;
  static constexpr int kSelectedMarkZ = 100;
  static constexpr const char* kEmptyFrameImage = "images/ui/common/quatily0.png";
  static constexpr const char* kUnselectedMarkImage = "images/ui/panel/pageItemSelect01.png";
  static constexpr const char* kSelectedMarkImage = "images/ui/panel/pageItemSelect02.png";

  // Slot types.
  static constexpr std::int32_t kEquipment = 1;
  static constexpr std::int32_t kFate = 2;
  static constexpr std::int32_t kItem = 3;
  static constexpr std::int32_t kJewel = 6;

  static Ref<ItemTray> node() { return makeNode<ItemTray>(); }

  // Content size 46 x 46 (92 x 92 on the pad).
  bool init() override;
  // Adds the empty-slot frame at z 0, centred (once).
  void onEnter() override;

  // Batch-sell mode for this slot (1 on, 0 off). Item stacks whose static
  // item type is 7 never take part (model stays 0). Clears the selection.
  void setModel(std::int32_t model);
  // Selects the slot for batch sale (only while its model is 1): the marks
  // follow and the record enters or leaves the batch-sale selection.
  void setIsSelect(bool select);
  // Empties the record and removes the icon.
  void removeItem();
  // Empties the record only (the icon stays).
  void deleteItem();
  bool isNone() const { return number_ == 0 && type_ == 0; }
  // Fills the slot with an owned entry of the slot type (see the file
  // comment); a type outside 1 to 6 leaves it without icon, number 0, type
  // set. The record is set at once; the icon is made when the slot is first
  // drawn or its icon is first asked for, so that a bag of many pages makes
  // only the icons it shows.
  void addItem(const platform::Value& entry, std::int32_t type);

  // The icon shows only its picture (a drag starts).
  void doStartMove();
  // The icon goes back to the centre and shows its frame and numbers.
  void doEndMove();
  bool checkEvent(VxTouch* touch) { return isTouchInSite(touch); }
  // The touch, relative to the anchor point, inside the content rectangle
  // (edges included).
  bool isTouchInSite(VxTouch* touch);
  // Notes where a drag began (world coordinates); answers false.
  bool touchBegan(VxTouch* touch);
  // The icon follows the finger from where the drag began.
  void touchMoved(VxTouch* touch);
  void touchEnded(VxTouch*) {}
  // Posts "ConnPost_request_showInfo" with {"id": number, "type": type}.
  void doRequestShowInfo();

  // The icon (made now if it is still to be made), or null.
  Item* icon();
  // Makes a pending icon, then draws.
  void visit() override;

  std::int32_t type() const { return type_; }
  void setType(std::int32_t type) { type_ = type; }
  std::int32_t number() const { return number_; }
  void setNumber(std::int32_t number) { number_ = number; }
  std::int32_t model() const { return model_; }
  bool isSelect() const { return isSelect_; }
  CGPoint touchSwipe() const { return touchSwipe_; }

 private:
  std::int32_t number_ = 0;
  std::int32_t type_ = 0;
  std::int32_t model_ = 0;
  bool isSelect_ = false;
  bool hasEmptyFrame_ = false;
  // The entry whose icon is still to be made (null when none is pending).
  platform::Value pendingEntry_;
  void makePendingIcon();
  CGPoint touchSwipe_{0, 0};
};
