#pragma once
// The battle screen: a layer on the game scene that plays one battle record
// from start to end. It fetches the figures, effects and pictures the device
// lacks, builds the background, the particles, the music and the two sides
// (FightGroup, each with its FightCharacters), then takes the record's
// action entries one by one: each goes to the character its position names
// (which hands back through actionFight when it is done), or is played here
// (whole-side effects, pauses, round ends, the end). The gaps between
// entries depend on the entry just finished and on the playback speed
// factor. A pinch shows or hides the sides' head icons and the speed
// buttons. The end entry leads to the result screen.
//
// The speed factor is one float for the whole program (1.0 at start),
// chosen by the speed levels (the "fightSpeeds" setting, the player's VIP
// level and stored choice, free speed-ups from the server): animation speeds
// are multiplied by it (checkSpeed) and durations divided by it (checkTime).
//
// The playback runs on FightTimers advanced by the layer's frame callback,
// so it keeps the engine's clock and pauses with it. One layer exists while
// a battle is shown, held by the class. Main thread only.
//
// The layer's operations are split by aspect: FightPlayer.cpp (showing,
// fetching, building, the action loop, timers, pinch, shake),
// FightPlayerSpeed.cpp (speed levels) and FightPlayerResult.cpp (the result
// screen and the reward).

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameLoaderHelper.h"
// The side holds its characters: both are complete wherever a side is made.
#include "battle/FightCharacter.h"
#include "battle/FightGroup.h"
#include "battle/FightTimer.h"
#include "engine/input/VxLayer.h"
#include "engine/support/vxTypes.h"
#include "platform/foundation/Value.h"

class FightCharacter;

class FightPlayer : public VxLayer {
 public:
  // Children of the layer.
  static constexpr int kBackgroundZ = -100;
  // The share of the background's height a screen of another shape than
  // the picture's may leave off at its top.
  static constexpr float kBackgroundSkyCrop = 0.05f;
  // The stage's weather (falling leaves) falls in front of every fighter
  // (whose depths stay at or under 5000) but behind the speed button, which
  // stays readable, and behind the result panel.
  static constexpr int kParticleZ = 9000;
  static constexpr int kSpeedButtonZ = 9500;
  static constexpr int kSpeedButtonTag = 5001;  // levels 0, 1, 2: 5001, 5002, 5003
  static constexpr int kSpeedButtonPriority = -60;
  static constexpr int kTimesBadgeTag = 6003;
  static constexpr int kResultPanelTag = 10001;
  static constexpr int kResultMenuTag = 10002;
  static constexpr int kRewardTag = 10003;
  static constexpr int kResultPanelZ = 10001;
  static constexpr int kResultMenuZ = 10002;
  static constexpr int kRewardZ = 20000;
  // Buttons inside the result menu, and the tip inside the panel.
  static constexpr int kViewButtonTag = 10001;
  static constexpr int kOkButtonTag = 1;
  static constexpr int kAgainButtonTag = 2;
  static constexpr int kExitButtonTag = 3;
  static constexpr int kSendButtonTag = 4;
  static constexpr int kTipTag = 5;
  static constexpr int kTitleTag = 6;
  static constexpr int kFidTag = 7001;

  // Gaps after an entry, in seconds (see actionFight).
  static constexpr float kShortGap = 0.002f;
  static constexpr float kMoveGap = 0.1f;
  static constexpr float kEndGap = 1.0f;
  static constexpr float kDefaultGap = 0.5f;
  // Pauses the layer plays itself, not divided by the factor.
  static constexpr float kRoundEndPause = 0.5f;
  static constexpr float kEndPause = 1.5f;
  // Steps of the start.
  static constexpr float kFetchedDelay = 0.1f;
  static constexpr float kTransitionDelay = 0.15f;
  static constexpr float kCleanDelay = 0.01f;
  static constexpr float kFirstEntryDelay = 0.02f;
  // The result screen leaves after this when it is not shown.
  static constexpr float kHiddenResultDelay = 0.2f;
  // Pinch: the distance change that counts, phone and pad.
  static constexpr int kPinchPhone = 50;
  static constexpr int kPinchPad = 100;
  static constexpr float kPinchMoveTime = 0.5f;
  // Shake: thirteen moves of this (divided by the factor), 3 points (6 on a pad).
  static constexpr float kShakeStep = 0.05f;
  static constexpr int kShakeMoves = 13;
  // A speed level's factor when the setting names none for it.
  static constexpr float kUnsetSpeed = 0.8f;
  static constexpr int kSpeedLevels = 3;
  // Fight-table id of the scripted first fight.
  static constexpr int kFirstFightId = 3;
  // The number of battle tips a defeat picks from.
  static constexpr int kFightTipCount = 21;
  // The longest reward text drawn, in characters.
  static constexpr std::size_t kRewardTextMax = 1000;

