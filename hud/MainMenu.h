#pragma once
// The HUD's function-button bar, as far as the HUD root and the tutorial
// need it until the bar itself is built: a layer that knows whether it is
// unfolded and which buttons were added to it. It draws nothing yet.
//
// The constants are the ids of the bar's buttons: the tags of the HUD's
// buttons, and the ids the player record's "userMenu" keeps
// (GameConfigure::getUserMenuList).

#include <cstdint>
#include <vector>

#include "engine/input/VxLayer.h"

class MainMenu : public VxLayer {
 public:
  static constexpr int kControl = 1;  // folds and unfolds the menu
  static constexpr int kSit = 2;
  static constexpr int kUnion = 3;
  static constexpr int kRecruitment = 4;
  static constexpr int kStarGazing = 5;
  static constexpr int kStrengthening = 6;
  static constexpr int kFormations = 7;
  static constexpr int kWeapon = 8;
  static constexpr int kBag = 9;
  static constexpr int kHeroPanel = 10;
  static constexpr int kSettings = 11;
  static constexpr int kFriends = 12;
  static constexpr int kChapterChallenge = 13;
  static constexpr int kArena = 14;
  static constexpr int kTrade = 15;
  static constexpr int kJumpMap = 16;
  static constexpr int kQuests = 17;
  static constexpr int kDailyActivities = 19;

  // A new bar, unfolded.
  static Ref<MainMenu> getInstance() { return makeNode<MainMenu>(); }

  // The bar is unfolded.
  bool OpenMenu() const { return open_; }
  void closeMenu() { open_ = false; }
  void unfoldMenu() { open_ = true; }
  // Adds the button of `menuId` on the side `dir` (0 the row).
  void addMenuItem(std::int32_t menuId, std::int32_t dir) {
    (void)dir;
    added_.push_back(menuId);
  }
  const std::vector<std::int32_t>& addedItems() const { return added_; }

 private:
  bool open_ = true;
  std::vector<std::int32_t> added_;
};
