#pragma once
// The battle manager. Every battle, whatever starts it (an NPC or a stage
// monster on the map, a quest step, the abyss tower, the arena, a duel, a
// boss, a practice team, a stored replay), goes through the one manager: it
// shows the loading screen, takes the world off the screen, fetches what the
// server must supply, hands the two teams to the battle driver (FightAction),
// keeps the finished record and the outcome, starts the playback
// (FightPlayer), brings the map back afterwards and finally calls back
// whoever started the battle. It also writes the record as the enciphered
// submission text and decodes replays (battle/fightReplay.h).
//
// At most one manager exists: made on first use, it lets itself go when the
// map is back (checkEndFight), or at once on stopAll and on the failure path.
// Main thread only: the loading screen's steps, the replies, the download's
// reports and the delayed steps all run on the main run loop.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"

namespace platform {
class HttpClient;
class HttpRequest;
}  // namespace platform

// The nine battle kinds (FightManager::type).
enum FightType : std::int32_t {
  FightTypeById = 1,
  FightTypeAbyss = 2,
  FightTypeCustomize = 3,
  FightTypePlayerByOrder = 4,
  FightTypePlayerBySociality = 5,
  FightTypeBoss = 6,
  FightTypeRecord = 7,
  FightTypeByTeam = 8,
  FightTypeTeamByTeam = 9,
};

class FightManager : public platform::Object {
 public:
  using Call = platform::Selector<>;

  // Seconds from the computed or fetched record to the playback.
  static constexpr double kPlayDelay = 0.05;
  // Seconds from a failed start to the failure path.
  static constexpr double kErrorDelay = 0.2;
  // Seconds a replay download may take.
  static constexpr double kDownloadTimeout = 180.0;

  // ---- Class-level ----

  // The manager, made on first use (isPlay YES).
  static FightManager* shared();
  // The manager while one exists, else null: a battle is under way.
  static FightManager* isFighting();
  // isWin, type and fightId of the manager; NO or 0 when there is none.
  static bool isWinFight();
  static std::int32_t getFightType();
  static std::int32_t currentFightId();
  // The game scene has loaded a map: the manager (when one exists) calls its
  // starter back, and the class forgets it.
  static void checkEndFight();
  // Lets the manager go without any callback; the driver and the playback
  // stop.
  static void stopAll();
  // The failure path: the loading screen goes at once, stopAll, then the
  // loading screen with the empty message, whose step repeatShowMapByError
  // brings the map, the HUD and the map's touches back.
  static void stopAllByError();
  static void repeatShowMapByError();
  // NO while a quest dialogue talks, a window is open or a story effect
  // plays; else YES.
  static bool checkCanStartFight();
  // Takes the world off the screen: the HUD, the map, the windows, the alert,
  // the banner and the playback go; the map's touches are switched off.
  static void removeAllUI();
  // Drops unused sprite frames and textures and the director's cached data,
  // all but the resolved file paths.
  static void cleanMemory();

  FightManager();
  ~FightManager() override;

  // ---- Start operations ----

  // Kind 1: a fight-table id. Asking again for the battle under way (its
  // fight id) changes nothing.
  void startFightById(std::int32_t fightId, platform::Object* target, const Call& call);
  // Kind 2: an abyss floor {level, BG, targetId, type, floorIndex, buff,
  // gbuff, bid, pid, rids}.
  void startFightAbyss(const platform::Dict& floor, platform::Object* target, const Call& call);
  // Kind 3: a quest's battle {fid, posId, posLevel, roles}.
  void startCustomizeFight(const platform::Dict& fight, platform::Object* target, const Call& call);
  // Kind 4: the arena rival of a rank ("arenaStart").
  void startFightPlayerByOrder(std::int32_t rank, platform::Object* target, const Call& call);
  // Kind 5: a duel with another player ("socialFight").
  void startFightPlayerBySociality(std::int32_t playerId, platform::Object* target, const Call& call);
  // Kind 6: a boss {mid, level, curHp, bg, buff}; `sele` runs as soon as the
  // result is computed.
  void startFightBoss(const platform::Dict& boss, platform::Object* target, const Call& call);
  void startFightBoss(const platform::Dict& boss, platform::Object* target, const Call& call, const Call& sele);
  // Kind 7: a stored replay ("fightReport", then its download).
  void playFightRecord(std::int32_t recordId, platform::Object* target, const Call& call);
  // Kind 8: a fight row against a practice team ("TeamFight").
  void startFightById(std::int32_t fightId, std::int32_t teamId, platform::Object* target, const Call& call,
                      const Call& sele);
  // Kind 9: one practice team against another.
  void startFightTeam(std::int32_t selfTeamId, std::int32_t targetTeamId, platform::Object* target,
                      const Call& call, const Call& sele);

  // ---- Steps after the loading screen's transition ----

