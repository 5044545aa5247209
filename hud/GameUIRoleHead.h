#pragma once
// The HUD's role head (upper-left corner, tag 1003 of the HUD root): the
// player's portrait in its frame, name, level plate and VIP label, the three
// currencies, the top-up button, and a column of the other heroes of the
// battle team that folds out from under the bar. A tap on the portrait or a
// hero of the column opens the player panel on that hero; the top-up button
// opens the first top-up offer or the exchange shop. While it is on the scene
// it rebuilds itself whenever the player record, the bag or the role list
// changes.
//
// Children (tags): the background bar (untagged, z 0), the portrait frame
// 100089, the arrow button of the column 2, the level plate 4, the currency
// displays 5 ("coin2"), 6 ("coin3") and 7 ("coin1"), the level label 8, the
// name label 9, the VIP label 10. The menu roleHeadUIMenu holds the portrait
// item 0, the top-up item 1 and the column toggle 3; peiJiangMenu the hero
// portraits 11, 12, ...

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelFX.h"  // GameMoney.h makes displays, which need the label whole
#include "hud/MyMenu.h"
#include "hud/gameCoins.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/GameMoney.h"

class VxMenuItemSprite;
namespace gameui {
class RoleIconViewerContent;
}
class VxSimpleButton;
class VxSprite;

class GameUIRoleHead : public VxLayerColor {
 public:
  // Child tags of the part.
  static constexpr int kFrameTag = 100089;
  static constexpr int kArrowTag = 2;
  static constexpr int kLevelPlateTag = 4;
  static constexpr int kCoin2Tag = 5;
  static constexpr int kCoin3Tag = 6;
  static constexpr int kCoin1Tag = 7;
  static constexpr int kLevelLabelTag = 8;
  static constexpr int kNameLabelTag = 9;
  static constexpr int kVipLabelTag = 10;
  static constexpr int kCoinTabTag = 19;
  // Item tags of roleHeadUIMenu.
  static constexpr int kPortraitItemTag = 0;
  static constexpr int kChargeItemTag = 1;
  static constexpr int kToggleItemTag = 3;
  // The hero portraits are tagged from kFirstHeroTag on; those up to
  // kLastHeroTag open the player panel.
  static constexpr int kFirstHeroTag = 11;
  static constexpr int kLastHeroTag = 17;
  // The highest level shown.
  static constexpr std::int32_t kShownLevelCap = 99;
  // The column's move, in seconds.
  static constexpr float kUncoilTime = 0.1f;
  // Windows the head opens.
  static constexpr int kPlayerPanelWindow = 2;
  static constexpr int kFirstChargeWindow = 41;
  static constexpr int kExchangeWindow = 26;

  static constexpr const char* kBarImage = "images/ui/panel/bar.png";
  // The tab under the bar's right part holding the silver row.
  static constexpr const char* kCoinTabImage = "images/ui/panel/bar_coin.png";
  static constexpr const char* kFrameImage = "images/ui/common/headback.png";
  static constexpr const char* kArrowImage = "images/ui/button/bt_cri.png";
  static constexpr const char* kToggleImage = "images/ui/common/common1.png";
  static constexpr const char* kLevelPlateImage = "images/ui/button/bt_levelbar.png";
  static constexpr const char* kFirstChargePath = "images/ui/button/bt_First_charge";
  static constexpr const char* kPadDepositPath = "images/ui/button/bt_main_ui_deposit";
  static constexpr const char* kPhoneDepositPath = "images/ui/wback/bt_main_ui_deposit";

  static Ref<GameUIRoleHead> node() { return makeNode<GameUIRoleHead>(); }

  // Builds the part (the first time), folds the column in, shows the player
  // record and follows "ConnPost_updatePlayerInfo", "ConnPost_updatePackage"
  // and "ConnPost_updateRolelist" until it leaves the scene.
  void onEnter() override;
  void onExit() override;

  // Remakes the top-up button; the map type is not used.
  void updateStatus(std::int32_t mapType);
  // The top-up button's image base for the player and the device.
  static std::string getChargePath();
  // Observer of the three notifications: updateAll.
  void updatePackage(const platform::Notification& notification);
  // Shows the player record: portrait, VIP, name, level, currencies, and the
  // battle team's other heroes.
  void updateAll();
  void updateRoleHead(std::int32_t rid);
  void updateRoleName(const std::string& name);
  // "Lv%d" with the level capped at 99.
  void updateLevel(std::int32_t level);
  // "VIP%d", shown only from VIP 1 on.
  void updateVIP(std::int32_t vip);
  // The first ingot ("coin2") in tag 5, the second ("coin3") in tag 6 and the
  // silver ("coin1") in tag 7, however the caller holds them.
  void updateMoneyWithYuanBao01(const GameCoins& coins);
  // Rebuilds the hero column from the role ids, leaving the player's own role
  // out.
  void updateTeamMember(const std::vector<std::int32_t>& roleIds);
  // The tap handler of every item and button of the head.
  void menuCallbackBack(platform::Object* sender);
  // Folds the column out (or in), flipping the direction once the move ends.
  void moveUncoil();
  void uncoilBackCall();

  // -1 while the column is folded in, 1 while it is out.
  std::int32_t uncoiledDir() const { return bt_uncoiledDir_; }
  MyMenu* roleHeadUIMenu() const { return roleHeadUIMenu_.get(); }
  MyMenu* peiJiangMenu() const { return peiJiangMenu_.get(); }
  // The part's height: the background bar's.
  float barHeight() const { return barHeight_; }
  gameui::GameMoney* moneyDisplay(int tag) const;
  // The currencies shown, read back from the displays.
  GameCoins coins() const;
  VxLabelFX* levelLabel() const;
  VxLabelFX* nameLabel() const;
  VxLabelFX* vipLabel() const;
  // The hero portrait items in order.
  std::vector<VxMenuItemSprite*> heroItems() const;

 private:
  void build();
  static Ref<VxLabelFX> makeHeadLabel(const std::string& text, float fontSize);
  // The battle team's role ids without the player's own role.
  static std::vector<std::int32_t> otherTeamMembers();
  float frameWidth() const;
  // The portrait's look in the portrait item: centred on the frame (of the
  // item's size), mirrored, scaled down to fit it.
  static void placePortrait(gameui::RoleIconViewerContent* icon, CGSize frame);
  void placeSecondIngot();
  void openPlayerPanel(std::int32_t roleId);

  std::int32_t bt_uncoiledDir_ = -1;
  Ref<MyMenu> roleHeadUIMenu_;
  Ref<MyMenu> peiJiangMenu_;
  float barHeight_ = 0;
  bool built_ = false;
  bool observing_ = false;
};
