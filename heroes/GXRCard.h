#pragma once
// GXRCard: a drawn good of the star-gazing room as a small card: a plate,
// the good's icon (an object icon, or a fate icon with its quality's glow),
// its name or count under it and the trade mark in its top-right corner.
// The card is the size of its touch square (48 points on a pad, 24 on a
// phone), anchored at its centre; the name label lies under the centre (50
// points on a pad, 22.5 on a phone). A fate's name with its count ("name"
// "x" count) too wide for the card's slot keeps the name under the card and
// shows the count in the card's lower right corner, so that neither is drawn
// smaller. A card names the wait entry it belongs to; fate names and
// qualities come from the room's fate table.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "world/AnimationViewer.h"

class VxLabelTTF;
class VxSprite;

class GXRCard : public AnimationViewer {
 public:
  static constexpr int kIconTag = 0;
  static constexpr int kNameTag = 1;
  static constexpr int kTradeTag = 2;
  static constexpr int kPlateTag = 3;
  static constexpr int kCountTag = 4;
  static constexpr const char* kTradeImage = "images/ui/common/yuanbao.png";
  static constexpr const char* kPlateImage = "images/ui/panel/GXRCard.png";
  static constexpr const char* kFont = "Verdana-Bold";

  static Ref<GXRCard> node() { return makeNode<GXRCard>(); }

  // Anchor at the centre, the touch square's size, the plate under it.
  bool init() override;
  // The base entry, then setNull for a card that nothing filled yet: a
  // fresh card shows fate 1.
  void onEnter() override;
  void setNull();

  // From a result record {"type", "id", "bid", "count", "isTrade"}; a
  // record whose "bid" is not positive and whose "type" lies outside 0 to
  // 4 changes nothing.
  void changeItemWithDict(const platform::Value& record);
  // Kind, wait entry, template id, count and trade flag of another card.
  void changeItemWithOther(const GXRCard* other);

  // The template id: the icon of the kind anew; a fate names the card.
  void setCardID(std::int32_t cardId);
  // Below 1 ignored; otherwise the count and the name it gives.
  void setCount(std::int32_t count);
  // 1 shows the trade mark, anything else hides it.
  void setIsTrade(std::int32_t isTrade);
  // Nothing changes the name; otherwise the label shows the text.
  void setName(const std::optional<std::string>& name);
  void setNameVisible(bool visible);
  // A card whose names wait until it is first drawn (the strip's cards: a
  // long strip renders only the names it shows). Set before it is filled.
  void setDeferName(bool defer) { deferName_ = defer; }
  // Renders a name that waits (with the visibility asked for meanwhile).
  void showPendingName();
  const std::optional<std::string>& pendingName() const { return pendingName_; }

  std::int32_t getItemID() const { return itemID_; }
  void setItemID(std::int32_t id) { itemID_ = id; }
  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  std::int32_t cardID() const { return cardID_; }
  std::int32_t count() const { return count_; }
  std::int32_t isTrade() const { return isTrade_; }
  // The touch square in the parent's space.
  CGRect rect() const;

  VxLabelTTF* nameLabel() const;
  // The count in the card's corner, for a counted name too wide for its
  // slot (null otherwise; hidden with the name).
  VxLabelTTF* countLabel() const;
  VxSprite* tradeMark() const;
  VxNode* icon() const;

 private:
  void placeName();
  // Shows `text` in the card's corner (made on first need); an empty text
  // removes it.
  void showCornerCount(const std::string& text);
  void renderName(const std::string& name, bool show);
  void fill(std::int32_t cardId, std::int32_t count, std::int32_t isTrade);
  // The icon of the template id's kind anew; the fate's name, if any.
  std::optional<std::string> placeIcon(std::int32_t cardId);
  // The name a count gives (none for kinds 1 and 3 or a fate without row).
  std::optional<std::string> countName(std::int32_t count) const;

  int type_ = 2;
  std::int32_t itemID_ = 0;
  std::int32_t cardID_ = 0;
  std::int32_t count_ = 0;
  std::int32_t isTrade_ = 0;
  // Nothing has filled the card since it was made.
  bool fresh_ = true;
  bool deferName_ = false;
  std::optional<std::string> pendingName_;
  bool nameShown_ = true;
};
