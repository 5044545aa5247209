#pragma once
// One package cell of the top-up list: the frame of its look (level 0 to 4,
// from the ingots it holds), the package picture, name and ingot count, the
// selection frame and marker, a bonus badge when the package gives free
// ingots, and the first-purchase mark while the player has never paid. The
// badge's number is drawn at its own size (a stretched label would blur).

#include <cstdint>
#include <string>

#include "engine/input/VxLayer.h"

#include "engine/nodes/VxSprite.h"

class ExchangeItem : public VxLayer {
 public:
  static constexpr int kFirstMarkTag = 20201;
  static constexpr int kBadgeTag = 20202;
  // A cell's tag is its package id plus this.
  static constexpr int kCellTagBase = 10000;

  static Ref<ExchangeItem> node() { return makeNode<ExchangeItem>(); }

  // The look of a package of that many ingots: up to 100 -> 0, 101-500 -> 1,
  // 501-1000 -> 2, 1001-5000 -> 3, more -> 4.
  static std::int32_t levelForCoins(std::int64_t coins);
  // Frame pictures and package picture of a look (4 for any other).
  static const char* normalFrame(std::int32_t level);
  static const char* selectedFrame(std::int32_t level);
  static const char* packagePicture(std::int32_t level);

  bool init() override;
  void onEnter() override;

  void setIsSelected(bool selected);
  void setIsFirstExchange(bool first);
  void setFreeCount(std::int32_t freeCount);

  std::int32_t gid() const { return gid_; }
  void setGid(std::int32_t gid) { gid_ = gid; }
  std::int64_t count() const { return count_; }
  void setCount(std::int64_t count) { count_ = count; }
  std::int32_t freeCount() const { return freeCount_; }
  std::int32_t level() const { return level_; }
  void setLevel(std::int32_t level) { level_ = level; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  bool isSelected() const { return isSelected_; }
  bool isFirstExchange() const { return isFirstExchange_; }
  VxSprite* normalSprite() const { return normal_.get(); }
  VxSprite* selectedSprite() const { return selected_.get(); }
  VxSprite* selectedIcon() const { return selectedIcon_.get(); }

 private:
  void showSelection();

  std::int32_t gid_ = 0;
  std::int64_t count_ = 0;
  std::int32_t freeCount_ = 0;
  std::int32_t level_ = 0;
  std::string name_;
  bool isSelected_ = false;
  bool isFirstExchange_ = false;
  Ref<VxSprite> normal_;
  Ref<VxSprite> selected_;
  Ref<VxSprite> selectedIcon_;
  Ref<VxSprite> coinsIcon_;
};
