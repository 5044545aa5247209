#pragma once
// One cell of the fish exchange window: the quality frame of the fish's item
// row (tag 2001), the fish's icon (2002) and the count shown (2003). The
// node's tag is the stack's id, 0 for an empty cell, which shows the empty
// slot picture instead.

#include <cstdint>

#include "engine/input/VxLayer.h"
#include "platform/foundation/Value.h"

class FishItem : public VxLayer {
 public:
  static constexpr int kFrameTag = 2001;
  static constexpr int kIconTag = 2002;
  static constexpr int kCountTag = 2003;
  static constexpr const char* kFrameFormat = "images/ui/common/quality%d.png";
  static constexpr const char* kFrameFallback = "images/ui/common/quality0.png";
  static constexpr const char* kNullImage = "images/ui/panel/itemNull.png";

  static Ref<FishItem> node() { return makeNode<FishItem>(); }
  // A cell of the stack {"id", "iid", "count"}; an empty cell for anything
  // but a dictionary.
  static Ref<FishItem> initWithDict(const platform::Value& dict);

  // Fills the cell from a stack, or empties it for anything else.
  void setDict(const platform::Value& dict);
  // Stores the count and shows it ("%d").
  void setCount(std::int32_t count);
  // Drops the frame, icon and count; tag 0, count 0, the empty slot picture.
  void setNull();

  std::int32_t iid() const { return iid_; }
  void setIid(std::int32_t iid) { iid_ = iid; }
  std::int32_t count() const { return count_; }

 private:
  void showPicture(const char* file, int tag);

  std::int32_t iid_ = 0;
  std::int32_t count_ = 0;
};
