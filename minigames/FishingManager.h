#pragma once
// The fishing ground: a map of type 3 (map 1003) where the player walks to a
// fishing spot, picks a bait, casts, plays the bite game, reels in and
// reports the catch ("fishUp"). The one manager is the screen layer over the
// ground, a child of the HUD root at z -1 with tag 884 (one of the
// special-system tags the HUD hides and shows together). It puts the begin
// button over NPC 66 and the convert button (the fish exchange, window 23)
// over NPC 21, the back button with the map's name, the rules button and the
// catch box: the fishing rewards the server keeps waiting (wait list type 3)
// until the box's button fetches them ("waitFetch" "type::3").
//
// A turn: begin press -> walk to the nearest free spot -> bait panel ->
// cast at the spot -> 0.2 s locked -> bite game -> grade 1-3 -> reel-in ->
// "fishUp" {"num", "iid", "qt"} -> reply merged, box rebuilt. The
// fishing-in-progress flag is set from the bait's confirmation until the
// "fishUp" reply has been handled, whatever it says.
//
// The bait panel, the bite game and the rods are reached through
// FishingParts, slots the mini-games fill at start (tests fill them with
// recording fakes); an empty slot skips its step, so a turn never hangs on a
// missing part.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/VxLayer.h"
#include "engine/input/VxMenu.h"
#include "engine/support/vxTypes.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class FishingManager;
class VxNode;

// The parts of a fishing turn that live in their own classes.
struct FishingParts {
  // Opens the bait panel; its confirmation calls
  // FishingManager::beginFishing({"baitType", "upCount"}) on `manager`.
  std::function<void(FishingManager* manager)> showBait;
  // Opens the bite game; its result calls FishingManager::endFishing with
  // the grade's text ("1", "2" or "3").
  std::function<void(FishingManager* manager)> showAction;
  // The rods at the spots (map order). makeGear returns the rods' owner; the
  // end of each cast or reel-in calls FishingManager::gearEnded on
  // `manager` (once per animation, after the rods have unlocked the screen).
  std::function<Ref<platform::Object>(const std::vector<CGRect>& spots, FishingManager* manager)>
      makeGear;
  std::function<void(platform::Object* gear, int index)> gearStart;  // lock, cast at the spot
  std::function<void(platform::Object* gear, int index)> gearStop;   // lock, reel in at the spot
  std::function<void(platform::Object* gear)> gearRemoveAll;
};
FishingParts& fishingParts();
// Fills the slots with the game's bait panel, bite game and rods
// (installMinigamesUiHooks calls it).
void installFishingParts();

// Where a box of `box` size is centred in a window of `size`: the middle
// when there it keeps `gap` points off every box of `clear` (window points);
// else the nearest place, on a grid of `step` points from the middle, that
// keeps the box whole in the window and as far off each of them. The middle
// again when no place does.
CGPoint fishingClearMiddle(CGSize size, CGSize box, const std::vector<CGRect>& clear, float gap, float step);

// Where a box, wanted with its corner at `box`'s origin, lies in a window of
// `size`: there, when it lies whole in the window and `gap` points off every
// box of `clear` (window points); else the nearest place, on a grid of
// `step` points around it, that does; else the wanted place moved whole
// into the window. The box's corner there.
CGPoint fishingClearNear(CGSize size, CGRect box, const std::vector<CGRect>& clear, float gap, float step);

class FishingManager : public VxLayer {
 public:
  static constexpr std::int32_t kMapId = 1003;
  static constexpr std::int32_t kMapType = 3;
  static constexpr int kHudTag = 884;
  static constexpr int kHudZ = -1;
  static constexpr std::int64_t kFunctionId = 10;
  static constexpr std::int32_t kBeginNpc = 66;
  static constexpr std::int32_t kConvertNpc = 21;
  static constexpr int kConvertWindow = 23;
  static constexpr int kRuleType = 31;
  static constexpr int kWaitType = 3;

  // Spots: map objects of group "fish" named "fish".
  static constexpr const char* kSpotGroup = "fish";
  static constexpr const char* kSpotName = "fish";

  // The NPC buttons on the map content (z kButtonZ).
  static constexpr int kBeginButtonTag = 80031;
  static constexpr int kConvertButtonTag = 80032;
  static constexpr int kButtonZ = 2147483647;
  // Item of the layer's menu.
  static constexpr int kBackItemTag = 555;
  // The catch box (child of the layer) and its parts.
  static constexpr int kBoxTag = 8;
  static constexpr int kBoxIconTag = 9;
  static constexpr int kBoxButtonTag = 10;
  static constexpr int kBoxMenuPriority = -58;

  static constexpr float kCastPause = 0.2f;

  static constexpr const char* kBeginImage = "images/ui/fish/bt_begin_1.png";
  static constexpr const char* kBeginPressedImage = "images/ui/fish/bt_begin_2.png";
  static constexpr const char* kConvertImage = "images/ui/fish/bt_convert_1.png";
  static constexpr const char* kConvertPressedImage = "images/ui/fish/bt_convert_2.png";
  static constexpr const char* kBoxImage = "images/ui/timebox/packup_bg_.png";
  static constexpr const char* kPackupImage = "images/ui/timebox/bt_packup.png";
  static constexpr const char* kRewardFallbackImage = "images/ui/panel/t31.png";

  static Ref<FishingManager> node() { return makeNode<FishingManager>(); }

  bool init() override;
  ~FishingManager() override;

