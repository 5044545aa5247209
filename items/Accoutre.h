#pragma once
// One worn equipment piece in the jewel window's equipment column: the part
// picture, the quality frame (a second frame shows while selected), the
// piece's icon and its strengthening level.

#include <cstdint>

#include "platform/foundation/Value.h"
#include "ui/Widget.h"

class Accoutre : public gameui::Widget {
 public:
  static constexpr int kQualityFrameTag = 2007;
  static constexpr int kSelectFrameTag = 2008;
  static constexpr int kFrameZ = 1;
  static constexpr int kIconZ = 5;
  static constexpr int kLevelZ = 7;
  // In pad points (half on the phone).
  static constexpr float kSide = 86;

  static Ref<Accoutre> node() { return makeNode<Accoutre>(); }
  // Touch on; 86 x 86 points on the pad, 43 x 43 on the phone.
  bool init() override;
  void resetStatus() override { setSelected(false); }

  // A piece {"part", "level", "quality", "eid", "ueid"}; null does nothing.
  void showWithInfo(const platform::Value& piece);
  void setPart(std::int32_t part);
  // Both frames anew; none for a negative quality.
  void setQuality(std::int32_t quality);
  // The level number anew; none below 1.
  void setLevel(std::int32_t level);
  // The piece's icon anew; none for an id below 1.
  void setEid(std::int32_t eid);
  // The quality frame while not selected, the selected frame while selected.
  void setSelected(bool selected);

  bool selected() const { return selected_; }
  std::int32_t quality() const { return quality_; }
  std::int32_t level() const { return level_; }
  std::int32_t part() const { return part_; }
  std::int32_t ueid() const { return ueid_; }
  void setUeid(std::int32_t ueid) { ueid_ = ueid; }
  std::int32_t eid() const { return eid_; }

 private:
  bool selected_ = false;
  std::int32_t quality_ = 0;
  std::int32_t level_ = 0;
  std::int32_t ueid_ = 0;
  std::int32_t part_ = 0;
  std::int32_t eid_ = 0;
  Ref<VxNode> partPicture_;
  Ref<VxNode> icon_;
};
