#pragma once
// FightAnimation: the frame-animation sprite of the battle screen.
//
// As a combatant's figure it loops the standing frames of its direction and
// plays the attack, skill, block and hurt folders once, running a "call"
// action at the middle frame (the hit) and an "end" action after the last
// one; the character hands control back to the playback at those moments.
// As a throw-away node it plays an effect once and removes itself, loops an
// effect for ever, shows a rising tip picture, or shows a damage or healing
// number from the number atlases.
//
// Every frame time and duration is divided by the playback speed factor
// (FightPlayer::checkTime), except the for-ever loops, which keep the
// world's fixed 0.125 s a frame. A folder without frames plays as a pause of
// 0.5 s / factor followed by the call and end actions, so that the owner's
// hand-back still happens.

#include <cstdint>
#include <string>

#include "engine/actions/VxFiniteTimeAction.h"
#include "world/AnimationViewer.h"

class FightAnimation : public AnimationViewer {
 public:
  // Figure folders: the figure name (or "<name>_<suit>"), the direction and
  // the kind; frames are named "%d.png".
  static constexpr const char* kFigureRoot = "images/fight/ani/";
  static constexpr const char* kStand = "battle-stand";
  static constexpr const char* kAttack = "battle-attack";
  static constexpr const char* kSkill = "battle-attackex";
  static constexpr const char* kBlock = "battle-block";
  static constexpr const char* kHurt = "battle-gethit";
  // The number atlases: cells ".", "/", "0".."9" starting at char 46.
  static constexpr const char* kNumberCut = "images/fonts/number_cut.png";
  static constexpr const char* kNumberAdd = "images/fonts/number_add.png";
  static constexpr int kNumberTag = 123;
  // Seconds: a figure's frame (before the speed factor) and the pause that
  // stands in for a folder of at most one frame.
  static constexpr float kFrameTime = 1.0f / 12;
  static constexpr float kEmptyPause = 0.5f;

  static Ref<FightAnimation> node() { return makeNode<FightAnimation>(); }

  // The frame time at the current playback speed.
  static float frameTime();
  // "images/fight/ani/<name>/<dir>/<kind>/" (the folder of a figure's kind).
  static std::string figureFolder(const std::string& name, int dir, const std::string& kind);
  // The text a number shows: "." and |value| when negative, "/" and value
  // otherwise.
  static std::string cutText(std::int32_t value);
  // How far a number reaches above its point once grown (points), and how
  // far a rising tip of `image` reaches above its starting point by the end
  // of its rise (its height, 0 when it is missing, and the rise).
  static float numberHeight(bool pad);
  static float tipHeight(const std::string& image, bool pad);
  static constexpr float kTipRisePad = 50.0f;
  static constexpr float kTipRisePhone = 25.0f;
  static constexpr float kPhoneNumberScale = 0.75f;

  int dir() const { return dir_; }
  void setDir(int dir) { dir_ = dir; }
  bool isShowStand() const { return isShowStand_; }
  void setIsShowStand(bool show) { isShowStand_ = show; }
  int standFrameIndex() const { return standFrameIndex_; }
  const Frames& standFrames() const { return standFrames_; }

  // NO when the suit is below 1; else whether frame 0 of the suit variant's
  // standing folder exists (cached or as a file).
  bool chkeckHasAnimation(const std::string& name, int suit) const;

  // The standing loop: the first call loads the frames (synchronously) and
  // shows frame 0; later calls only switch the loop on again.
  void showAnimationStandByName(const std::string& name);
  void unshowAnimationStand();
  void updateStand(float dt);
  // Re-times the standing loop at the current frame time when it shows.
  void updateSpeed();

  // One-off animations: leave the standing loop, store call and end (a null
  // one keeps the one stored before), load the folder in the background and
  // play it once when loaded.
  void showAnimationFightByName(const std::string& name, const Ref<VxFiniteTimeAction>& call,
                                const Ref<VxFiniteTimeAction>& end);
  void showAnimationSkillByName(const std::string& name, const Ref<VxFiniteTimeAction>& call,
                                const Ref<VxFiniteTimeAction>& end);
  void showAnimationBokByName(const std::string& name, const Ref<VxFiniteTimeAction>& call,
                              const Ref<VxFiniteTimeAction>& end);
  void showAnimationHurtByName(const std::string& name, const Ref<VxFiniteTimeAction>& call,
                               const Ref<VxFiniteTimeAction>& end);
  void addCall(const Ref<VxFiniteTimeAction>& call, const Ref<VxFiniteTimeAction>& end);

  using AnimationViewer::playAnimation;
  // Plays the frames once with the stored call in the middle and the stored
  // end after the last frame (a pause of 0.5 s / factor for at most one
  // frame); the stored actions serve this one play.
  void playAnimation(const Frames& frames) override;

  // Throw-away effects: a frame path (folder + "%d.png") played once, the
  // node removing itself at the end; with `call` at the middle frame.
  void showEffect(const std::string& format);
  void showEffect(const std::string& format, const Ref<VxFiniteTimeAction>& call);
  // Loops a frame path for ever at 0.125 s a frame (not scaled).
  void showEffectForever(const std::string& format);
  // The rising tip picture; `end` (or nothing) after it.
  void showActionEffect(const std::string& image);
  void showActionEffect(const std::string& image, const Ref<VxFiniteTimeAction>& end);
  // A damage (negative) or healing number, shown after `delay` seconds
  // (not scaled) when above 0, else at once.
  void showCut(std::int32_t value, float delay);
  void doShowCut(float dt = 0);

  // Drops the stored actions, then removes the node as the viewer does.
  void remove();

  void onEnter() override;
  void onExit() override;

  // The actions waiting for the next one-off play (tests).
  VxFiniteTimeAction* targetCall() const { return targetCall_.get(); }
  VxFiniteTimeAction* targetEnd() const { return targetEnd_.get(); }

 private:
  void showOnce(const std::string& name, const char* kind, const Ref<VxFiniteTimeAction>& call,
                const Ref<VxFiniteTimeAction>& end);
  void loadOnce(const std::string& folder);
  void didLoadOnce(const Frames& frames);

  int dir_ = 1;
  bool isShowStand_ = false;
  Frames standFrames_;
  bool standLoaded_ = false;
  int standFrameIndex_ = 0;
  Ref<VxFiniteTimeAction> targetCall_;
  Ref<VxFiniteTimeAction> targetEnd_;
};
