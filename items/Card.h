#pragma once
// One slot of a card grid: shows an owned equipment piece, item stack or fate
// (icon, quality frame, level and count labels, batch-sale check mark), or an
// empty or locked slot. The card draws only through children found by tag;
// the z order of tags 257 to 262 is the tag.
//
// A card is empty (id not above 0), loaded from a card dictionary or another
// card, optionally locked (loading unlocks it), and emptied by removeItem.
// The quality selection frame shows while the card is its list's selection.
//
// A card of a grid may defer its pictures: loading then takes the fields
// at once (every getter answers them) and makes the icon, frames and labels
// when the card is about to show (its grid's nearby pages, its first visit
// while visible, or any call that changes its pictures).

#include <cstdint>

#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"
#include "ui/VxListItem.h"

class Card : public VxListItem {
 public:
  static constexpr int kFrameTag = 256;
  static constexpr int kQualityTag = 257;
  static constexpr int kQualitySelectTag = 258;
  static constexpr int kIconTag = 259;
  static constexpr int kCountTag = 260;
  static constexpr int kLevelTag = 261;
  static constexpr int kSaleMarkTag = 262;
  static constexpr const char* kEmptyFrame = "images/ui/common/quatily0.png";
  static constexpr const char* kPadClosedFrame = "images/ui/common/qualityClose.png";
  static constexpr const char* kPhoneClosedFrame = "images/ui/wback/qualityClose.png";
  static constexpr const char* kSaleMark = "images/ui/panel/pageItemSelect02.png";
  static constexpr const char* kSaleMarkOff = "images/ui/panel/pageItemSelect01.png";
  // A fate whose level is kept as given rather than read from its experience.
  static constexpr std::int32_t kFateWithFixedLevel = 37;

  static Ref<Card> node() { return makeNode<Card>(); }

  void onEnter() override;
  void onExit() override;
  void draw() override;
  // Makes deferred pictures before drawing.
  void visit() override;

  // Whether loading may leave the pictures for later (set by the grid).
  void setDefersPictures(bool defer) { defersPictures_ = defer; }
  bool hasDeferredPictures() const { return pending_; }
  // Makes the pictures of a deferred load now.
  void showDeferredPictures();

  bool isOwnItem() const { return cardItemID_ > 0; }
  std::int32_t getItemType() const { return cardType_; }
  std::int32_t getBaseID() const { return cardBaseID_; }
  std::int32_t getItemID() const { return cardItemID_; }
  // A card dictionary of the card's fields.
  platform::Dict getCardDict() const;
  // 90 a fate icon, 89 an item icon (an empty node for an id below 1), 88 an
  // equipment icon of the static id; null for any other type.
  static Ref<VxNode> getIconWithType(std::int32_t type, std::int32_t baseId);

  void showItem();
  void hideItem();
  // Loads the other card's content; a card without an object copies only its
  // type, ids and worn flag.
  void changeItemWithOther(Card* other);
  // Loads the dictionary; one without a positive "id" and "count" is ignored.
  void changeItemWithDict(const platform::Dict& dict);
  // Icon, count and level together.
  void setItemVisible(bool visible);

  // For a fate other than fate 37, the level then follows the experience
  // (the fate's level rows).
  void setItemExp(std::int32_t exp);
  // Equipment and fates show "+level" (none below 1).
  void setItemLevel(std::int32_t level);
  // A count above 1 shows.
  void setItemCount(std::int32_t count);
  // The quality frame (quality 0's when the quality has no picture), then the
  // selection frame.
  void setItemQuality(std::int32_t quality);
  void setItemQualitySelect(std::int32_t quality);

  // Removes the object's children, clears the sale choice, id -1, empty frame.
  void removeItem();
  // Counts the cards that were emptied (any card, since the program
  // started): a grid that remembers where its free cards begin checks it.
  static std::uint64_t emptiedCount();
  // The empty frame; unlocked.
  void setItemIsNull();
  void setItemClose(bool closed);
  // Count - n (emptied below 1); count + n.
  void removeItemWithValue(std::int32_t n);
  void addItemWithValue(std::uint32_t n);

  // The batch-sale check mark: shown unchosen, chosen or not, hidden.
  void setItemSelected(bool selected);
  void showItemSelected();
  void hideItemSelected();

  std::int32_t isTrade() const { return isTrade_; }
  void setIsTrade(std::int32_t trade) { isTrade_ = trade; }
  std::int32_t itemExp() const { return itemExp_; }
  std::int32_t itemLevel() const { return itemLevel_; }
  std::int32_t itemQuality() const { return itemQuality_; }
  std::int32_t itemCount() const { return itemCount_; }
  bool itemSelected() const { return itemSelected_; }
  bool itemUsed() const { return itemUsed_; }
  void setItemUsed(bool used) { itemUsed_ = used; }
  bool itemClose() const { return itemClose_; }

 private:
  // Steps 3 and on of loading: icon, then level, trade, experience, quality
  // and count; unlocked. A card that defers its pictures only keeps the
  // fields (the fate level read from the experience).
  void loadContent(std::int32_t level, std::int32_t trade, std::int32_t exp, std::int32_t quality,
                   std::int32_t count);
  void buildPictures(std::int32_t level, std::int32_t trade, std::int32_t exp, std::int32_t quality,
                     std::int32_t count);
  // Replaces the frame (tag 256) by the picture and takes its size.
  void setFrame(const char* file);
  CGPoint centre() const { return CGPoint{contentSize().width / 2, contentSize().height / 2}; }
  // Sets the count at the top right of the quality frame (of the card's box
  // while there is none): the box is the empty slot's frame, wider than the
  // quality frame drawn over it.
  void placeCount();

  std::int32_t cardType_ = 0;
  std::int32_t cardItemID_ = 0;
  std::int32_t cardBaseID_ = 0;
  std::int32_t isTrade_ = 0;
  std::int32_t itemExp_ = 0;
  std::int32_t itemLevel_ = 0;
  std::int32_t itemQuality_ = 0;
  std::int32_t itemCount_ = 0;
  bool itemSelected_ = false;
  bool itemUsed_ = false;
  bool itemClose_ = false;
  bool defersPictures_ = false;
  bool pending_ = false;
};
