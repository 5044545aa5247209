#pragma once
// A non-player character standing on the map, built from its row of the
// static "npc" table when it enters the scene: its figure, an optional
// shadow (in the parent, following the NPC), an optional name, a bobbing
// marker for its function (map jump, window, stage, battle, food hall) and
// a bobbing marker for a quest bound to it; the two markers never show
// together.
//
// A tap selects the NPC (the selection ring) and walks the player to the
// talk point beside it; on arrival its message shows, and its function runs
// once the message is confirmed. A tap callback set by a dungeon or a
// mini-game, or a bound quest, takes the tap over instead. A second tap
// within 1 s only reselects.
//
// Nothing that calls the NPC back later keeps it alive: an NPC removed
// before its walk ends, its message is confirmed or its delayed window is
// due is never called. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/VxTouchDelegateProtocol.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"
#include "world/AnimationNPC.h"
#include "world/NPCQuest.h"

class VxTouch;
class VxEvent;

class GameNPC : public VxSprite, public VxTouchOneByOneDelegate, public AnimationNPC::Owner {
 public:
  // The tap callback: receives the NPC.
  using Call = platform::Selector<GameNPC*>;
  // An effect's end: no argument.
  using EffectCall = platform::Selector<>;

  // Children and their tags.
  static constexpr int kNameTag = 123;
  static constexpr int kBattleTag = 125;
  static constexpr int kSelectTag = 97442823;
  static constexpr int kEffectTag = -7676;
  static constexpr int kShadowTag = 555;
  static constexpr int kMarkerZ = 999;
  static constexpr int kEffectZ = 32767;
  // Touch priority (before the map's taps, which it swallows).
  static constexpr int kTouchPriority = -1;
  // Seconds: the repeated-tap guard and the delay of a function's window.
  static constexpr float kTouchDelay = 1.0f;
  static constexpr float kWindowDelay = 0.1f;

  static constexpr const char* kShadowImage = "images/shadow.png";
  static constexpr const char* kBattleImage = "images/ui/common/battle.png";
  static constexpr const char* kSelectAnimation = "images/animations/sociality/%d.png";

  // Where the rows come from: GameDB's "npc" table unless a test sets its
  // own (an empty function restores it).
  using RowSource = std::function<platform::Value(std::int32_t npcId)>;
  static void setRowSource(RowSource source);
  static platform::Value npcRow(std::int32_t npcId);

  // ---- Pure rules (exposed for tests).
  // The function marker's picture of a function ("" for none).
  static std::string funcTipsPicture(std::int32_t funcType, std::int32_t argument);
  // The quest marker's picture by the quest's kind and next action ("" for none).
  static std::string alertPicture(std::int32_t questType, std::int32_t nextAction);
  // The tile offset of a talk side (1 to 8) for a mirroring (1 or -1);
  // (0, 0) for any other side.
  static CGPoint talkOffset(std::int32_t dir, std::int32_t direction);
  // The tile where the player talks to an NPC standing on `tile`: the
  // offset tile when open, else the first open of 1, 2 and 6 unit steps
  // that way; nothing when none is open.
  static std::optional<CGPoint> talkTile(const CGPoint& tile, std::int32_t dir, std::int32_t direction,
                                         const std::function<bool(const CGPoint&)>& isOpen);
  // The line of a message of `lineCount` lines that the random number
  // `random` picks: r = random mod 100 (n - 1), line round(r / 100), so the
  // first and last lines come half as often; a single line is line 0.
  static std::size_t pickMessageLine(std::uint32_t random, std::size_t lineCount);
  // The function type and argument of a function text "type:argument".
  static std::pair<std::int32_t, std::int32_t> parseFunc(std::string_view func);

  static Ref<GameNPC> node() { return makeNode<GameNPC>(); }
  ~GameNPC() override;

  // ---- Life on the scene.
  void onEnter() override;
  void onExit() override;
  // The shadow follows.
  void setPosition(const CGPoint& position) override;

