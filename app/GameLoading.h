#pragma once
// The loading screen: one full-screen layer on the game scene (tag 9876, the
// highest z) that covers the game while something long happens. It shows a
// background, a title, a random tip of the static data (in game), a message,
// a progress bar of five pictures and, during downloads, a percentage; it
// claims every touch while it exists. It also plays the two steps of the
// transition into a battle: white-out frames played backwards with a
// spinning emblem while the battle is prepared, then the frames forwards,
// after which the battle's caller is called back and the layer goes.
//
// `hide` removes the layer 0.8 s later; any show before then cancels that
// removal, so a screen shown again right after a hide stays up. A battle
// transition whose white-out frames are missing still calls its caller back
// (and, in its second step, still takes the layer away).
//
// Main thread only: class operations, timers, actions and the per-frame
// timer.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Selector.h"

class GameLoading : public VxLayerColor {
 public:
  static constexpr std::int32_t kZ = 2147483647;
  static constexpr std::int32_t kTag = 9876;
  // Children by tag.
  static constexpr std::int32_t kTagBarBack = 100;   // "images/start/loading/p.png"
  static constexpr std::int32_t kTagBarStart = 101;  // "p-1.png"
  static constexpr std::int32_t kTagBarFill = 102;   // "p-2.png", scaled horizontally
  static constexpr std::int32_t kTagBarEnd = 103;    // "p-3.png"
  static constexpr std::int32_t kTagBarSpark = 104;  // "p-4.png"
  static constexpr std::int32_t kTagMessage = 123;
  static constexpr std::int32_t kTagDownload = 125;
  static constexpr std::int32_t kTagTitle = 201;
  static constexpr std::int32_t kTagTip = 202;
  static constexpr std::int32_t kTagBackground = 555;
  static constexpr std::int32_t kTagLogo = 556;       // the title's logo, on the background before the world
  static constexpr std::int32_t kTagFightOut = 1010;  // step 1's frames
  static constexpr std::int32_t kTagFightIn = 1011;   // step 2's frames
  // The bar's middle piece is scaled by fraction x this.
  static constexpr float kFillScale = 2.04f;
  static constexpr double kCallDelay = 0.1;
  static constexpr double kHideDelay = 0.8;
  static constexpr double kFreeMemoryDelay = 1.5;
  static constexpr float kGrowTime = 0.125f;
  using Call = platform::Selector<>;

  // ---- Class-level ----

  // The layer, made and added to the game scene when there is none; a
  // pending delayed hide is cancelled.
  static GameLoading* show();
  // The layer, made through show when there is none.
  static GameLoading* share();
  // YES while the layer exists.
  static bool isShowing();
  // The layer when it exists, else null (never makes one).
  static GameLoading* existing();
  // The in-game flag: the game's background and tips, or the title's.
  static void isInGameing(bool inGame);
  static bool inGame();
  // While the screen shows the title's logo in its middle (before the
  // world), the height on the window (points from its foot) of the logo
  // plate's lower edge: an alert over the screen hangs under it. None
  // otherwise.
  static std::optional<float> logoFoot();

  // Clears the chat strip, shows the layer with background, title, tip and
  // the message; the bar full when `loading`; when both a target and a call
  // are given, the call goes to the target once, 0.1 s later (the target is
  // held until then).
  static void showMessage(const std::string& message, platform::Object* target, const Call& call,
                          bool loading);
  static void showMessage(const std::string& message, bool loading);
  // The same with a block as the call.
  static void showMessage(const std::string& message, std::function<void()> call, bool loading);
  // Shows the layer with the message only (no background, no tip).
  static void showError(const std::string& message);
  // Shows the layer with the message and the bar (full when `loading`,
  // else empty for the battle's loads to fill, fightPercent) and starts the
  // battle transition's first step; the target (held) gets the call 0.3 s
  // after the white-out frames end.
  static void showFight(const std::string& message, platform::Object* target, const Call& call, bool loading);
  static void showFight(const std::string& message, bool loading);
  // The resource downloader's progress (0 to 1; 0 or less removes the
  // percentage), when the layer exists.
  static void downloadPercent(double fraction);
  // How far the battle's own loads have come (0 to 1), on the bar while a
  // battle transition runs; the bar never goes back. The downloader's
  // percentages (downloadPercent) are not shown then: the battle counts its
  // resources at hand, whether shipped, kept or fetched.
  static void fightPercent(double fraction);
  // delayHide 0.8 s later, when the layer exists.
  static void hide();
  // Removes the layer from the game scene and forgets it; 1.5 s later
  // freeMemory.
  static void delayHide();
  // Removes the layer at once and forgets it.
  static void urgentHide();
  // delayHide when the layer exists.
  static void stopAll();
  // Drops unused sprite frames and textures.
  static void freeMemory();

  // ---- Instance ----

  ~GameLoading() override;
  bool init() override;
  void onEnter() override;
  void onExit() override;
  void registerWithTouchDispatcher() override;
  // Claims every touch.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;

  void loadBackground();
  void showTips();
  void showMessage(const std::string& message);
  // The bar shows min(f, 1): at once when it does not grow, over 0.125 s
  // when it does.
  void showPercent(float fraction);
  void isShowPercent(bool shown);
  void checkTimer(float dt);
  void updatePercent();
  void updateDownPercent(float fraction);
  void removeDownPercent();
  void showFightLoadingStep1Target(platform::Object* target, const Call& call);
  void showTurn();
  void showFightLoadingStep2Target(platform::Object* target, const Call& call);
  void loadFightBackground() {}

  // The fraction the bar shows (t_percent).
  float percent() const { return percent_; }
  float progress() const { return percent_; }
  // Whether a battle transition is running.
  bool isShowFight() const { return isShowFight_; }
  // The last message shown; the download percentage's text (empty when
  // none is shown).
  const std::string& message() const { return message_; }
  const std::string& downloadText() const { return downloadText_; }
  VxSprite* runSpwRoot() const { return runSpwRoot_.get(); }

 private:
  // Cancels the layer's own delayed performs.
  void cancelTimers();
  // Plays the white-out frames once (reversed for step 1) stretched to the
  // window at z -1 under `tag`; `ended` runs when they end, at once when
  // there are too few frames to play.
  void playWhiteOut(bool reversed, std::int32_t tag, std::function<void()> ended);

  float percent_ = 0;
  bool isShowFight_ = false;
  std::string message_;
  std::string downloadText_;
  Ref<VxSprite> runSpwRoot_;
  Ref<VxSprite> runSpw1_;
  Ref<VxSprite> runSpw2_;
  Ref<VxSprite> strSpw_;
  platform::RunLoop::TimerId turnTimer_{};
};
