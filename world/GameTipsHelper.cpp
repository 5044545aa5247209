/*
 * Keeps three tip counts current by turning timers into background counts. start makes the one
 * shared checker, whose init listens for package updates and sets the first timer. When a timer
 * fires, startCheck copies the player's data and hands it to the queue, and didCheckOver stores
 * the result and posts it. The count itself works on the snapshot and not on the checker, so the
 * members are left to the scheduling and completion steps. pending_ rises when a check is
 * scheduled and falls when it completes or is cancelled.
 */
#include "world/GameTipsHelper.h"

#include <cctype>
#include <limits>
#include <memory>
#include <string>

#include "data/GameConfigure.h"
#include "data/playerRecord.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/RunLoop.h"

namespace {

Ref<GameTipsHelper>& tipsHelperInstance() {
  static Ref<GameTipsHelper> shared;
  return shared;
}

// Quest id 0 means no quest is required, so it passes without looking at the completed list.
bool questDone(const GameTipsHelper::Snapshot& snapshot, std::int64_t questId) {
  return questId == 0 || playerrecord::isQuestComplete(snapshot.completedQuests, questId);
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// A table key ("12") as its id; keys that are no number read as 0.
std::int64_t keyId(std::string_view key) { return platform::int64Value(platform::Value(key)); }

// Every "kind:id" item of `invs` ("|"-joined) holds for the player.
bool recruitable(std::string_view invs, const GameTipsHelper::Snapshot& snapshot,
                 const std::unordered_set<std::int64_t>& owned) {
  // Walks the items by position. For "tid:12|rid:9" the first bar is at 6, giving quest 12, then
  // start becomes 7 and the last item asks for hero 9. Empty text sets no condition and passes,
  // and an item of another kind is ignored.
  std::size_t start = 0;
  while (start <= invs.size() && !invs.empty()) {
    const std::size_t bar = invs.find('|', start);
    const std::string_view item = invs.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    const std::size_t colon = item.find(':');
    const std::string_view kind = item.substr(0, colon);
    // An item without a colon gets id 0: a bare "tid" then passes as quest 0, while a bare "rid"
    // fails below.
    const std::int64_t id =
        colon == std::string_view::npos ? 0 : platform::int64Value(platform::Value(item.substr(colon + 1)));
    if (equalsNoCase(kind, "tid")) {
      if (!questDone(snapshot, id)) return false;
    } else if (equalsNoCase(kind, "rid")) {
      if (id == 0 || !owned.contains(id)) return false;
    }
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return true;
}

}  // namespace

// ---- Life

void GameTipsHelper::start() {
  if (tipsHelperInstance()) return;
  Ref<GameTipsHelper> helper = make<GameTipsHelper>();
  if (helper->init()) tipsHelperInstance() = helper;
}

void GameTipsHelper::stopAll() {
  if (Ref<GameTipsHelper> helper = tipsHelperInstance()) {
    // The shared slot is emptied first, while the local reference keeps the checker alive for the
    // two calls below.
    tipsHelperInstance().reset();
    // A check of the ended game would count whoever plays next.
    GameConnection::removePostTarget(helper.get());
    helper->cancelChecks();
  }
}

GameTipsHelper* GameTipsHelper::existing() { return tipsHelperInstance().get(); }

GameTipsHelper::GameTipsHelper() = default;

GameTipsHelper::~GameTipsHelper() { GameConnection::removePostTarget(this); }

bool GameTipsHelper::init() {
  totalCanUpArm_ = totalCanUpPos_ = totalCanAddRole_ = 0;
  queue_ = make<platform::DispatchQueue>("TipsHelper");
  GameConnection::addPost(kConnPost_updatePackage, this, VX_SEL(GameTipsHelper::didUpdate));
  scheduleCheck(kFirstCheckDelay);
  return true;
}

void GameTipsHelper::didUpdate(const platform::Notification&) { scheduleCheck(kUpdateCheckDelay); }

void GameTipsHelper::scheduleCheck(double delay) {
  ++pending_;
  // The scheduled check holds the checker until it runs or is cancelled.
  Ref<GameTipsHelper> self(this);
  // The timer's id is known only after scheduleTimer returns, yet the callback needs it, so both
  // share a cell that is filled in afterwards.
  auto id = std::make_shared<platform::RunLoop::TimerId>(0);
  *id = platform::RunLoop::main().scheduleTimer(delay, false, [self, id] {
    // A fired timer leaves the list, so cancelChecks won't subtract a check that is already on its
    // way to didCheckOver.
    std::erase(self->scheduled_, *id);
    self->startCheck();
  });
  scheduled_.push_back(*id);
}

void GameTipsHelper::cancelChecks() {
  for (platform::RunLoop::TimerId id : scheduled_) platform::RunLoop::main().cancelTimer(id);
  // Subtracts just the checks whose timers had not fired. With two waiting and one on the queue,
  // pending_ goes from 3 to 1, and the queued one takes it to 0 when it completes.
  pending_ -= static_cast<std::int32_t>(scheduled_.size());
  scheduled_.clear();
}

// ---- The check

void GameTipsHelper::startCheck() {
  Ref<GameTipsHelper> self(this);
  // The snapshot is taken here, while the lambda is built, and not on the queue; the completion
  // holds self so that the checker outlives the count.
  queue_->async([snapshot = takeSnapshot()] { return count(snapshot); },
                [self](Counts counts) { self->didCheckOver(counts); });
}

void GameTipsHelper::didCheckOver(const Counts& counts) {
  if (pending_ > 0) --pending_;
  totalCanUpArm_ = counts.arm;
  totalCanUpPos_ = counts.pos;
  totalCanAddRole_ = counts.role;
  GameConnection::post(kMessage, platform::Value(platform::Dict{
                                     {"arm_count", counts.arm}, {"pos_count", counts.pos}, {"role_count", counts.role}}));
}

GameTipsHelper::Snapshot GameTipsHelper::takeSnapshot() {
  GameConfigure& store = GameConfigure::shared();
  const platform::Dict player = store.getPlayerInfo();
  Snapshot snapshot;
  snapshot.level = static_cast<std::int32_t>(platform::intValue(platform::get(player, "level")));
  snapshot.train = static_cast<std::int32_t>(platform::intValue(platform::get(player, "train")));
  // Only the fields the count reads, without copying the whole lists.
  if (const platform::Value& heroes = store.getDataBykey(playerrecord::kRoles); heroes.is_array()) {
    snapshot.heroes.reserve(heroes.get_array().size());
    for (const platform::Value& hero : heroes.get_array()) {
      snapshot.heroes.push_back({platform::int64Value(platform::get(hero, "rid")),
                                 platform::int64Value(platform::get(hero, "armLevel"))});
    }
  }
  if (const platform::Value& formations = store.getDataBykey(playerrecord::kFormations); formations.is_array()) {
    snapshot.formations.reserve(formations.get_array().size());
    for (const platform::Value& formation : formations.get_array()) {
      snapshot.formations.push_back({platform::int64Value(platform::get(formation, "posId")),
                                     platform::int64Value(platform::get(formation, "level"))});
    }
  }
  snapshot.completedQuests = store.completedQuests();
  snapshot.db = GameDB::shared();
  return snapshot;
}

bool GameTipsHelper::checkPosition(const Snapshot& snapshot, std::int32_t positionId, std::int32_t level,
                                   std::int32_t userLevel) {
  if (!snapshot.db) return false;
  // The lock is read from the row of the level asked about, not the one after it; with no such row
  // the formation doesn't count.
  const platform::Value row = snapshot.db->getPositionLevelInfo(positionId, level);
  if (!row.is_object()) return false;
  if (userLevel < platform::int64Value(platform::get(row, "lockLevel"))) return false;
  return questDone(snapshot, platform::int64Value(platform::get(row, "lockTask")));
}

GameTipsHelper::Counts GameTipsHelper::count(const Snapshot& snapshot) {
  Counts counts;
  if (!snapshot.db) return counts;
  GameDB& db = *snapshot.db;
  const std::int64_t level = snapshot.level;

  // Weapons: the next weapon level's requirement strictly below the train.
  std::unordered_set<std::int64_t> owned;
  for (const Snapshot::Hero& hero : snapshot.heroes) {
    owned.insert(hero.roleId);
    // The largest level has no next one: adding 1 would overflow.
    if (hero.armLevel == std::numeric_limits<std::int64_t>::max()) continue;
    // A weapon at level 4 is judged by row 5: if that row's exp is 100, a train of 101 counts and
    // 100 does not. Two heroes with the same id count separately.
    const platform::Value row = db.getArmExpInfo(hero.armLevel + 1);
    if (row.is_object() && platform::int64Value(platform::get(row, "exp")) < snapshot.train) ++counts.arm;
  }
  owned.erase(0);

  // Formations: owned ones checked at their own level against that level,
  // the others at level 1 against the player's level.
  std::unordered_set<std::int64_t> ownedFormations;
  for (const Snapshot::Formation& formation : snapshot.formations) {
    const std::int64_t id = formation.id;
    const std::int64_t formationLevel = formation.level;
    ownedFormations.insert(id);
    const auto id32 = static_cast<std::int32_t>(id);
    const auto level32 = static_cast<std::int32_t>(formationLevel);
    // Ids and levels that don't fit 32 bits are skipped, as the cast would turn 4294967297 into 1
    // and test the wrong row.
    if (id32 == id && level32 == formationLevel && checkPosition(snapshot, id32, level32, level32)) ++counts.pos;
  }
  if (const GameRecord positions = db.getPositionList()) {
    for (const auto& entry : *positions) {
      const std::int64_t id = keyId(entry.key());
      if (ownedFormations.contains(id)) continue;
      const auto id32 = static_cast<std::int32_t>(id);
      if (id32 == id && checkPosition(snapshot, id32, 1, snapshot.level)) ++counts.pos;
    }
  }

  // Heroes not owned: from id 7 on, "invLV" in 1..level, every "invs" item met.
  if (const GameRecord roles = db.getRoleList()) {
    for (const auto& entry : *roles) {
      const std::int64_t id = keyId(entry.key());
      if (owned.contains(id) || id < 7) continue;
      const platform::Value& row = entry.value();
      const std::int64_t invLevel = platform::int64Value(platform::get(row, "invLV"));
      if (invLevel == 0 || invLevel > level) continue;
      const platform::Value& invs = platform::get(row, "invs");
      // A row whose invs isn't text sets no further conditions, so the level alone decides.
      if (invs.is_string() && !recruitable(invs.get_string(), snapshot, owned)) continue;
      ++counts.role;
    }
  }
  return counts;
}
