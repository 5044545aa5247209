#pragma once
// The abyss tower: a climb of up to 100 floors, each on a map of type 6 (floor
// 0 is the hall). The server owns the tower; the one manager asks for the
// floor ("deepEnter"), turns to its map, lays the floor out, reports won
// battles ("deepFight"), opens chests ("deepBox") and buys an automatic climb
// ("deepAuto"). While the player is in the tower the manager is the screen
// layer over the floor, a child of the HUD root at z -1 with tag 887 (one of
// the special-system tags the HUD hides and shows together).
//
// The class is split by aspect: AbyssManager.cpp the class-level operations,
// the floor record, the four requests and the flow from entering to leaving;
// AbyssManagerFloor.cpp the floor's figures, doors and chest on the map;
// AbyssManagerScreen.cpp the layer's own nodes (rows, buttons, floor banner,
// countdown); AbyssManagerBuff.cpp the buff marker on the map.
//
// The floor record is the "d" of a good "deepEnter" reply, kept whole:
// "fsi" (first entry), "s" (status), "autoTimes", "floor", "mid" (the floor's
// map), "npc" (map object name -> NPC id: "gd1", "gd2" the guards, "bid" the
// boss, "box" never a figure, any other name a guard), "gd1" / "gd2"
// ({"pid", "rids"}) and "bid" while that enemy stands, "box" ({"box",
// "remain", "total"}), "buff" (the player's tower buffs), "gbuff".
//
// One "deepAuto" and one "deepBox" are out at a time; the restart timer after
// an automatic climb dies with the layer. The layer's exit lets go of its
// requests: a late "deepAuto" or "deepBox" reaches the record through the
// link's reply applier.
//
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/VxLayer.h"
#include "engine/input/VxMenu.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class GameNPC;
class VxNode;

class AbyssManager : public VxLayer {
 public:
  static constexpr std::int32_t kMapType = 6;
  static constexpr int kHudTag = 887;
  static constexpr int kHudZ = -1;

  // The record's status.
  static constexpr int kStatusByHand = 1;
  static constexpr int kStatusAuto = 2;
  static constexpr int kStatusTopDone = 3;
  static constexpr int kTopFloor = 100;

  // Figure types (the "deepFight" type): 1 first guard, 2 second guard, 3 boss.
  static constexpr int kTypeNone = 0;
  static constexpr int kTypeGuard1 = 1;
  static constexpr int kTypeGuard2 = 2;
  static constexpr int kTypeBoss = 3;

  // Doors: number (showDoor), NPC id, map object; the "deepEnter" type is the
  // door number.
  static constexpr int kDoorFirst = 1;
  static constexpr int kDoorSecond = 2;
  static constexpr int kDoorBack = 3;
  static constexpr std::int32_t kDoorFirstNpc = 1005;
  static constexpr std::int32_t kDoorSecondNpc = 1003;
  static constexpr std::int32_t kDoorBackNpc = 1004;

  static constexpr double kRestartDelay = 2.0;
  static constexpr double kBoxRemoveDelay = 1.5;

  // Settings ("setting" table); a missing one counts as 0.
  static constexpr const char* kBossStartKey = "deepBossStart";
  static constexpr const char* kAutoFloorKey = "deepAutoFloor";
  static constexpr const char* kAutoCostKey = "deepAutoCost";
  static constexpr const char* kBuffKey = "deepBuff";
  // Per-player record: the automatic climb's confirmation is not asked again.
  static constexpr const char* kNoRemindAutoKey = "no.remind.deep.auto";

  // Nodes of the map content (the buff marker, its glow, the chest).
  static constexpr int kBuffMarkerTag = 20099;
  static constexpr int kBuffGlowTag = 20232;
  static constexpr int kBuffLabelTag = 230856;
  static constexpr int kBuffSparkTag = 230855;
  static constexpr int kBoxOpenAnimation1Tag = 20228;
  static constexpr int kBoxOpenAnimation2Tag = 20229;
  static constexpr int kBoxOpenTag = 20230;
  static constexpr int kBoxButtonTag = 20231;
  // Items of the layer's menu.
  static constexpr int kBackItemTag = 555;
  static constexpr int kAutoItemTag = 123;

  static Ref<AbyssManager> node() { return makeNode<AbyssManager>(); }

  bool init() override;
  ~AbyssManager() override;

  // ---- Class level.
  // The manager, made (and kept by the class) on first use.
  static AbyssManager* shared();
  // The manager when it exists, else null.
  static AbyssManager* existing();
  // start on the shared manager (made when missing).
  static void enterAbyss();
  // After every map load: on a map of type 6 checkRestart when the manager
  // exists, else enterAbyss; on any other map stopAll.
  static void checkStatus();
  // cleanAbyss when the manager exists.
  static void stopAll();
  // Removes the arrival effects, takes the layer off its parent (its exit
  // runs) and drops the manager.
  static void cleanAbyss();
  // cleanAbyss, map touches on again, back to the player's last map. The
  // layer's back button and the HUD's back button on a type-6 map.
  static void quitAbyss();
  // The NPC id last walked to for a battle (kept apart from the manager; -1
  // when none).
  static std::int32_t lastFightNpcId();
  static void setLastFightNpcId(std::int32_t npcId);

