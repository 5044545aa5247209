#pragma once
// The loaders of still on-demand pictures (see BaseLoaderViewerContent):
// item, jewel, equipment, fate, mount and spirit icons, mount name plates,
// recruit cards, weapon pictures, hero heads and pictures, dialogue
// portraits, monster heads, quest icons and full-screen transition pictures.
// Each is made by its class factory from an id, which runs its load method
// (fields, content size) and its show method; the show method is also the
// callback of its download.
//
// Item, jewel, equipment and fate icons show only once they have a parent:
// they look for their file (and request it) when they enter a scene, and
// again each time they enter one. The others look as soon as they are made.
//
// Names taken from data (a quest icon's name, a transition picture's path)
// that hold "/", "\" or ".." name no file: such a loader shows nothing and
// requests nothing.

#include <cstdint>
#include <string>

#include "platform/foundation/Value.h"
#include "ui/BaseLoaderViewerContent.h"

namespace gameui {

class ItemIconViewerContent : public BaseLoaderViewerContent {
 public:
  static Ref<ItemIconViewerContent> node() { return makeNode<ItemIconViewerContent>(); }
  static Ref<ItemIconViewerContent> create(std::int32_t itemId);
  void loadTargetItemIcon(std::int32_t itemId);
  // "item%d.png" under type 33; an id below 0 shows nothing. After a failed
  // download the indicator goes and nothing shows.
  void showItemIcon();
  void onEnter() override;
  std::int32_t item_id() const { return item_id_; }

 private:
  std::int32_t item_id_ = 0;
};

class JewlIconViewerContent : public BaseLoaderViewerContent {
 public:
  static Ref<JewlIconViewerContent> node() { return makeNode<JewlIconViewerContent>(); }
  static Ref<JewlIconViewerContent> create(std::int32_t jewelId);
  void loadTargetJewlIcon(std::int32_t jewelId);
  // "jewel%d.png" under type 82; after a failed download nothing shows.
  void showJewelIcon();
  void onEnter() override;
  std::int32_t jewel_id() const { return jewel_id_; }

 private:
  std::int32_t jewel_id_ = 0;
};

class EquipmentIconViewerContent : public BaseLoaderViewerContent {
 public:
  static Ref<EquipmentIconViewerContent> node() { return makeNode<EquipmentIconViewerContent>(); }
  static Ref<EquipmentIconViewerContent> create(std::int32_t equipId);
  void loadTargetEquipIcon(std::int32_t equipId);
  // "equip%d.png" under type 31; id 0 shows nothing, not even the indicator.
  void showEquipIcon();
  void onEnter() override;
  std::int32_t equip_id() const { return equip_id_; }

 private:
  std::int32_t equip_id_ = 0;
};

class FateIconViewerContent : public BaseLoaderViewerContent {
 public:
  static Ref<FateIconViewerContent> node() { return makeNode<FateIconViewerContent>(); }
  static Ref<FateIconViewerContent> create(std::int32_t fateId);
  static Ref<FateIconViewerContent> create(std::int32_t fateId, std::int32_t quality);
  void loadTargetFateIcon(std::int32_t fateId);
  // "soul%d.png" under type 32.
  void showFateIcon();
  void onEnter() override;

  std::int32_t fateId() const { return fateId_; }
  void setFateId(std::int32_t fateId) { fateId_ = fateId; }
  std::int32_t quality() const { return quality_; }
  // Stores the quality (0: the fate's static "quality", green without a
  // fate) and puts its looping glow behind the icon, in place of the glow
  // shown before: 2 blue, 3 purple, any other green.
  void setQuality(std::int32_t quality);
  // The glow folder of a quality.
  static std::string glowPath(std::int32_t quality);

 private:
  std::int32_t fateId_ = 0;
  std::int32_t quality_ = 0;
};

class CarIconViewerContent : public BaseLoaderViewerContent {
 public:
  static Ref<CarIconViewerContent> node() { return makeNode<CarIconViewerContent>(); }
  static Ref<CarIconViewerContent> create(std::int32_t carId);
  void loadCarIcon(std::int32_t carId);
  // "car%d.png" under type 36.
  void showCarIcon();
  std::int32_t car_id() const { return car_id_; }

 private:
  std::int32_t car_id_ = 0;
};

class CarNameViewContent : public BaseLoaderViewerContent {
 public:
  static Ref<CarNameViewContent> node() { return makeNode<CarNameViewContent>(); }
  static Ref<CarNameViewContent> create(std::int32_t carId);
  void loadCarName(std::int32_t carId);
  // "carname%d.png" under type 36.
  void showCarName();
  std::int32_t name_id() const { return name_id_; }

 private:
  std::int32_t name_id_ = 0;
};

class SpiritIconViewerContent : public BaseLoaderViewerContent {
 public:
  static Ref<SpiritIconViewerContent> node() { return makeNode<SpiritIconViewerContent>(); }
  static Ref<SpiritIconViewerContent> create(std::int32_t spiritId, std::int32_t index);
  void showSpirit(std::int32_t spiritId, std::int32_t index);
  // "spirits%d_%d.png" under type 34.
  void showSpirit();

 private:
  std::int32_t spirit_id_ = 0;
  std::int32_t index_ = 0;
};

class RoleThumbViewerContent : public BaseLoaderViewerContent {
 public:
  static Ref<RoleThumbViewerContent> node() { return makeNode<RoleThumbViewerContent>(); }
  static Ref<RoleThumbViewerContent> create(std::int32_t roleId);
  static Ref<RoleThumbViewerContent> create(std::int32_t roleId, bool hide);
  void loadRoleThumb(std::int32_t roleId, bool hide);
  // "player_dj_%d.png" ("player_dj_%d_1.png" hidden) under type 24.
  void showRoleThumb();

