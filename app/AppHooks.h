#pragma once
// What start-up, the start screen, the loading screen and the sound settings
// need of the world above them. The world stands on start-up (it shows the
// loading and start screens and plays the music), so start-up reaches back
// only through these slots, which the world fills in at start
// (installWorldAppHooks). An empty slot answers its default.

#include <functional>

#include "engine/core/VxScene.h"

namespace gameapp {

struct AppHooks {
  // The game scene, made on first use; null before the world is installed.
  std::function<VxScene*()> gameScene;
  // Whether the player is past the start screen and in the game; default NO.
  std::function<bool()> isInGame;
  // Stops every manager of the running game (the fixed order of the game
  // scene's end).
  std::function<void()> endAll;
  // Shows the world's layers again after the start screen covered them.
  std::function<void()> showAll;
  // The type of the map shown (0 when none) and its id (0 when none).
  std::function<int()> mapType;
  std::function<int()> mapId;
  // Puts the tutorial back to its first step (a new character).
  std::function<void()> resetIntroStep;
  // The application's life cycle, passed on to the game scene.
  std::function<void()> resignActive;
  std::function<void()> becomeActive;
  std::function<void()> enterBackground;
  std::function<void()> enterForeground;
  std::function<void()> receiveMemoryWarning;

  // ---- Loading screen (app/GameLoading) ----
  // Clears the chat strip's text (the HUD's lower-left chat). Default: nothing.
  std::function<void()> clearChatText;
  // Takes any story-effect layer away and unlocks the screen. Default:
  // nothing.
  std::function<void()> removeOtherEffect;

  // ---- Settings window (app/SettingPanel) ----
  // How many other players the world shows (RoleManager's maximum); default 0.
  std::function<int()> maxPlayerCount;
  // Sets and stores that maximum. Default: nothing.
  std::function<void(int count)> setMaxPlayerCount;
  // Stops the running quest step (switching servers). Default: nothing.
  std::function<void()> stopTask;
  // Opens the support-ticket screens. Default: nothing.
  std::function<void()> showReporter;
};

// The process's hooks. Tests set them through ScopedAppHooks.
AppHooks& appHooks();

// Replaces the hooks for its lifetime and puts the previous ones back.
class ScopedAppHooks {
 public:
  explicit ScopedAppHooks(AppHooks hooks) : saved_(appHooks()) { appHooks() = std::move(hooks); }
  ~ScopedAppHooks() { appHooks() = std::move(saved_); }
  ScopedAppHooks(const ScopedAppHooks&) = delete;
  ScopedAppHooks& operator=(const ScopedAppHooks&) = delete;

 private:
  AppHooks saved_;
};

}  // namespace gameapp
