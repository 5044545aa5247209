#pragma once
// The HUD's upper-right menu, as far as the HUD root needs it until the menu
// itself is built: a layer that keeps what it was last told (the map type,
// the map name's presence, the unlocked entries) so that the root's
// forwarding can be followed. It draws nothing yet.

#include <cstdint>

#include "engine/input/VxLayer.h"

class UpperRightMenu : public VxLayer {
 public:
  static Ref<UpperRightMenu> create() { return makeNode<UpperRightMenu>(); }

  // The menu's buttons for the map type.
  void updateStatus(std::int32_t mapType) { mapType_ = mapType; }
  std::int32_t mapType() const { return mapType_; }
  // Reads the unread mail count again.
  void updateMailCount() { ++mailCountUpdates_; }
  int mailCountUpdates() const { return mailCountUpdates_; }
  // Slides its buttons for the HUD's shown / hidden state.
  void changeUI() { ++slides_; }
  int slides() const { return slides_; }
  // Moves the map and back buttons for the HUD's other-UI state.
  void changeMapBtn() { ++mapButtonMoves_; }
  int mapButtonMoves() const { return mapButtonMoves_; }
  // Shows the current map's name (YES) or an empty plate (NO).
  void showMapName(bool hasName) {
    mapNameShown_ = true;
    hasMapName_ = hasName;
  }
  bool mapNameShown() const { return mapNameShown_; }
  bool hasMapName() const { return hasMapName_; }

  void unlockDaily() { dailyUnlocked_ = true; }
  void unlockDailyFunction() { dailyFunctionUnlocked_ = true; }
  void unlockTask() { taskUnlocked_ = true; }
  bool dailyUnlocked() const { return dailyUnlocked_; }
  bool dailyFunctionUnlocked() const { return dailyFunctionUnlocked_; }
  bool taskUnlocked() const { return taskUnlocked_; }

  // Where the quest tracker's pointer aims.
  CGPoint tracePt() const { return tracePt_; }
  void setTracePt(CGPoint point) { tracePt_ = point; }

 private:
  std::int32_t mapType_ = 0;
  int mailCountUpdates_ = 0;
  int slides_ = 0;
  int mapButtonMoves_ = 0;
  bool mapNameShown_ = false;
  bool hasMapName_ = false;
  bool dailyUnlocked_ = false;
  bool dailyFunctionUnlocked_ = false;
  bool taskUnlocked_ = false;
  CGPoint tracePt_{};
};
