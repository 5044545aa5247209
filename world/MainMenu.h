#pragma once
// The ids of the main menu's buttons: the tags of the HUD's buttons, and the
// ids the player record's "userMenu" keeps (GameConfigure::getUserMenuList).

namespace MainMenu {

inline constexpr int kControl = 1;  // folds and unfolds the menu
inline constexpr int kSit = 2;
inline constexpr int kUnion = 3;
inline constexpr int kRecruitment = 4;
inline constexpr int kStarGazing = 5;
inline constexpr int kStrengthening = 6;
inline constexpr int kFormations = 7;
inline constexpr int kWeapon = 8;
inline constexpr int kBag = 9;
inline constexpr int kHeroPanel = 10;
inline constexpr int kSettings = 11;
inline constexpr int kFriends = 12;
inline constexpr int kChapterChallenge = 13;
inline constexpr int kArena = 14;
inline constexpr int kTrade = 15;
inline constexpr int kJumpMap = 16;
inline constexpr int kQuests = 17;
inline constexpr int kDailyActivities = 19;

}  // namespace MainMenu