  using Action = FightTimer::Action;

  // ---- Class-level ----

  // Cleans memory, makes the layer, adds it to the game scene and plays the
  // record (replacing any layer shown before).
  static void showByDict(const platform::Dict& record);
  // The record as JSON text; refused (false) when it is not a JSON object.
  static bool show(std::string_view json);
  // Removes the layer's children and the layer, and forgets it.
  static void hide();
  // hide, when a layer exists.
  static void stopAll();
  // The layer, or null.
  static FightPlayer* shared();
  // Speed x factor; duration / factor.
  static float checkSpeed(float speed);
  static float checkTime(float duration);
  // The program's playback speed factor (1.0 at start).
  static float speedFactor();
  static void setSpeedFactor(float factor);

  // The speed levels a "fightSpeeds" text gives a player of `vip`: the
  // factors of levels 0 to 2 (0.8 where the text has no pair for the level),
  // the pairs taken by ascending VIP level, and the highest level the VIP
  // level unlocks.
  struct SpeedLevels {
    std::array<float, kSpeedLevels> settings{kUnsetSpeed, kUnsetSpeed, kUnsetSpeed};
    int maxIndex = 0;
  };
  static SpeedLevels speedLevelsFor(std::string_view fightSpeeds, std::int64_t vip);
  // The user default of the player's stored speed level.
  static std::string speedKeyFor(std::int64_t playerId);
  // The battle tip row of a 32-bit random number: uniform over 0 to 20.
  static int fightTipRow(std::uint32_t random);
  // The buttons the result screen shows for an outcome, a battle kind and
  // whether the player is before the third chapter; the exit button's x in
  // the menu.
  struct ResultButtons {
    bool ok = false;
    bool view = false;
    bool again = false;
    bool exit = false;
    bool send = false;
    float exitX = 0;
  };
  static ResultButtons resultButtonsFor(bool won, int kind, bool beforeThirdChapter, bool pad);
  // Whether a shown end puts up the result screen. A quest's own battle
  // (kind 3) pays nothing here: its victory panel would stand empty before
  // the quest's own result, so a won one leaves as an end not to be shown
  // does; its defeat shows the defeat panel.
  static bool showsResultFor(bool won, int kind);
  static constexpr int kQuestFightKind = 3;
  // The reward text of a "fightWin" reply's "d" against the player record:
  // the text of "fight_get" and one " <label>X<gain>" per currency that grew
  // by 2 or more (coin1, coin2, coin3, train, exp); empty when none did.
  static std::string rewardText(const platform::Value& d, const platform::Dict& playerInfo);

  // ---- The layer ----

  static Ref<FightPlayer> node() { return makeNode<FightPlayer>(); }
  ~FightPlayer() override;
  bool init() override;
  void onEnter() override;
  void onExit() override;

  // Fetches what the record needs, then plays it (play).
  void play(const platform::Dict& record);
  // Builds and plays the record in `original` from the start.
  void play();
  // The share of the record's resources at hand (shipped, kept, or fetched
  // since, failed fetches counted) on the loading screen's bar.
  void showFetchProgress();
  // The white transition of the loading screen, whose end starts the entries.
  void showTransition();
  void startPlayFight();
  void doCleanBeforeFirstEntry();
  // The entry just started has finished: the next one after the gap of the
  // last entry's code. Nothing while the manager says the battle does not play.
  void actionFight();
  void doActionFight();
  void endActionFight();

  FightGroup* getFightGroupById(int classIndex) const;
  // The character of a position text ("1.4"), or null.
  FightCharacter* getTargetCharacter(std::string_view position) const;
  void shake();
  void showInfo(FightCharacter* character);
  bool isEndPlay() const { return isEndPlay_; }

