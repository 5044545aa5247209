#pragma once
// The icon of a worn piece in a worn-equipment slot: the quality frame (and a
// hidden selected frame), the piece's picture, and the level glyph with the
// level's digits hanging from the top-left corner, laid out like the bag's
// item icon.

#include <cstdint>

#include "engine/nodes/VxSprite.h"
#include "items/itemIconLook.h"

class Equipment : public VxSprite {
 public:
  static constexpr int kFrameTag = itemicon::kFrameTag;
  static constexpr int kSelectTag = itemicon::kSelectFrameTag;
  static constexpr int kPictureTag = 3008;
  static constexpr int kGlyphTag = itemicon::kGlyphTag;
  static constexpr int kLevelTag = itemicon::kNumberTag;
  static constexpr int kFrameZ = 0;
  static constexpr int kPictureZ = 1;
  static constexpr int kNumberZ = 5;

  static Ref<Equipment> node() { return makeNode<Equipment>(); }
  // A new icon with these values set in this order.
  static Ref<Equipment> getEquipment(std::int32_t rid, std::int32_t eid, std::int32_t ueid, std::int32_t part,
                                     std::int32_t level, std::int32_t quality);

  // Content size 43 x 43 (86 x 86 on the pad).
  bool init() override;

  // The frame and the level show or hide; the selected frame stays hidden
  // and the picture always shows.
  void showOther(bool visible);
  void showSelect(bool /*selected*/) {}
  // Replaces both frames of the quality.
  void setQuality(std::int32_t quality);
  // Replaces the glyph and digits; none below level 1.
  void setLevel(std::int32_t level);
  // Replaces the picture; none for an id below 1.
  void setEid(std::int32_t eid);

  std::int32_t rid() const { return rid_; }
  void setRid(std::int32_t rid) { rid_ = rid; }
  std::int32_t eid() const { return eid_; }
  std::int32_t ueid() const { return ueid_; }
  void setUeid(std::int32_t ueid) { ueid_ = ueid; }
  std::int32_t part() const { return part_; }
  void setPart(std::int32_t part) { part_ = part; }
  std::int32_t level() const { return level_; }
  std::int32_t quality() const { return quality_; }

 private:
  std::int32_t rid_ = 0;
  std::int32_t eid_ = 0;
  std::int32_t ueid_ = 0;
  std::int32_t part_ = 0;
  std::int32_t level_ = 0;
  std::int32_t quality_ = 0;
};
