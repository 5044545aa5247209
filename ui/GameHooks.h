#pragma once
// What the UI toolkit asks of the game above it. The toolkit stands below the
// server link, the world and the features, so it cannot call them; each of
// them installs its part here when it starts (the `install...UiHooks`
// functions of those folders, gathered by `main/`). Until
// a part is installed its hooks answer as if that part of the game were
// absent: no battle, no dialogue, no loading screen, no map, no texts.
//
// Every hook is always callable: assigning an empty function restores its
// default. Tests change hooks through `ScopedGameHooks`, which puts the
// previous set back when it goes.

#include <functional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/Value.h"

class VxNode;

namespace gameui {

class AnimationPlayer;

// A download of a resource asked for through `GameHooks::requestResource`.
class ResourceRequest : public platform::Object {
 public:
  // Whether the transfer failed (no usable file came).
  virtual bool isError() const = 0;
  // Forgets the callback: the request never calls back (the transfer goes
  // on for whoever else waits for it).
  virtual void free() = 0;
};

struct GameHooks {
  // ---- The world scene and its map (world/) ----
  // The game scene: the parent of the window layer, alerts, toasts and
  // pop-ups, made on first use. Default: the director's running scene.
  std::function<VxNode*()> gameScene;
  // Whether the player is in the game proper (past the start screen); NO
  // when there is no game scene. Default NO.
  std::function<bool()> isInGame;
  // Whether the map layer exists. Default NO.
  std::function<bool()> mapExists;
  // The map layer's touches (made on first use by the setter). Defaults: NO,
  // nothing.
  std::function<bool()> mapTouchEnabled;
  std::function<void(bool)> setMapTouchEnabled;
  // The signed-in player's actor stops walking (and its path-finding banner
  // goes). Default: nothing.
  std::function<void()> stopPlayerMove;
  // The tutorial: hide the current tip; move on past a step. Defaults: nothing.
  std::function<void()> hideTutorialTips;
  std::function<void(int step)> advanceTutorial;
  // The node that holds the map's content (map taps are in its coordinates),
  // the map layer made on first use. Default: none.
  std::function<VxNode*()> mapContent;
  // A full-screen screen or window came (YES) or the last one went (NO):
  // the HUD, its chat field and the map hide under it or come back
  // (ui/ScreenCover.h counts the covers). Default: nothing.
  std::function<void(bool covered)> coverScreen;
  // A window's frame that hides the HUD's parts it meets came or went
  // (ui/ScreenCover.h, `HudShade`): the HUD hides or shows its parts now,
  // not only as it next draws. Default: nothing.
  std::function<void()> shadeHud;
  // The hero id of the signed-in player's actor. Default 0.
  std::function<int()> playerRoleId;
  // A new frame-animation viewer of the world. Default: a plain
  // `AnimationPlayer` (ui/AnimationPlayer.h).
  std::function<Ref<AnimationPlayer>()> makeAnimationViewer;

  // ---- Start-up (app/) ----
  std::function<bool()> isStartScreenOpen;  // default NO
  std::function<bool()> isLoadingShowing;   // default NO
  // The click sound of a button (the sound manager's, which plays it only
  // while effects are on). Default: silence.
  std::function<void()> playClick;

  // ---- Battle, quests, dungeons, guild ----
  std::function<bool()> isFighting;      // default NO
  std::function<bool()> isQuestTalking;  // a quest dialogue on screen; NO
  std::function<bool()> isUnlockAlertShown;  // a function unlock alert on screen; NO
  std::function<void()> stopQuest;       // the running quest step stops
  std::function<void()> checkQuestStepOnWindowClose;
  std::function<bool()> isArenaOpen;               // default NO
  std::function<bool()> isUnionPracticeSetupOpen;  // default NO

  // ---- Player data (data/) ----
  // The text of a server error code from the static error table; empty when
  // there is none. Default empty.
  std::function<std::string(int code)> errorText;
  // The static row of an item (its "name", "quality", ...); empty when there
  // is none. Default empty.
  std::function<platform::Dict(int itemId)> itemInfo;
  // The "info" text of the rules row of a type; empty when there is none.
  std::function<std::string(int type)> ruleText;
  // Per-player settings: the value stored under a key for the signed-in
  // player (null when never stored), and storing one. Defaults: null, nothing.
  std::function<platform::Value(const std::string& key)> playerSetting;
  std::function<void(const std::string& key, const platform::Value& value)> recordPlayerSetting;
  // Whether the player is on a chapter (its own instance map). Default NO.
  std::function<bool()> isPlayerOnChapter;
  // The static row `id` of a table ("fate", "role", "car", ...); empty when
  // there is none. Default empty.
  std::function<platform::Dict(const std::string& table, int id)> staticRow;
  // The static id ("eid") of the equipment that the signed-in player's hero
  // of static id `roleId` wears in slot `slot` (its "eq<slot>"); 0 when none.
  // Default 0.
  std::function<int(int roleId, int slot)> equipmentWorn;

  // ---- On-demand resources (app/) ----
  // The relative path of a resource of a type code: the type's folder, "/"
  // and the name ("images/ui/item/item101.png"). Default: empty (no folder
  // is known, nothing is fetched).
  std::function<std::string(int type, const std::string& name)> resourcePath;
  // Fetches a resource missing on the device (a pack to unpack when
  // `unzip`), tagged with its type code; when the transfer ends the loader
  // sends `call` to `target` once, on the main thread, unless the target has
  // gone or the request was freed. The request tells whether it failed.
  // Default: null, nothing is fetched and nothing calls back.
  std::function<Ref<ResourceRequest>(const std::string& relativePath, bool unzip, int type,
                                     platform::Object* target, const platform::Selector<>& call)>
      requestResource;
};

// The process-wide hooks, every one callable. Main thread only.
GameHooks& gameHooks();
// Every hook back to its default.
void resetGameHooks();
// Fills the empty hooks of `hooks` with their defaults.
void fillDefaults(GameHooks& hooks);

// Keeps the hooks as they were and restores them when it goes (tests).
class ScopedGameHooks {
 public:
  ScopedGameHooks();
  ~ScopedGameHooks();
  ScopedGameHooks(const ScopedGameHooks&) = delete;
  ScopedGameHooks& operator=(const ScopedGameHooks&) = delete;
  GameHooks& operator*() { return gameHooks(); }
  GameHooks* operator->() { return &gameHooks(); }

 private:
  GameHooks saved_;
};

}  // namespace gameui
