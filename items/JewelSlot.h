#pragma once
// The ring of six jewel slots of one equipment piece in the jewel window.
// How many slots are open follows the piece's level requirement ("limit" of
// its "equip" row) through the setting "gemMaxIndex"; the open slots are the
// lowest numbers, each a JewelTray holding the jewel inlaid there, the others
// show a closed picture. The ring's origin is the centre of its background.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/VxNode.h"
#include "items/JewelTray.h"
#include "items/jewelSettings.h"


class JewelSlot : public VxNode {
 public:
  static constexpr std::int32_t kNoPiece = -1;
  static constexpr const char* kBackgroundImage = "images/ui/jewel/bg_slot.png";
  static constexpr const char* kClosedImage = "images/ui/common/qualityClose.png";

  // A new ring of this kind (the jewel window makes kind 1).
  static Ref<JewelSlot> initWithType(std::int32_t type);
  JewelSlot();
  ~JewelSlot() override;

  // Kind, no piece, the slot positions, "gemMaxIndex" read and the
  // background added.
  bool initWithTypeValue(std::int32_t type);
  // A ring of kind 1 that shows no piece yet shows six closed slots.
  void onEnter() override;

  // The index (1..6) of the first open slot whose centre, in world space, lies
  // within half a slot's width of `worldPoint` (inclusive); -1 when none.
  std::int32_t getIndexByPoint(CGPoint worldPoint);
  void updateWithPlayerEquipId(std::int32_t ueid) { setPlayerEquipId(ueid); }
  // Stores the piece and rebuilds the ring.
  void setPlayerEquipId(std::int32_t ueid);
  // Rebuilds the ring for the piece `ueid` (-1: six closed slots).
  void updateAllWithPlayerEquipId(std::int32_t ueid);
  std::int32_t playerEquipId() const { return playerEquipId_; }

  std::int32_t type() const { return type_; }
  // The centre of slot k at index k - 1.
  const std::array<CGPoint, jewelsettings::kMaxJewelSlots>& posArray() const { return posArray_; }
  const std::vector<Ref<JewelTray>>& jewelTrayArray() const { return jewelTrayArray_; }
  const std::vector<jewelsettings::GemOpenRange>& globalOpenArray() const { return globalOpenArray_; }
  // The tray of open slot `index` (1..6), or null.
  JewelTray* trayAt(std::int32_t index) const;

 private:
  std::int32_t type_ = 0;
  std::int32_t playerEquipId_ = kNoPiece;
  std::array<CGPoint, jewelsettings::kMaxJewelSlots> posArray_{};
  std::vector<Ref<JewelTray>> jewelTrayArray_;
  std::vector<jewelsettings::GemOpenRange> globalOpenArray_;
};
