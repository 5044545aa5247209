#pragma once
// The icon of one jewel in the jewel window's slot ring: the quality frame
// (and a selected frame that stays hidden), the jewel's picture and its level
// number. The slot hides the frame and the number while the jewel is dragged.

#include <cstdint>

#include "engine/nodes/VxSprite.h"

class Jewel : public VxSprite {
 public:
  static constexpr int kQualityFrameTag = 2007;
  static constexpr int kSelectFrameTag = 2008;
  static constexpr int kIconTag = 3008;
  static constexpr int kLevelZ = 5;

  static Ref<Jewel> node() { return makeNode<Jewel>(); }
  // A new icon with setUeid, setJid, setUjid, setPart, setLevel and
  // setQuality, in that order.
  static Ref<Jewel> getJewel(std::int32_t ueid, std::int32_t jid, std::int32_t ujid, std::int32_t part,
                             std::int32_t level, std::int32_t quality);

  // 86 x 86 points on the pad, 43 x 43 on the phone.
  bool init() override;

  // The quality frame and the level number take `shown` as visibility; the
  // selected frame is hidden.
  void showOther(bool shown);
  // Does nothing.
  void showSelect(bool /*selected*/) {}

  // Both frames of the quality anew (no range check: a quality without a
  // picture shows no frame).
  void setQuality(std::int32_t quality);
  // The level number anew; none below 1.
  void setLevel(std::int32_t level);
  // The picture of the gem anew; none for an id below 1.
  void setJid(std::int32_t jid);

  std::int32_t ueid() const { return ueid_; }
  void setUeid(std::int32_t ueid) { ueid_ = ueid; }
  std::int32_t jid() const { return jid_; }
  std::int32_t ujid() const { return ujid_; }
  void setUjid(std::int32_t ujid) { ujid_ = ujid; }
  std::int32_t part() const { return part_; }
  void setPart(std::int32_t part) { part_ = part; }
  std::int32_t level() const { return level_; }
  std::int32_t quality() const { return quality_; }

 private:
  std::int32_t ueid_ = 0;
  std::int32_t jid_ = 0;
  std::int32_t ujid_ = 0;
  std::int32_t part_ = 0;
  std::int32_t level_ = 0;
  std::int32_t quality_ = 0;
};