  // ---- Entering and refreshing.
  // Sends "deepEnter" "type::0".
  void start();
  // The end of an automatic climb: countdown off, map touches on, every NPC
  // off the map, start.
  void restart();
  // The one-shot timer (kRestartDelay) that calls restart once an automatic
  // climb's countdown has run out; it dies with the layer, so a player who
  // left the tower is not sent back in.
  void scheduleRestart();
  // Lays the floor out: the layer on the HUD when it has none, information,
  // arrival effects off, doors, the automatic button, then the boss (from
  // deepBossStart on) or the chest, or the guards when no chest shows.
  void checkRestart();
  // A "deepEnter" reply: a good record goes through updateInfo and
  // enterTargetMap; anything else changes nothing.
  void didGetAbyssData(const platform::Value& reply, const platform::Value& arg);
  // Same map: checkRestart; else turns to the floor's map (showBack once it
  // shows; the map check after the load lays the floor out).
  void enterTargetMap();
  // Takes the record's "fsi", "s", "autoTimes", "floor" and the whole record,
  // then showInfo.
  void updateInfo(const platform::Value& record);

  // ---- Doors.
  // Offers the doors of this floor (abyssDoorsToOffer).
  void checkDoor();
  // A door reached: "deepEnter" with the door's type.
  void didEnterDoor();

  // ---- Automatic climbing.
  // The automatic button: refused on the phone while a window is open, while
  // the arena is open, while climbing automatically or when the floor does
  // not allow it, or when the ingots fall short of the cost; else asks (once,
  // unless the player ticked "do not remind") and then doAutoFinal.
  void doAuto(platform::Object* sender = nullptr);
  // Sends "deepAuto" unless one is out.
  void doAutoFinal();
  void didAbyssAuto(const platform::Value& reply, const platform::Value& arg);
  // Whether the floor allows an automatic climb now.
  bool checkCanAuto() const;
  // What an automatic climb from here costs in ingots.
  std::int64_t autoCost() const;

  // ---- Battles.
  // The battle's end, once the map is back: a won battle reports "deepFight",
  // drops the beaten figure, offers the doors and, on a boss floor, shows the
  // chest.
  void endFightNpc();
  void didDeepFight(const platform::Value& reply, const platform::Value& arg);
  // Drops the beaten figure's name from "npc" and the record, and its waiting
  // figure record.
  void removeFightData();

  // ---- The chest.
  // The chest button: sends "deepBox" unless one is out or the world takes
  // no NPC touches.
  void openBox(platform::Object* sender = nullptr);
  void didGetBox(const platform::Value& reply, const platform::Value& arg);

  // ---- Leaving.
  // The layer's back button: on the phone nothing while a window is open;
  // nothing while the arena is open; else quitAbyss.
  void doClose(platform::Object* sender = nullptr);

  // ---- Figures.
  // The name in "npc" whose id is chooseNpcId, if any.
  std::optional<std::string> getKeyByChooseNpcId() const;
  // kTypeGuard1, kTypeGuard2, kTypeBoss or kTypeNone for chooseNpcId.
  int getChooseNpcType() const;

  // ---- The floor on the map (AbyssManagerFloor.cpp).
  void showMonster();
  void showBoss();
  void addTransports();
  void removeTransports();
  void addNpc();
  void removeNpcInfos();
  void moveToNpc(GameNPC* npc);
  void doFightNpc();
  void showDoor(int door);
  void enterDoor(GameNPC* npc);
  void addAboutBox();
  // Shows the floor's chest; YES when the floor has one waiting (also when
  // the map has no place for it).
  bool showBox();
  // A chest opened: the open chest and its animations show, the button
  // hides.
  void showBoxOpened();
  void removeBox();
  void boxActionDone();

  // ---- The screen layer (AbyssManagerScreen.cpp).
  void onEnter() override;
  void onExit() override;
  Ref<VxNode> getLabelBGWithIconPath(const std::string& iconPath, const std::string& labelString,
                                     float fontSize);
  void showInfo();
  // The value column moved left the least that ends its widest value before
  // the rows' icons, no further than past the captions.
  void fitValues();
  void showBack();
  void checkAutoButton();
  void showEnterFloor();
  // The floor banner's centre on a layer of that size: three quarters up,
  // or higher where the first toast's line would reach it.
  static CGPoint bannerPlace(const CGSize& layer);
  // The banner's centre on this layer: bannerPlace, moved sideways the
  // least that clears the floor's figures (the boss or the guards) and the
  // buff marker's glow and count and stays on the screen, off the rules
  // button and the side panel; bannerPlace where no such place is.
  CGPoint bannerPlaceClearOfBoss(const CGSize& banner);
  // The box in window points the boss of a boss floor takes at the floor's
  // start: its picture, shadow and glow, its name and battle sign over it;
  // none off the boss floors or without a map.
  std::optional<CGRect> bossInWindow() const;
  // The boxes in window points the guards of a floor below the bosses take
  // at the floor's start, as the boss's but a figure's size.
  std::vector<CGRect> guardsInWindow() const;
  void removeNode(VxNode* node);
  std::string getText(int number) const;
  std::string getFloorStringWith(int floor) const;
  // Shows the time left and takes one second off; the timer's tick.
  void showCountdown(float dt = 0);
  void removeCountdown();
  // The countdown's centre: the screen's middle, raised the least that
  // clears the own player's name under it.
  CGPoint countdownPlace() const;
  // Puts the countdown's plate and label at countdownPlace.
  void placeCountdown(float dt = 0);