  // ---- Class level (harmless without a manager).
  // The manager, made (and kept by the class) on first use.
  static FishingManager* shared();
  // The manager when it exists, else null.
  static FishingManager* existing();
  // The fishing-in-progress flag.
  static bool checkIsFishing();
  // With function 10 unlocked: start on the shared manager; else nothing.
  static void enterFishing();
  // After every map load: on a map of type 3 checkRestart when the manager
  // exists, else enterFishing; on any other map stopAll.
  static void checkStatus();
  // NPC buttons and rods off, the layer off its parent, the manager dropped.
  static void stopAll();
  // stopAll, the own player stands (state 0), back to the previous map.
  static void exitFishing();

  // ---- Entering.
  void start();  // sends "fishEnter"
  void didGetFishData(const platform::Value& reply, const platform::Value& arg);
  // On map 1003 checkRestart, else turns to it.
  void showFishMap();
  // Layer on the HUD, NPC buttons, back button, rods at the spots.
  void checkRestart();
  void showButton();
  void removeButton();
  // Each NPC button where it lies whole on the screen and clear of the
  // HUD's controls and pictures (its buttons, menu items, panels and bars,
  // this layer's own and the catch box): over its NPC when the camera lets
  // it, else the nearest place that is. A button whose NPC stands out of
  // view is hidden (over it, it would show cut at the screen's edge). Run
  // every frame, as the camera follows the player.
  void placeButtons();
  void showBack();
  void removeGear();

  // ---- A fishing turn.
  // The begin press: refused while a window or the arena is open and on a
  // ground without spots; else walks to getFishPoint.
  void doFishing(platform::Object* sender = nullptr);
  // The convert press: window 23 unless a window or the arena is open.
  void doConvert(platform::Object* sender = nullptr);
  // The nearest spot no other player stands on; all taken: a seeded draw
  // over the spots by distance that picks the ends half as often. (0, 0)
  // without spots.
  CGPoint getFishPoint() const;
  // Index in map order of the first spot whose centre is `point`; 0 for none.
  int getPointIndex(const CGPoint& point) const;
  // Arrived: face right, open the bait panel.
  void showBait();
  // The bait panel's confirmation {"baitType", "upCount"}: the cast starts.
  void beginFishing(const platform::Value& choice);
  // The rods' end of an animation: the cast's or the reel-in's.
  void gearEnded();
  void beginFishingCallbackDelay();
  void beginFishingCallback(float dt = 0);
  // The bite game's grade as text.
  void endFishing(const std::string& grade);
  void endFishingCallback();  // sends "fishUp"
  void didEndFishing(const platform::Value& reply, const platform::Value& arg);
  // The back button: on the phone nothing while a window is open; nothing
  // while the arena is open; else exitFishing.
  void doExit(platform::Object* sender = nullptr);

  // ---- The catch box.
  void showFishObtain();
  void creatItemList(const platform::List& rewards);
  void packupbox(platform::Object* sender = nullptr);
  void packupBoxSuss(const platform::Value& reply, const platform::Value& arg);
  // Sets the catch box, fixed on the screen, where it covers neither the
  // angler nor the NPC buttons nor the HUD's parts as they stand now: the
  // middle when it can (see fishingClearMiddle).
  void placeCatchBox();
  // The icon's picture of an "r" reward: its own when the file exists, else
  // kRewardFallbackImage.
  static std::string rewardImageFor(std::int64_t id);

  // ---- The layer.
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

  // ---- State.
  int baitQuality() const { return baitQuality_; }
  void setBaitQuality(int quality) { baitQuality_ = quality; }
  int fishCount() const { return fishCount_; }
  void setFishCount(int count) { fishCount_ = count; }
  int fishUpType() const { return fishUpType_; }
  int fishGearIndex() const { return fishGearIndex_; }
  const std::vector<CGRect>& fishGearPoints() const { return fishGearPoints_; }
  platform::Object* fishGear() const { return fishGear_.get(); }
  VxMenu* menu() const { return menu_.get(); }
  VxMenu* boxmenu() const { return boxmenu_.get(); }

 private:
  enum class GearStage { None, Casting, Reeling };

  // An NPC's foot and the point over its head, on the map's content.
  struct NpcMark {
    CGPoint foot;
    CGPoint over;
    friend bool operator==(const NpcMark&, const NpcMark&) = default;
  };
  // What the NPC buttons are placed for: the map's view on the screen, the
  // window, the marks of the two NPCs (none for one missing) and the boxes
  // the buttons keep clear of, in window points.
  struct ButtonsPlacement {
    CGAffineTransform view;
    CGSize window;
    std::vector<std::optional<NpcMark>> npcs;
    std::vector<CGRect> clear;
    friend bool operator==(const ButtonsPlacement&, const ButtonsPlacement&) = default;
  };
  // None without the map's content or the NPCs.
  std::optional<ButtonsPlacement> buttonsPlacement() const;
  void placeButtons(const ButtonsPlacement& placement);

  int baitQuality_ = 0;
  int fishCount_ = 0;
  int fishUpType_ = 0;
  int fishGearIndex_ = 0;
  GearStage gearStage_ = GearStage::None;
  std::vector<CGRect> fishGearPoints_;
  Ref<platform::Object> fishGear_;
  Ref<VxMenu> menu_;
  Ref<VxMenu> boxmenu_;
  std::optional<ButtonsPlacement> buttonsPlacedFor_;
};
