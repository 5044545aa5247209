/*
 * Turns ids into picture file names and hands them to showStill together with a resource type and
 * a selector. A factory makes the node, the load method stores the id and whatever else shapes the
 * name, and the show method builds the name from those fields. The selector is that same show
 * method and takes no arguments, so a later run has nothing but the fields to go by: they must be
 * set before the first show. Classes that pass a pointer such as &picture_ reach the shown picture
 * through it afterwards.
 */
#include "ui/IconViewerContent.h"

#include <fmt/format.h>

#include "engine/core/VxDirector.h"
#include "engine/render/vxDrawingPrimitives.h"
#include "ui/ClickAnimation.h"

namespace gameui {

namespace {

// Resource types.
constexpr int kEquipPicType = 23;
constexpr int kRecruitIconType = 24;
constexpr int kEquipmentType = 31;
constexpr int kFateType = 32;
constexpr int kItemType = 33;
constexpr int kSpiritType = 34;
constexpr int kTaskIconType = 35;
constexpr int kCarIconType = 36;
constexpr int kWeaponType = 50;
constexpr int kHeadIconType = 60;
constexpr int kMonsterIconType = 61;
constexpr int kMemberIconType = 62;
constexpr int kTeamIconType = 63;
constexpr int kTalkNpcType = 70;
constexpr int kTalkRoleType = 71;
constexpr int kInbetweeningType = 81;
constexpr int kJewelType = 82;

// A size of the phone, doubled on the pad.
CGSize sized(float phoneWidth, float phoneHeight) {
  // An icon of 31.5 x 31.5 on the phone becomes 63 x 63 on the pad.
  const float k = BaseLoaderViewerContent::isPad() ? 2 : 1;
  return CGSize{phoneWidth * k, phoneHeight * k};
}
constexpr float kSmallIcon = 31.5f;

// The selector of the show method without arguments of a class whose name
// is overloaded.
template <class C>
platform::Selector<> showCall(void (C::*method)(), std::string_view name) {
  // The parameter type void (C::*)() picks the overload: showSpirit, for example, also exists with
  // two arguments, so its address alone would be ambiguous.
  return platform::makeSelector(method, name);
}

}  // namespace

// ---- Item

Ref<ItemIconViewerContent> ItemIconViewerContent::create(std::int32_t itemId) {
  auto loader = node();
  if (loader) loader->loadTargetItemIcon(itemId);
  return loader;
}

// Called from create, the loader has no parent yet, so showItemIcon returns at once and just the
// id and size remain for onEnter to use. On a loader already in a scene, the same call shows the
// new id right away.
void ItemIconViewerContent::loadTargetItemIcon(std::int32_t itemId) {
  item_id_ = itemId;
  setContentSize(sized(kSmallIcon, kSmallIcon));
  showItemIcon();
}

void ItemIconViewerContent::onEnter() {
  BaseLoaderViewerContent::onEnter();
  showItemIcon();
}

void ItemIconViewerContent::showItemIcon() {
  // A negative id stands for no item. Id 0 passes and asks for item0.png.
  if (!parent() || item_id_ < 0) return;
  if (showStill({kItemType, fmt::format("item{}.png", item_id_),
                 VX_SEL(ItemIconViewerContent::showItemIcon)}) == Outcome::Failed) {
    // A failure takes the loader's indicator away here, where equipment and fate icons ignore the
    // result.
    hideLoader();
  }
}

// ---- Jewel

Ref<JewlIconViewerContent> JewlIconViewerContent::create(std::int32_t jewelId) {
  auto loader = node();
  if (loader) loader->loadTargetJewlIcon(jewelId);
  return loader;
}

void JewlIconViewerContent::loadTargetJewlIcon(std::int32_t jewelId) {
  jewel_id_ = jewelId;
  setContentSize(sized(kSmallIcon, kSmallIcon));
  showJewelIcon();
}

// The base class enters first; by now the parent is set, so the show that did nothing during
// create can go ahead.
void JewlIconViewerContent::onEnter() {
  BaseLoaderViewerContent::onEnter();
  showJewelIcon();
}

// The id is not tested, only the parent: id 5 asks for jewel5.png.
void JewlIconViewerContent::showJewelIcon() {
  if (!parent()) return;
  if (showStill({kJewelType, fmt::format("jewel{}.png", jewel_id_),
                 VX_SEL(JewlIconViewerContent::showJewelIcon)}) == Outcome::Failed) {
    hideLoader();
  }
}

// ---- Equipment

Ref<EquipmentIconViewerContent> EquipmentIconViewerContent::create(std::int32_t equipId) {
  auto loader = node();
  if (loader) loader->loadTargetEquipIcon(equipId);
  return loader;
}

void EquipmentIconViewerContent::loadTargetEquipIcon(std::int32_t equipId) {
  equip_id_ = equipId;
  setContentSize(sized(42, 42));
  showEquipIcon();
}

void EquipmentIconViewerContent::onEnter() {
  BaseLoaderViewerContent::onEnter();
  showEquipIcon();
}

void EquipmentIconViewerContent::showEquipIcon() {
  // Id 0 stands for no equipment. The test comes before the removal below, so in that case the
  // children are left as they are.
  if (equip_id_ == 0 || !parent()) return;
  // This method runs after loading, at each entry and as the selector's target, so a child left
  // under the placeholder tag goes before showStill runs again.
  removeChildByTag(kPlaceholderTag, true);
  // After a failed download the indicator stays.
  showStill({kEquipmentType, fmt::format("equip{}.png", equip_id_),
             VX_SEL(EquipmentIconViewerContent::showEquipIcon)});
}

// ---- Fate

Ref<FateIconViewerContent> FateIconViewerContent::create(std::int32_t fateId) {
  auto loader = node();
  if (!loader) return nullptr;
  loader->setFateId(fateId);
  loader->loadTargetFateIcon(fateId);
  return loader;
}

Ref<FateIconViewerContent> FateIconViewerContent::create(std::int32_t fateId, std::int32_t quality) {
  auto loader = node();
  if (!loader) return nullptr;
  // The id goes in before the quality, because setQuality with 0 looks up the row of fateId_.
  loader->setFateId(fateId);
  loader->setQuality(quality);
  loader->loadTargetFateIcon(fateId);
  return loader;
}

void FateIconViewerContent::loadTargetFateIcon(std::int32_t fateId) {
  fateId_ = fateId;
  setContentSize(sized(kSmallIcon, kSmallIcon));
  showFateIcon();
}

void FateIconViewerContent::onEnter() {
  BaseLoaderViewerContent::onEnter();
  showFateIcon();
}

// Runs from loadTargetFateIcon and again from onEnter. It touches the picture and placeholder
// alone; the glow belongs to setQuality and has its own tag.
void FateIconViewerContent::showFateIcon() {
  if (!parent()) return;
  removeChildByTag(kPlaceholderTag, true);
  showStill({kFateType, fmt::format("soul{}.png", fateId_), VX_SEL(FateIconViewerContent::showFateIcon)});
}

// Quality 2 is blue and 3 is purple. Any other number, 0 and those above 3 included, falls back to
// green, so there is a folder for every input.
std::string FateIconViewerContent::glowPath(std::int32_t quality) {
  switch (quality) {
    case 2:
      return "images/animations/fate/blue/";
    case 3:
      return "images/animations/fate/purple/";
    default:
      return "images/animations/fate/green/";
  }
}

void FateIconViewerContent::setQuality(std::int32_t quality) {
  quality_ = quality;
  // Quality 0 means "take it from the table": with fateId_ 7, the "quality" of row 7 of "fate" is
  // used. With an id below 1 there is no lookup, the quality stays 0 and the glow is green.
  if (quality_ == 0 && fateId_ >= 1) {
    quality_ = platform::intValue(platform::get(gameHooks().staticRow("fate", fateId_), "quality"));
  }
  // One glow at a time: a new quality replaces the glow shown before.
  removeChildByTag(kGlowTag, true);
  // Close to the middle of the icon: 15 of its 31.5 points, or 30 of 63 on a pad.
  const float at = isPad() ? 30 : 15;
  ClickAnimation::showInLayer(this, kGlowZ, kGlowTag, nullptr, CGPoint{at, at}, glowPath(quality_), true);
}

// ---- Mount icon and name plate

Ref<CarIconViewerContent> CarIconViewerContent::create(std::int32_t carId) {
  auto loader = node();
  if (loader) loader->loadCarIcon(carId);
  return loader;
}

void CarIconViewerContent::loadCarIcon(std::int32_t carId) {
  car_id_ = carId;
  setContentSize(sized(kSmallIcon, kSmallIcon));
  showCarIcon();
}

// There is no parent test here, so the call from loadCarIcon already looks for the file, before
// the node is added anywhere.
void CarIconViewerContent::showCarIcon() {
  showStill({kCarIconType, fmt::format("car{}.png", car_id_), VX_SEL(CarIconViewerContent::showCarIcon)});
}

Ref<CarNameViewContent> CarNameViewContent::create(std::int32_t carId) {
  auto loader = node();
  if (loader) loader->loadCarName(carId);
  return loader;
}

void CarNameViewContent::loadCarName(std::int32_t carId) {
  name_id_ = carId;
  setContentSize(sized(kSmallIcon, kSmallIcon));
  showCarName();
}

void CarNameViewContent::showCarName() {
  showStill({kCarIconType, fmt::format("carname{}.png", name_id_), VX_SEL(CarNameViewContent::showCarName)});
}

// ---- Spirit

Ref<SpiritIconViewerContent> SpiritIconViewerContent::create(std::int32_t spiritId, std::int32_t index) {
  auto loader = node();
  if (loader) loader->showSpirit(spiritId, index);
  return loader;
}

// Stores both numbers, then calls the overload without arguments, which is the one that can serve
// as a selector. The size becomes 65 x 83 on a pad.
void SpiritIconViewerContent::showSpirit(std::int32_t spiritId, std::int32_t index) {
  spirit_id_ = spiritId;
  index_ = index;
  setContentSize(sized(32.5f, 41.5f));
  showSpirit();
}

// Spirit 4 with index 2 asks for spirits4_2.png.
void SpiritIconViewerContent::showSpirit() {
  removeChildByTag(kPlaceholderTag, true);
  showStill({kSpiritType, fmt::format("spirits{}_{}.png", spirit_id_, index_),
             showCall(&SpiritIconViewerContent::showSpirit, "showSpirit")});
}

// ---- Recruit card

Ref<RoleThumbViewerContent> RoleThumbViewerContent::create(std::int32_t roleId) {
  return create(roleId, false);
}

Ref<RoleThumbViewerContent> RoleThumbViewerContent::create(std::int32_t roleId, bool hide) {
  auto loader = node();
  if (loader) loader->loadRoleThumb(roleId, hide);
  return loader;
}

// The flag is kept in a field because showRoleThumb has to arrive at the same name when it runs
// again through its selector.
void RoleThumbViewerContent::loadRoleThumb(std::int32_t roleId, bool hide) {
  role_id_ = roleId;
  isHide_ = hide;
  setContentSize(sized(56.5f, 73.5f));
  showRoleThumb();
}

void RoleThumbViewerContent::showRoleThumb() {
  // Role 12 gives player_dj_12.png, or player_dj_12_1.png with the flag set.
  const std::string name =
      isHide_ ? fmt::format("player_dj_{}_1.png", role_id_) : fmt::format("player_dj_{}.png", role_id_);
  showStill({kRecruitIconType, name, VX_SEL(RoleThumbViewerContent::showRoleThumb)});
}

// ---- Weapon

Ref<WeaponViewerContent> WeaponViewerContent::create(std::int32_t weaponId, std::int32_t type) {
  auto loader = node();
  if (loader) loader->loadWeapon(weaponId, type);
  return loader;
}

void WeaponViewerContent::loadWeapon(std::int32_t weaponId, std::int32_t type) {
  weapon_id_ = weaponId;
  type_ = type;
  showWeapon();
}

// Weapon 5 of type 2 gives 5_2.png. Type -1 gives the _1 picture for weapons 1 to 6 only, so 3
// becomes 3_1.png while 7 stays 7.png. Type 0 and other negative types give the plain name.
std::string WeaponViewerContent::fileName() const {
  if (type_ >= 1) return fmt::format("{}_{}.png", weapon_id_, type_);
  if (type_ == -1 && weapon_id_ >= 1 && weapon_id_ <= 6) return fmt::format("{}_1.png", weapon_id_);
  return fmt::format("{}.png", weapon_id_);
}

void WeaponViewerContent::showWeapon() {
  Still still{kWeaponType, fileName(), VX_SEL(WeaponViewerContent::showWeapon), Placement::AtZero};
  // Only a failed picture of a type of 1 or more has a fallback. A plain picture that fails ends
  // here, and so does type -1.
  if (showStill(still, &viewer_) != Outcome::Failed || type_ < 1) return;
  // The picture of the type failed: the plain picture instead (the
  // indicator stays until it shows).
  type_ = 0;
  // With type_ now 0, fileName returns the plain name: after 5_2.png fails, 5.png is tried. The
  // change is kept in the field, so later runs through the selector ask for the plain picture too,
  // until loadWeapon sets a type again.
  still.name = fileName();
  showStill(still, &viewer_);
}

// ---- Hero head

Ref<RoleIconViewerContent> RoleIconViewerContent::create(std::int32_t roleId, std::int32_t type) {
  auto loader = node();
  if (loader) loader->loadRoleIcon(roleId, type);
  return loader;
}

// Sets no content size: it depends on the type and is set in showRoleIcon.
void RoleIconViewerContent::loadRoleIcon(std::int32_t roleId, std::int32_t type) {
  role_id_ = roleId;
  type_ = type;
  showRoleIcon();
}

void RoleIconViewerContent::showRoleIcon() {
  // Role 0 or an unknown type shows nothing. The range test also keeps the table index below
  // within 0 to 2.
  if (role_id_ == 0 || type_ < 1 || type_ > 3) return;
  static constexpr struct {
    const char* format;
    int type;
    float width, height;
  } kKinds[] = {{"player_icon_{}.png", kHeadIconType, 60.5f, 60.5f},
                {"player_team_{}.png", kMemberIconType, 45, 29},
                {"player_steam_{}.png", kTeamIconType, 29.5f, 29.5f}};
  // Types count from 1 and the table from 0: type 2 takes the second row, player_team_ at 45 x 29.
  const auto& kind = kKinds[type_ - 1];
  setContentSize(sized(kind.width, kind.height));
  // The format string is picked at run time, so it needs fmt::runtime to get past fmt's
  // compile-time check. Type 1 alone is placed standing; the other two are centred.
  showStill({kind.type, fmt::format(fmt::runtime(kind.format), role_id_),
             VX_SEL(RoleIconViewerContent::showRoleIcon),
             type_ == 1 ? Placement::StandingAtZero : Placement::Centred, Indicator::None},
            &icon_);
}

// ---- Pictures that take the loader's anchor point

void AnchoredViewerContent::setAnchorPoint(const CGPoint& point) {
  BaseLoaderViewerContent::setAnchorPoint(point);
  // The picture is missing until a show method has filled picture_, hence the test. From then on a
  // new anchor reaches both the loader and its picture.
  if (picture_) picture_->setAnchorPoint(point);
}

Ref<RoleImageViewerContent> RoleImageViewerContent::create(std::int32_t roleId) {
  auto loader = node();
  if (loader) loader->loadRole(roleId);
  return loader;
}

void RoleImageViewerContent::loadRole(std::int32_t roleId) {
  role_id_ = roleId;
  showRole();
}

// Passing &picture_ is what lets setAnchorPoint above reach the picture. This loader asks for a
// raised indicator, the other users of picture_ for none.
void RoleImageViewerContent::showRole() {
  showStill({kEquipPicType, fmt::format("player_ui_{}.png", role_id_),
             VX_SEL(RoleImageViewerContent::showRole), Placement::Origin, Indicator::Raised},
            &picture_);
}

Ref<TalkNpcViewerContent> TalkNpcViewerContent::create(std::int32_t npcId) {
  auto loader = node();
  if (loader) loader->loadNpc(npcId);
  return loader;
}

void TalkNpcViewerContent::loadNpc(std::int32_t npcId) {
  npc_id_ = npcId;
  showNpc();
}

void TalkNpcViewerContent::showNpc() {
  showStill({kTalkNpcType, fmt::format("npc_big_{}.png", npc_id_), VX_SEL(TalkNpcViewerContent::showNpc),
             Placement::Origin, Indicator::None},
            &picture_);
}

Ref<TalkRoleViewerContent> TalkRoleViewerContent::create(std::int32_t roleId) {
  auto loader = node();
  if (loader) loader->loadRole(roleId);
  return loader;
}

void TalkRoleViewerContent::loadRole(std::int32_t roleId) {
  role_id_ = roleId;
  showRole();
}

void TalkRoleViewerContent::showRole() {
  showStill({kTalkRoleType, fmt::format("player_big_{}.png", role_id_),
             VX_SEL(TalkRoleViewerContent::showRole), Placement::Origin, Indicator::None},
            &picture_);
}

Ref<MonsterIconViewerContent> MonsterIconViewerContent::create(std::int32_t monsterId) {
  auto loader = node();
  if (loader) loader->loadMonsterIcon(monsterId);
  return loader;
}

void MonsterIconViewerContent::loadMonsterIcon(std::int32_t monsterId) {
  monster_id_ = monsterId;
  loadMonsterIcon();
}

// The overload without arguments reads the stored id, so it can be the selector; the one with an
// id stores it and then comes here.
void MonsterIconViewerContent::loadMonsterIcon() {
  showStill({kMonsterIconType, fmt::format("monster_icon_{}.png", monster_id_),
             showCall(&MonsterIconViewerContent::loadMonsterIcon, "loadMonsterIcon"), Placement::Origin,
             Indicator::None},
            &picture_);
}

void MonsterIconViewerContent::draw() {
  AnchoredViewerContent::draw();
  // The size is read at each draw, so the outline follows later changes. It is drawn after the
  // base class and so lies over what that drew.
  const CGSize size = contentSize();
  vxPrimBoxOutline(CGPoint{0, 0}, CGPoint{size.width, size.height});
}

Ref<TaskIconViewerContent> TaskIconViewerContent::create(const std::string& task) {
  auto loader = node();
  if (loader) loader->showTask(task);
  return loader;
}

void TaskIconViewerContent::showTask(const std::string& task) {
  task_ = task;
  showTask();
}

void TaskIconViewerContent::showTask() {
  // Done before the name is tested, so an old placeholder goes even when the new name is refused.
  removeChildByTag(kPlaceholderTag, true);
  // The name comes from data: it names a file of the folder or nothing.
  if (!isPlainName(task_)) return;
  showStill({kTaskIconType, "task_icon_" + task_ + ".png",
             showCall(&TaskIconViewerContent::showTask, "showTask"), Placement::Origin, Indicator::None},
            &picture_);
}

// The name is gone after an exit: showTask needs to be given a task again before it can name that
// picture.
void TaskIconViewerContent::onExit() {
  task_.clear();
  AnchoredViewerContent::onExit();
}

// ---- Transition picture

Ref<InbetweeningViewerContent> InbetweeningViewerContent::create(const platform::Dict& info) {
  auto loader = node();
  if (loader) loader->loadData(info);
  return loader;
}

void InbetweeningViewerContent::loadData(const platform::Dict& info) {
  setContentSize(VxDirector::sharedDirector()->winSize());
  // Stored before the show call, which reads the path from this field.
  iKonInfo_ = info;
  showInbetweeningViewer();
}

void InbetweeningViewerContent::showInbetweeningViewer() {
  // The path is used as the whole file name; unlike the ids above, it gets no prefix and no
  // extension.
  const std::string path = platform::stringValue(platform::get(iKonInfo_, "path"));
  if (!isPlainName(path)) return;
  showStill({kInbetweeningType, path, VX_SEL(InbetweeningViewerContent::showInbetweeningViewer)});
}

// Drops the dictionary, so after an exit loadData has to supply a path again.
void InbetweeningViewerContent::onExit() {
  iKonInfo_.clear();
  BaseLoaderViewerContent::onExit();
}

}  // namespace gameui