  // ---- Places on the floor (AbyssManagerFloor.cpp). The map's objects name
  // them; each is moved the least that keeps what stands there whole on the
  // screen while the player waits at the floor's start, so that no figure
  // stands cut by the screen's edge (the phones see fewer of the map's rows).
  // The part of the floor's map in view with the player at its start (the
  // camera follows him and stops at the map's edges), in map points; none
  // without a map.
  static std::optional<CGRect> startView();
  // `point` moved the least so that a thing standing there, `half` wide to
  // each side and reaching `below` under and `above` over it, is whole in
  // the start's view (as it is without a map).
  static CGPoint fitInStartView(CGPoint point, float half, float below, float above);
  // The tile for a figure whose map object's centre is `point`: the nearest
  // tile whose figure (its picture, name and battle sign) is whole in the
  // start's view, and then, tile by tile to the left, clear of the side
  // panel.
  static CGPoint figureTile(CGPoint point);
  // The box in window points of the side panel at the screen's right (the
  // back button and the rows under it), once the layer is laid out.
  std::optional<CGRect> sidePanel() const { return sidePanel_; }

  // ---- The buff marker (AbyssManagerBuff.cpp).
  // Makes the marker when missing and sets its count from the record.
  void showBuff();
  // The marker's map point.
  CGPoint getBuffPoint() const;
  // The box in window points the marker's glow and the count over it take
  // at the floor's start; none while no glow shows or without a map.
  std::optional<CGRect> buffInWindow() const;
  // The layer-gain animation after a good "deepFight": one less, then the
  // spark from npcPoint.
  void addBuffFromFight();

  // ---- State.
  const platform::Dict& info() const { return info_; }
  int status() const { return status_; }
  void setStatus(int status) { status_ = status; }
  int floorIndex() const { return floorIndex_; }
  std::int32_t chooseNpcId() const { return chooseNpcId_; }
  void setChooseNpcId(std::int32_t npcId) { chooseNpcId_ = npcId; }
  bool isAutoFight() const { return isAutoFight_; }
  std::int64_t autoTimes() const { return autoTimes_; }
  void setAutoTimes(std::int64_t seconds) { autoTimes_ = seconds; }
  VxMenu* menu() const { return menu_.get(); }
  CGPoint npcPoint() const { return npcPoint_; }
  bool isEndFight() const { return isEndFight_; }
  bool isEndOpen() const { return isEndOpen_; }
  bool isFirstEnter() const { return isFirstEnter_; }
  int deepBossStart() const { return deepBossStart_; }
  int deepAutoFloor() const { return deepAutoFloor_; }
  // Waiting figure records: {"npcId", "point" ({"x", "y"}), "direction"}.
  const platform::List& npcInfoArray() const { return npcInfoArray_; }
  const std::vector<Ref<VxNode>>& transportArray() const { return transportArray_; }
  // Whether a "deepAuto" / "deepBox" is out.
  bool isAutoRequestOut() const { return autoOut_; }
  bool isBoxRequestOut() const { return boxOut_; }

 private:
  void removeBoxLater(float dt);
  void restartLater(float dt);
  // Sends "deepEnter" with the type.
  void requestFloor(int type);

  int status_ = 0;
  int floorIndex_ = -1;
  std::int32_t chooseNpcId_ = -1;
  bool isAutoFight_ = false;
  std::int64_t autoTimes_ = 0;
  platform::Dict info_;
  Ref<VxMenu> menu_;
  std::optional<CGRect> sidePanel_;
  // The rows' value column (layer points): its x as laid out, the right end
  // no value passes (before the rows' round icons) and the left end it may
  // move to (past the captions).
  float valueColumn_ = 0;
  float valueRightEnd_ = 0;
  float valueLeftEnd_ = 0;
  CGPoint npcPoint_{};
  std::vector<Ref<VxNode>> transportArray_;
  platform::List npcInfoArray_;
  bool isEndFight_ = false;
  bool isEndOpen_ = false;
  bool isFirstEnter_ = false;
  int deepBossStart_ = 0;
  int deepAutoFloor_ = 0;
  bool autoOut_ = false;
  bool boxOut_ = false;
};