  void startFight();
  void startFightAbyss();
  void startCustomizeFight();
  void startFightWorldboss();
  void startFightPlayerByOrder();
  void startFightPlayerBySociality();
  void startFightByTeam();
  void startLoadSelfTeam();
  void startLoadTargetTeam();
  void loadFightReport();
  // Again after a battle against a player: the stored data, no request.
  void startByPlayer();

  // ---- Replies ----

  // A start reply: the previous battle's pictures and data go; its data
  // becomes the battle's (true), or, refused, without data or (with
  // `checkCanStart`) when no battle may start now, the error path runs
  // (false).
  bool takeStartReply(const platform::Value& reply, bool checkCanStart);
  void didArenaStart(const platform::Value& reply, const platform::Value& arg);
  void didPveStart(const platform::Value& reply, const platform::Value& arg);
  void didFightByTeam(const platform::Value& reply, const platform::Value& arg);
  void didLoadSelfTeam(const platform::Value& reply, const platform::Value& arg);
  void didLoadTargetTeam(const platform::Value& reply, const platform::Value& arg);
  void didLoadFightReport(const platform::Value& reply, const platform::Value& arg);
  // The end of a replay's download: the body when it arrived whole with a
  // 2xx status, else nothing.
  void didDownloadFightReport(const std::optional<std::string>& body);

  // ---- The result and the playback ----

  // The driver has decided a battle: the record is kept; with both a target
  // and `sele`, isWin is set and `sele` performed.
  void seleFightResult(platform::Dict record, bool isUserWin);
  // The playback starts kPlayDelay later (doPlayFight).
  void playFightResult();
  void doPlayFight();
  // A fetched replay: kept, then played kPlayDelay later.
  void playFight(const platform::Dict& record);
  // The driver could not load the battle (no fight row, no boss, no rival
  // formation): the failure path kErrorDelay later.
  void fightLoadFailed();

  // Leaves the battle: the playback goes and the loading screen shows, whose
  // step doEndFight brings the map and the HUD back.
  void endFight();
  void doEndFight();
  // The again button of the result screen.
  void fightAgain();

  // The submission text of the last record; empty when there is none.
  std::string getFigthSub() const;
  // The damage the member of the target team / the user's team whose
  // targetId is `memberId` took in the last battle; 0 when none.
  std::int32_t getTargetDamage(std::int32_t memberId) const;
  std::int32_t getUserDamage(std::int32_t memberId) const;

  // ---- Accessors ----

  bool isWin() const { return isWin_; }
  void setIsWin(bool isWin) { isWin_ = isWin; }
  std::int32_t dieLeftkindCount() const { return dieLeftkindCount_; }
  void setDieLeftkindCount(std::int32_t count) { dieLeftkindCount_ = count; }
  std::int32_t type() const { return type_; }
  std::int32_t fightId() const { return fightId_; }
  bool isPlay() const { return isPlay_; }
  void setIsPlay(bool isPlay) { isPlay_ = isPlay; }
  const platform::Dict& targetDamages() const { return targetDamages_; }
  void setTargetDamages(const platform::Dict& damages) { targetDamages_ = damages; }
  const platform::Dict& userDamages() const { return userDamages_; }
  void setUserDamages(const platform::Dict& damages) { userDamages_ = damages; }
  const platform::Dict& fightData() const { return fightData_; }
  const platform::Dict& resource() const { return resource_; }
  const platform::Value& tempData() const { return temp_data_; }

 private:
  // Stores the starter and the kind, then shows the loading screen whose
  // transition performs `step`.
  void begin(std::int32_t type, platform::Object* target, const Call& call, const Call& sele,
             const Call& step);
  void showLoading(const Call& step);
  // The failure path, kErrorDelay later.
  void scheduleErrorPath();
  // Runs `step` on the manager `delay` seconds later unless it has gone.
  void after(double delay, void (FightManager::*step)());
  // The manager's side of the class-level checkEndFight.
  void finishAfterMap();
  // Cancels what the manager still waits for: timers, requests, download.
  void cancelPending();
  // The parameter text of the next request, taken from temp_data (cleared).
  // A local kind's step after the loading screen: the world leaves the
  // screen, unused pictures go, and the step's data is taken.
  platform::Value beginLocalStep();
  std::string takeRequestParameter();

  platform::WeakRef<platform::Object> target_;
  Call call_;
  Call sele_;
  std::int32_t type_ = 0;
  std::int32_t fightId_ = 0;
  platform::Dict resource_;
  bool isPlay_ = true;
  bool isWin_ = false;
  std::int32_t dieLeftkindCount_ = 0;
  platform::Dict fightData_;
  platform::Dict targetDamages_;
  platform::Dict userDamages_;
  platform::Value temp_data_;

  std::vector<platform::RunLoop::TimerId> timers_;
  std::unique_ptr<platform::HttpClient> http_;
  Ref<platform::HttpRequest> download_;
};