  // ---- Properties.
  std::int32_t npcId() const { return npcId_; }
  void setNpcId(std::int32_t npcId) { npcId_ = npcId; }
  std::int32_t direction() const { return direction_; }
  // 0 or above is 1, below 0 is -1; the figure mirrors with it.
  void setDirection(std::int32_t direction);
  std::int32_t dir() const { return dir_; }
  AnimationNPC* viewer() const { return viewer_.get(); }
  VxSprite* alert() const { return alert_.get(); }
  VxSprite* shadowSpr() const { return shadowSpr_.get(); }
  VxSprite* funcTips() const { return funcTips_.get(); }
  NPCQuest* task() const;
  // Stores the quest (not kept alive) and shows or hides the quest marker.
  void setTask(NPCQuest* task);
  bool isShowName() const { return isShowName_; }
  bool isDown() const { return isDown_; }
  bool isShadow() const { return isShadow_; }
  bool isBattle() const { return isBattle_; }
  const CGSize& baseSize() const { return baseSize_; }
  float offset() const { return offset_; }
  platform::Object* calltarget() const;
  void setCalltarget(platform::Object* target);
  const Call& call() const { return call_; }
  void setCall(const Call& call) { call_ = call; }
  bool isHasFunc() const { return isHasFunc_; }
  std::int32_t func_type() const { return funcType_; }
  const std::string& funcString() const { return funcString_; }
  bool bTouchDelay() const { return bTouchDelay_; }
  bool isSelected() const { return isSelected_; }
  // Removes the ring and, when set, adds a new one.
  void setIsSelected(bool selected);
  std::int32_t winType() const { return winType_; }

  // ---- Operations.
  // The map point where the player stands to talk.
  CGPoint getPlayerPoint() const;
  // Replaces the effect child by a new effect `effectId`, `offset` points up
  // (halved on a phone), calling `call` of `target` (not kept alive) when it
  // ends.
  void showEffect(std::int32_t effectId, platform::Object* target, const EffectCall& call, float offset);
  // The battle marker.
  void showBattle();
  std::int32_t getNpcHeight() const { return static_cast<std::int32_t>(baseSize_.height); }
  // The figure's frames arrived: the size and everything placed on it follow.
  void updateBaseSize() override;

  // The name label of `name`.
  void showName(const std::string& name);
  // The function marker (with a function); replaces an earlier one.
  void showFuncTips();
  // The quest marker, when none shows yet; the function marker hides.
  void showAlert();
  // The quest marker goes; the function marker comes back.
  void hideAlert();

  // ---- The tap and what follows it.
  // Whether a touch falls inside the NPC's hit box (and the map takes touches).
  bool isTouchInSite(VxTouch* touch);
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  // The player reached the talk point: a line of the message, or the
  // function at once without one.
  void showNPCMessage();
  // The function's action.
  void doNPCActionFunc();
  // Opens the window of function 2.
  void delayShowWindow(float dt);
  void updateTouchDelay(float dt);
  // A bound quest runs its step.
  void checkSelfTask();

 private:
  // The y where markers stand (before their own offsets).
  float markerBaseY() const;
  Ref<VxSprite> makeMarker(const std::string& picture, float y, float bob, int z, int tag);
  void removeShadow();
  void clearBuilt();

  std::int32_t npcId_ = 0;
  std::int32_t direction_ = 1;
  std::int32_t dir_ = 2;
  Ref<AnimationNPC> viewer_;
  Ref<VxSprite> alert_;
  Ref<VxSprite> shadowSpr_;
  Ref<VxSprite> funcTips_;
  platform::WeakRef<NPCQuest> task_;
  bool isShowName_ = false;
  bool isDown_ = false;
  bool isShadow_ = false;
  bool isBattle_ = false;
  CGSize baseSize_{};
  float offset_ = 0;
  platform::WeakRef<platform::Object> calltarget_;
  Call call_;
  bool isHasFunc_ = false;
  std::int32_t funcType_ = 0;
  std::int32_t funcArgument_ = 0;
  std::string funcString_;
  bool bTouchDelay_ = false;
  bool isSelected_ = false;
  std::int32_t winType_ = 0;
  bool registered_ = false;
  std::string name_;
};
