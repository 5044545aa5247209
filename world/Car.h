#pragma once
// The mounts window (window type 24): every mount of the static "car" table
// in a horizontal strip; the selected mount's name picture and description,
// and the mount itself with the player's figure standing on it; one button
// at a time to ride a mount the player owns, get off the one he rides, or
// buy one he does not own; and the counts of items 24 and 25 he holds.
//
// Riding and dismounting go to the server as "carDo" ("cid::<owned entry's
// id>", "cid::0" to get off), buying as "carExchange" ("cid::<mount id>")
// after a confirmation. While one of them waits for its reply the action
// buttons take no taps. Leaving the window detaches its pending requests; the
// link's applier of replies without a receiver (GameConnectionHelper) then
// applies them: "carExchange" merges its package, "carDo" sets the player's
// "car" and, through the hook installOrphanedReplyHook installs, the map
// sprite's mount.
//
// A mount's list button carries the mount's id as its tag; the row is looked
// up by that id, so the table's ids need not run without gaps.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The parts held by reference, which the destructor releases.
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"
#include "ui/CarViewerContent.h"
#include "ui/StringSprite.h"
#include "ui/VxPanel.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"
#include "world/AnimationRole.h"

class Car : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 24;
  // Button tags of the three actions.
  static constexpr int kRideTag = 1;
  static constexpr int kBuyTag = 2;
  static constexpr int kDismountTag = 3;
  // The items whose counts the window shows.
  static constexpr std::int32_t kItemA = 24;
  static constexpr std::int32_t kItemB = 25;
  // The item type of their stacks.
  static constexpr std::int32_t kItemStackType = 1;
  // The counts' font size on a phone in pad points (half drawn): 11 points,
  // above 9 in a window drawn at 0.85.
  static constexpr int kPhoneCountSize = 22;
  // z of the mount's figure and of the player's.
  static constexpr int kCarZ = 9;
  static constexpr int kPlayerZ = 10;
  // Seconds the player's figure takes to step on or off the mount.
  static constexpr float kStepTime = 0.3f;

  static Ref<Car> node() { return makeNode<Car>(); }
  ~Car() override;

  void onEnter() override;
  void onExit() override;

  // The player's figure on the stand, raised onto the mount when `onCar`.
  void showPlayerOnCar(bool onCar);
  void showRole();
  void creatCarList();
  void countItem2425();
  // Whether a list button lies inside the panel's visible view.
  bool checkIsInLayer(VxNode* button) const;
  // A tap on a list button: selects the mount of the button's tag.
  void selectCarCallBack(platform::Object* sender);
  void showCar();
  // A tap on one of the three action buttons.
  void byAndBuyCarCallBack(platform::Object* sender);
  // The buy confirmation was accepted.
  void makeSureCallBack();
  void didRequest(const platform::Value& reply, const platform::Value& arg);
  void configTwoButton();

  // The owned entry's "id" of mount `carId`, -1 when the player owns none.
  static std::int32_t getMyCarPackageId(std::int32_t carId);
  // The player's "car", -1 when below 1.
  static std::int32_t getMyPackageCarId();

  // ---- Texts (pure; the window uses them).
  // The rows of the "car" table sorted by "id" ascending.
  static std::vector<platform::Dict> sortedCarRows();
  // The confirmation's price part: the three coin amounts of 1 or more, then
  // the item "useId" with its "count" when the count is 1 or more.
  static std::string priceText(const platform::Value& row);
  // The description as shown on the device: on a phone every "#16#" becomes
  // "#20#".
  static std::string descriptionFor(const std::string& info, bool pad);

  // Sets the player's map sprite onto mount `carId` (0: none), when there is
  // one. Both the window's own replies and orphaned ones use it.
  static void updateMapSprite(std::int32_t carId);
  // Lets GameConnectionHelper's application of an orphaned "carDo" reply
  // also change the map sprite's mount. Idempotent.
  static void installOrphanedReplyHook();

  // ---- State, for the HUD and tests.
  const std::vector<platform::Dict>& carlist() const { return carlist_; }
  const std::optional<platform::Dict>& currenSelectCar() const { return currenSelectCar_; }
  std::int32_t selectedCarId() const;
  std::int32_t pcid() const { return pcid_; }
  bool isRequesting() const { return requesting_; }
  VxSimpleButton* btn_ByCar() const { return btn_ByCar_.get(); }
  VxSimpleButton* btn_BuyCar() const { return btn_BuyCar_.get(); }
  VxSimpleButton* btn_OutCar() const { return btn_OutCar_.get(); }
  gameui::CarViewerContent* cvc() const { return cvc_.get(); }
  VxNode* carTitleName() const { return carTitleName_.get(); }
  gameui::StringSprite* carInfoLabel() const { return description_.get(); }
  AnimationRole* player() const { return player_.get(); }
  // The node that carries the player's figure to its place on the stand.
  VxNode* playerStand() const { return playerStand_.get(); }
  gameui::StringSprite* label24() const { return label24_.get(); }
  gameui::StringSprite* label25() const { return label25_.get(); }
  std::int32_t count24() const { return count24_; }
  std::int32_t count25() const { return count25_; }
  VxPanel* listPanel() const { return panel_.get(); }
  // The list button of mount `carId`, null when none.
  VxSimpleButton* listButton(std::int32_t carId) const;
  std::int32_t playerOffset() const { return playerOffset_; }

 private:
  // A button whose look is the three pictures of `base` ("<base>1.png" ...).
  Ref<VxSimpleButton> actionButton(const std::string& base, int tag);
  void selectRow(const platform::Dict& row);
  void removeCarFigure();
  void sendCarDo(std::int32_t cid);

  std::vector<platform::Dict> carlist_;
  Ref<gameui::CarViewerContent> cvc_;
  Ref<VxNode> carTitleName_;
  Ref<gameui::StringSprite> description_;
  std::optional<platform::Dict> currenSelectCar_;
  Ref<VxSimpleButton> btn_ByCar_;
  Ref<VxSimpleButton> btn_BuyCar_;
  Ref<VxSimpleButton> btn_OutCar_;
  std::int32_t pcid_ = 0;
  Ref<AnimationRole> player_;
  Ref<VxNode> playerStand_;
  Ref<gameui::StringSprite> label24_;
  Ref<gameui::StringSprite> label25_;
  std::int32_t count24_ = 0;
  std::int32_t count25_ = 0;
  Ref<VxSprite> bg_payitem_;
  std::int32_t playerOffset_ = 0;
  Ref<VxPanel> panel_;
  std::vector<Ref<VxSimpleButton>> listButtons_;
  // What the last layout added, removed before the next one.
  std::vector<Ref<VxNode>> built_;
  // A "carDo" or "carExchange" waits for its reply.
  bool requesting_ = false;
};