  // Pending one-shot timers on the layer's frame clock.
  void setTimer(float seconds, const Action& action);
  void setTimer(float seconds, platform::Object* target, const Action& action);
  void checkTimer(float dt);

  // The debug label "FID:%d".
  void showFid(int fightId);

  // Pinch.
  void vxTouchesBegan(VxTouchSet* touches, VxEvent* event) override;
  void vxTouchesMoved(VxTouchSet* touches, VxEvent* event) override;
  void vxTouchesEnded(VxTouchSet* touches, VxEvent* event) override;
  void vxTouchesCancelled(VxTouchSet* touches, VxEvent* event) override;

  // ---- Speed levels (FightPlayerSpeed.cpp) ----

  void loadPlayerSpeedLevel();
  void showSpeedBtns();
  void hideSpeedBtns();
  void updateSpeedBtns();
  void doSpeed(platform::Object* button);
  void doFreeSpeed(platform::Object* button, float speed);
  void didGetNotVIPSpeed(const platform::Value& reply, const platform::Value& arg);
  void addTimesSprite(CGPoint point, int times);
  void hideTimesSprite();
  void showSpeedTextWithPosition(CGPoint point);
  // The factor of the current level, stored, shown and passed to the sides.
  void updateSpeed();

  // ---- Result screen (FightPlayerResult.cpp) ----

  void endActionFight(int winner, bool isShow);
  // The "fightWin" reply: when "s" is 1 its "d" is merged into the player's
  // state, and the reward text and the view button show.
  void didFigthReward(const platform::Value& reply, const platform::Value& arg);
  // The reward text (when not empty) and the view button, unless a chapter
  // is under way.
  void showReward(const std::string& text);
  void doBack();
  void doReplay();
  void doSend();
  void doFightAgain();

  // ---- State ----

  const platform::Dict& original() const { return original_; }
  // Entries not yet taken.
  const std::deque<std::string>& fightAry() const { return fightAry_; }
  FightGroup* group1() const;
  FightGroup* group2() const;
  int parentAction() const { return parentAction_; }
  const std::string& endString() const { return endString_; }
  std::size_t pendingTimerCount() const { return todoTimers_.size(); }
  bool isMultiTouch() const { return isMultiTouch_; }
  float touchDistance() const { return touch_distance_; }
  float endTouchDistance() const { return end_touch_distance_; }
  int speedIndex() const { return speed_index_; }
  int speedMaxIndex() const { return speed_max_index_; }
  const std::array<float, kSpeedLevels>& speedSettings() const { return speed_settings_; }
  // Where the speed buttons stand while shown.
  CGPoint speedButtonPosition() const;

 private:
  // The gap after an entry of `code` finished, in seconds.
  static float gapAfter(int code);
  void clearGroups();
  void removeResultParts();
  // The height of the reward list's centre on the victory panel.
  float rewardHeight(CGSize win, bool pad) const;
  void moveSpeedButtons(CGPoint to);

  platform::Dict original_;
  std::deque<std::string> fightAry_;
  Ref<FightGroup> group1_;
  Ref<FightGroup> group2_;
  std::int32_t parentAction_ = 0;
  std::string endString_;
  bool hasEndString_ = false;
  std::vector<Ref<FightTimer>> todoTimers_;
  std::vector<Ref<FightTimer>> overTimers_;
  float touch_distance_ = 0;
  float end_touch_distance_ = 0;
  bool isMultiTouch_ = false;
  std::int32_t touchCount_ = 0;
  std::int32_t speed_index_ = 0;
  std::int32_t speed_max_index_ = 0;
  std::array<float, kSpeedLevels> speed_settings_{kUnsetSpeed, kUnsetSpeed, kUnsetSpeed};
  bool isEndPlay_ = false;
  bool entered_ = false;
  // Downloads asked for the record; freed when the layer leaves.
  std::vector<Ref<GameLoaderHelper>> loaders_;
  // The resources the record needs, and whether some are still being fetched.
  std::size_t resourceCount_ = 0;
  bool fetching_ = false;
  Ref<VxNode> background_;
  Ref<VxNode> particles_;
  bool shaking_ = false;
  CGPoint shakeHome_{};
};
