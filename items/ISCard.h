#pragma once
// The item cell of the synthesis window: a plain slot frame, the item's
// quality frame and icon over it, and the owned count in the upper-right
// corner ("99+" from 100 on). The three currencies (items 1 to 3) have icons
// of the bundle; other items load theirs on demand.

#include <cstdint>

#include "engine/nodes/VxSprite.h"

class ISCard : public VxSprite {
 public:
  static constexpr int kFrameTag = 257;
  static constexpr int kIconTag = 258;
  static constexpr int kCountTag = 259;
  // The plain frame under everything (below the quality frame).
  static constexpr int kBaseTag = 256;
  static constexpr const char* kPlainFrame = "images/ui/common/quality0.png";

  static Ref<ISCard> node() { return makeNode<ISCard>(); }

  // The base behaviour, then the plain frame.
  void onEnter() override;

  // A negative count stores 0 and changes nothing else.
  void setItemCount(std::int32_t count);
  std::int32_t itemCount() const { return itemCount_; }
  bool isOwnItem() const { return cardFid_ > 0; }
  // The item row's "quality", 0 without a row.
  static std::int32_t getItemQualityWithFid(std::int32_t fid);
  // Shows item `fid` (nothing for ids below 1).
  void changeItemWithFid(std::int32_t fid);
  // The quality frame of `quality`, the plain one when that picture is missing.
  void setItemQuality(std::int32_t quality);
  std::int32_t itemQuality() const { return itemQuality_; }
  // Takes the quality frame and the icon away; the card shows no item.
  void removeItem();
  // The plain frame, centred, and the card sized to it (once).
  void setItemIsNull();

  std::int32_t cardFid() const { return cardFid_; }
  // The count's text as shown ("" before any count).
  std::string countText() const;

 private:
  std::int32_t cardFid_ = 0;
  std::int32_t itemQuality_ = 0;
  std::int32_t itemCount_ = 0;
};