 private:
  std::int32_t role_id_ = 0;
  bool isHide_ = false;
};

class WeaponViewerContent : public BaseLoaderViewerContent {
 public:
  static Ref<WeaponViewerContent> node() { return makeNode<WeaponViewerContent>(); }
  static Ref<WeaponViewerContent> create(std::int32_t weaponId, std::int32_t type);
  void loadWeapon(std::int32_t weaponId, std::int32_t type);
  // Under type 50: "%d_%d.png" of the id and a type of 1 or more (a failed
  // download of it falls back to "%d.png"), "%d_1.png" of ids 1 to 6 with
  // type -1, "%d.png" otherwise.
  void showWeapon();
  std::string fileName() const;
  std::int32_t type() const { return type_; }
  VxSprite* viewer() const { return viewer_.get(); }

 private:
  std::int32_t weapon_id_ = 0;
  std::int32_t type_ = 0;
  Ref<VxSprite> viewer_;
};

class RoleIconViewerContent : public BaseLoaderViewerContent {
 public:
  static Ref<RoleIconViewerContent> node() { return makeNode<RoleIconViewerContent>(); }
  static Ref<RoleIconViewerContent> create(std::int32_t roleId, std::int32_t type);
  void loadRoleIcon(std::int32_t roleId, std::int32_t type);
  // Type 1 "player_icon_%d.png" (60), 2 "player_team_%d.png" (62), 3
  // "player_steam_%d.png" (63); id 0 or another type shows nothing.
  void showRoleIcon();
  VxSprite* icon() const { return icon_.get(); }

 private:
  std::int32_t role_id_ = 0;
  std::int32_t type_ = 0;
  Ref<VxSprite> icon_;
};

// The loaders whose picture takes the loader's anchor point.
class AnchoredViewerContent : public BaseLoaderViewerContent {
 public:
  void setAnchorPoint(const CGPoint& point) override;

 protected:
  Ref<VxSprite> picture_;
};

class RoleImageViewerContent : public AnchoredViewerContent {
 public:
  static Ref<RoleImageViewerContent> node() { return makeNode<RoleImageViewerContent>(); }
  static Ref<RoleImageViewerContent> create(std::int32_t roleId);
  void loadRole(std::int32_t roleId);
  // "player_ui_%d.png" under type 23, the indicator raised.
  void showRole();
  VxSprite* viewer() const { return picture_.get(); }

 private:
  std::int32_t role_id_ = 0;
};

class TalkNpcViewerContent : public AnchoredViewerContent {
 public:
  static Ref<TalkNpcViewerContent> node() { return makeNode<TalkNpcViewerContent>(); }
  static Ref<TalkNpcViewerContent> create(std::int32_t npcId);
  void loadNpc(std::int32_t npcId);
  // "npc_big_%d.png" under type 70.
  void showNpc();
  VxSprite* viewer() const { return picture_.get(); }

 private:
  std::int32_t npc_id_ = 0;
};

class TalkRoleViewerContent : public AnchoredViewerContent {
 public:
  static Ref<TalkRoleViewerContent> node() { return makeNode<TalkRoleViewerContent>(); }
  static Ref<TalkRoleViewerContent> create(std::int32_t roleId);
  void loadRole(std::int32_t roleId);
  // "player_big_%d.png" under type 71.
  void showRole();
  VxSprite* viewer() const { return picture_.get(); }

 private:
  std::int32_t role_id_ = 0;
};

class MonsterIconViewerContent : public AnchoredViewerContent {
 public:
  static Ref<MonsterIconViewerContent> node() { return makeNode<MonsterIconViewerContent>(); }
  static Ref<MonsterIconViewerContent> create(std::int32_t monsterId);
  void loadMonsterIcon(std::int32_t monsterId);
  // "monster_icon_%d.png" under type 61.
  void loadMonsterIcon();
  // The node, then the outline of its content rectangle in the current
  // drawing colour.
  void draw() override;
  VxSprite* icon() const { return picture_.get(); }

 private:
  std::int32_t monster_id_ = 0;
};

class TaskIconViewerContent : public AnchoredViewerContent {
 public:
  static Ref<TaskIconViewerContent> node() { return makeNode<TaskIconViewerContent>(); }
  static Ref<TaskIconViewerContent> create(const std::string& task);
  void showTask(const std::string& task);
  // "task_icon_%@.png" under type 35.
  void showTask();
  void onExit() override;
  const std::string& task() const { return task_; }
  VxSprite* icon() const { return picture_.get(); }

 private:
  std::string task_;
};

class InbetweeningViewerContent : public BaseLoaderViewerContent {
 public:
  static Ref<InbetweeningViewerContent> node() { return makeNode<InbetweeningViewerContent>(); }
  static Ref<InbetweeningViewerContent> create(const platform::Dict& info);
  // Content size of the window; keeps the dictionary.
  void loadData(const platform::Dict& info);
  // The dictionary's "path" under type 81.
  void showInbetweeningViewer();
  void onExit() override;
  const platform::Dict& iKonInfo() const { return iKonInfo_; }

 private:
  platform::Dict iKonInfo_;
};

}  // namespace gameui
