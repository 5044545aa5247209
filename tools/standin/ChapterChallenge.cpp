#include "tools/standin/ChapterChallenge.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <iterator>
#include <tuple>
#include <utility>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "tools/standin/GuildPractice.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"
#include "tools/standin/SocialActions.h"

namespace standin {

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

Reply challengeRefusal(int code) { return Reply{0, value(code)}; }

std::int64_t challengeSystemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string challengeEnemyKey(std::int64_t enemy) { return std::to_string(enemy); }

// The record's challenge, read and changed in place.
class ChallengeState {
 public:
  ChallengeState(object& record, std::int64_t day) : record_(record), day_(day) {}

  object& state() { return jsonObject(record_, "challenge"); }
  std::int64_t stars(std::int64_t enemy) {
    return jsonField(jsonObject(state(), "stars"), challengeEnemyKey(enemy));
  }
  void setStars(std::int64_t enemy, std::int64_t stars) {
    jsonObject(state(), "stars")[challengeEnemyKey(enemy)] = stars;
  }
  bool down(std::int64_t enemy) {
    const array& list = jsonList(state(), "down");
    return std::any_of(list.begin(), list.end(), [&](const value& v) { return jsonInteger(v) == enemy; });
  }
  void knockDown(std::int64_t enemy) {
    if (!down(enemy)) jsonList(state(), "down").push_back(enemy);
  }
  void revive(const std::vector<std::int64_t>& enemies) {
    array& list = jsonList(state(), "down");
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const value& v) {
                                return std::find(enemies.begin(), enemies.end(), jsonInteger(v)) !=
                                       enemies.end();
                              }),
               list.end());
  }
  // The resets of one kind ("free", "bought") used today.
  std::int64_t usedToday(std::string_view kind) {
    return jsonField(state(), "day") == day_ ? jsonField(state(), kind) : 0;
  }
  void useOne(std::string_view kind) {
    const std::int64_t free = usedToday("free");
    const std::int64_t bought = usedToday("bought");
    object& s = state();
    s["day"] = day_;
    s["free"] = free + (kind == "free" ? 1 : 0);
    s["bought"] = bought + (kind == "bought" ? 1 : 0);
  }
  std::int64_t freeLeft() {
    return std::max<std::int64_t>(kChallengeFreeResetsPerDay - usedToday("free"), 0);
  }
  std::int64_t boughtLeft() {
    return std::max<std::int64_t>(kChallengeBoughtResetsPerDay - usedToday("bought"), 0);
  }
  std::optional<std::int64_t> awaited(std::int64_t enemy) {
    const value* found = jsonObject(state(), "awaiting").if_contains(challengeEnemyKey(enemy));
    if (!found) return std::nullopt;
    return jsonInteger(*found);
  }
  void await(std::int64_t enemy, std::int64_t power) {
    jsonObject(state(), "awaiting")[challengeEnemyKey(enemy)] = power;
  }
  void forgetAwaited(std::int64_t enemy) { jsonObject(state(), "awaiting").erase(challengeEnemyKey(enemy)); }

 private:
  object& record_;
  std::int64_t day_;
};

// The enemies of a chapter, as ChapterChallenge::enemiesLocked lists them.
std::vector<std::int64_t> challengeEnemies(const SampleWorld& tables, std::int64_t chapter) {
  std::vector<std::int64_t> ids;
  const value* rows = tables.table("tbox");
  if (!rows || !rows->is_array()) return ids;
  for (const value& row : rows->get_array()) {
    if (row.is_object() && jsonField(row.get_object(), "chapter") == chapter) {
      ids.push_back(jsonField(row.get_object(), "id"));
    }
  }
  std::sort(ids.begin(), ids.end());
  if (ids.size() > kChallengeEnemiesPerChapter) ids.resize(kChallengeEnemiesPerChapter);
  return ids;
}

}  // namespace

bool challengeFightOpen(const SampleWorld& tables, const object& record, std::int64_t fightId) {
  const value* challengeAt = record.if_contains("challenge");
  const object* challenge = challengeAt ? challengeAt->if_object() : nullptr;
  const value* starsAt = challenge ? challenge->if_contains("stars") : nullptr;
  const object* stars = starsAt ? starsAt->if_object() : nullptr;
  const value* downAt = challenge ? challenge->if_contains("down") : nullptr;
  const array* down = downAt ? downAt->if_array() : nullptr;
  auto beaten = [&](std::int64_t enemy) { return stars && jsonField(*stars, challengeEnemyKey(enemy)) > 0; };
  auto standing = [&](std::int64_t enemy) {
    return !down ||
           std::none_of(down->begin(), down->end(), [&](const value& v) { return jsonInteger(v) == enemy; });
  };
  const value* playerAt = record.if_contains("player");
  const object empty;
  const object& player = playerAt && playerAt->is_object() ? playerAt->get_object() : empty;
  const std::int64_t story = jsonField(player, "chapter");
  const std::int64_t level = jsonField(player, "level");
  const std::optional<std::int64_t> openLevel = textWhole(worldSetting(&tables, "tboxLevel"));
  if (story < kFirstChallengeChapter && !(openLevel && level >= *openLevel)) return false;
  for (std::int64_t chapter = kFirstChallengeChapter; chapter <= kLastChallengeChapter; ++chapter) {
    const std::vector<std::int64_t> enemies = challengeEnemies(tables, chapter);
    if (enemies.empty()) break;
    if (chapter != kFirstChallengeChapter && chapter > story) {
      const std::vector<std::int64_t> before = challengeEnemies(tables, chapter - 1);
      if (!std::all_of(before.begin(), before.end(), beaten)) break;
    }
    for (std::int64_t enemy : enemies) {
      const object* row = tables.row("tbox", enemy);
      if (!row || !standing(enemy)) continue;
      const value* fids = row->if_contains("fids");
      const std::string text = fids && fids->is_string() ? std::string(fids->get_string()) : std::string();
      std::optional<std::int64_t> chosen;
      std::size_t start = 0;
      while (start <= text.size()) {
        const std::size_t end = std::min(text.find('|', start), text.size());
        const std::string_view pair = std::string_view(text).substr(start, end - start);
        const std::size_t colon = pair.find(':');
        if (colon != std::string_view::npos) {
          const std::optional<std::int64_t> from = textWhole(pair.substr(0, colon));
          const std::optional<std::int64_t> fight = textWhole(pair.substr(colon + 1));
          if (from && fight && *fight > 0 && *from <= level) chosen = *fight;
        }
        start = end + 1;
      }
      if (chosen == fightId) return true;
    }
  }
  return false;
}

struct ChapterChallenge::Request {
  const std::string& action;
  const object& data;
  const Character& character;
  object& stored;  // the record as the world keeps it
};

ChapterChallenge::ChapterChallenge(World& world, FightReports& reports)
    : world_(world), reports_(reports), now_(challengeSystemSeconds) {
  std::lock_guard lock(world_.mutex_);
  for (ChallengeRank& rank : world_.store_->challengeRanks(0)) {
    replays_[{rank.box, rank.player}] = reports_.store(std::move(rank.record));
  }
}

const std::vector<std::string_view>& ChapterChallenge::actions() {
  static const std::vector<std::string_view> list = {"tBoxEnter", "tBoxReset", "tBoxHitEnd",
                                                     "tBoxKill",  "tBoxRank",  "tBoxSub"};
  return list;
}

void ChapterChallenge::serve(GameEndpoint& game) {
  for (std::string_view action : actions()) {
    game.onRequest(std::string(action),
                   [this](const standin::Request& r) { return act(r.connection, r.action, r.data); });
  }
}

void ChapterChallenge::setClock(std::function<std::int64_t()> now) {
  std::lock_guard lock(world_.mutex_);
  now_ = now ? std::move(now) : challengeSystemSeconds;
}

std::vector<std::int64_t> ChapterChallenge::enemiesOf(std::int64_t chapter) const {
  std::lock_guard lock(world_.mutex_);
  return enemiesLocked(chapter);
}

std::optional<std::int64_t> ChapterChallenge::replayOf(std::int64_t enemy, std::int64_t player) const {
  std::lock_guard lock(world_.mutex_);
  auto found = replays_.find({enemy, player});
  if (found == replays_.end()) return std::nullopt;
  return found->second;
}

std::optional<Reply> ChapterChallenge::act(std::uint64_t connection, const std::string& action,
                                           const boost::json::object& data) {
  const auto& known = actions();
  if (std::find(known.begin(), known.end(), action) == known.end()) return std::nullopt;
  std::lock_guard lock(world_.mutex_);
  std::int64_t uid = 0;
  const Character* me = world_.enteredLocked(connection, &uid);
  if (!me) return challengeRefusal(kErrorNotEntered);
  object* stored = world_.recordLocked(*me, uid);
  if (!stored) return challengeRefusal(kErrorNotKept);
  Request request{action, data, *me, *stored};
  if (action == "tBoxRank") return rankLocked(request);
  if (action == "tBoxSub") return submitLocked(request);
  return answerLocked(request);
}

// ---- Under the world's lock.

const boost::json::object* ChapterChallenge::enemyRowLocked(std::int64_t enemy) const {
  const SampleWorld* tables = world_.tables_;
  const value* rows = tables ? tables->table("tbox") : nullptr;
  if (!rows || !rows->is_array() || enemy < 1) return nullptr;
  for (const value& row : rows->get_array()) {
    if (row.is_object() && jsonField(row.get_object(), "id") == enemy) return &row.get_object();
  }
  return nullptr;
}

std::vector<std::int64_t> ChapterChallenge::enemiesLocked(std::int64_t chapter) const {
  const SampleWorld* tables = world_.tables_;
  if (!tables || chapter < kFirstChallengeChapter || chapter > kLastChallengeChapter) return {};
  return challengeEnemies(*tables, chapter);
}

namespace {

// The first entry of setting "tboxCoins" ("|"-joined prices); 0 when the
// setting is missing or its first entry is no whole number of 0 or more.
std::int64_t challengeResetPrice(const SampleWorld* tables) {
  const std::string prices = worldSetting(tables, "tboxCoins");
  const std::optional<std::int64_t> first =
      jsonWhole(value(prices.substr(0, prices.find('|'))), WholeSign::Minus);
  return first && *first >= 0 ? *first : 0;
}

}  // namespace

Reply ChapterChallenge::answerLocked(Request& request) {
  const std::optional<std::int64_t> chapter = jsonWholeAt(request.data, "chapter", WholeSign::Minus);
  if (!chapter) return challengeRefusal(kErrorBadRequest);
  object work = request.stored;
  ChallengeState state(work, now_() / 86400);
  const object& player = jsonObject(work, "player");
  const std::int64_t story = jsonField(player, "chapter");
  // The first chapter opens with the story's, or at the level the world's
  // "tboxLevel" names.
  const std::optional<std::int64_t> openLevel = textWhole(worldSetting(world_.tables_, "tboxLevel"));
  const bool firstOpen =
      story >= kFirstChallengeChapter || (openLevel && jsonField(player, "level") >= *openLevel);

  // The highest open chapter.
  std::int64_t most = 0;
  if (firstOpen) {
    for (std::int64_t c = kFirstChallengeChapter; c <= kLastChallengeChapter; ++c) {
      if (enemiesLocked(c).empty()) break;
      bool open = c == kFirstChallengeChapter || c <= story;
      if (!open) {
        const std::vector<std::int64_t> before = enemiesLocked(c - 1);
        open = std::all_of(before.begin(), before.end(), [&](std::int64_t e) { return state.stars(e) > 0; });
      }
      if (!open) break;
      most = c;
    }
  }
  if (*chapter < kFirstChallengeChapter || *chapter > most) return challengeRefusal(kErrorChapterClosed);
  const std::vector<std::int64_t> enemies = enemiesLocked(*chapter);

  object delta;
  std::optional<std::int64_t> sub;
  // A chest of enemy `enemy`'s reward row waits in the record.
  auto dropChest = [&](std::int64_t enemy) -> bool {
    const object* row = enemyRowLocked(enemy);
    const SampleWorld* tables = world_.tables_;
    const value* rewards = tables ? tables->table("reward") : nullptr;
    if (!row || !rewards || !rewards->is_array()) return false;
    for (const value& reward : rewards->get_array()) {
      if (!reward.is_object() || jsonField(reward.get_object(), "id") != jsonField(*row, "rid")) continue;
      const value* goods = reward.get_object().if_contains("reward");
      boost::system::error_code error;
      const value list =
          goods && goods->is_string() ? boost::json::parse(goods->get_string(), error) : value();
      if (error || !list.is_array() || list.get_array().empty()) return false;
      array& waiting = jsonList(work, "iwait");
      object entry{{"id", jsonLargestId(waiting) + 1},
                   {"pid", request.character.id},
                   {"type", 2},
                   {"items", boost::json::serialize(list)}};
      waiting.push_back(entry);
      jsonList(delta, "wait").push_back(std::move(entry));
      return true;
    }
    return false;
  };

  if (request.action == "tBoxReset") {
    std::vector<std::int64_t> beaten;
    std::copy_if(enemies.begin(), enemies.end(), std::back_inserter(beaten),
                 [&](std::int64_t e) { return state.down(e); });
    if (beaten.empty()) return challengeRefusal(kErrorNothingToReset);
    if (state.freeLeft() > 0) {
      state.useOne("free");
    } else if (state.boughtLeft() > 0) {
      const std::int64_t price =
          challengeResetPrice(world_.tables_) * static_cast<std::int64_t>(beaten.size());
      object& coins = jsonObject(work, "player");
      if (!payIngotsGiftFirst(coins, price)) return challengeRefusal(kErrorNoIngot);
      delta["coin2"] = coins["coin2"];
      delta["coin3"] = coins["coin3"];
      state.useOne("bought");
    } else {
      return challengeRefusal(kErrorNoResetsLeft);
    }
    state.revive(beaten);
  } else if (request.action == "tBoxHitEnd") {
    const auto living =
        std::find_if(enemies.begin(), enemies.end(), [&](std::int64_t e) { return !state.down(e); });
    if (living == enemies.end()) return challengeRefusal(kErrorNoLivingEnemy);
    std::optional<std::int64_t> level;
    std::optional<std::int64_t> power;
    if (request.data.contains("level")) {
      level = jsonWholeAt(request.data, "level", WholeSign::Minus);
      if (!level || *level < 1 || *level > kChallengeMostStanding) return challengeRefusal(kErrorBadRequest);
    }
    if (request.data.contains("fight")) {
      // A weak team's power sum can come out at zero or below; it ranks as 0.
      power = jsonWholeAt(request.data, "fight", WholeSign::Minus);
      if (!power || *power < -kChallengeMostPower || *power > kChallengeMostPower) {
        return challengeRefusal(kErrorBadRequest);
      }
      power = std::max<std::int64_t>(*power, 0);
    }
    const std::int64_t enemy = *living;
    const bool firstWin = state.stars(enemy) == 0;
    // A win leaves one member standing at least.
    state.setStars(enemy, std::max({state.stars(enemy), level.value_or(1), std::int64_t{1}}));
    state.knockDown(enemy);
    if (!dropChest(enemy)) return challengeRefusal(kErrorBadRequest);
    sub = 0;
    if (firstWin && power && wouldPlaceLocked(enemy, request.character.id, *power)) {
      state.await(enemy, *power);
      sub = 1;
    }
  } else if (request.action == "tBoxKill") {
    std::vector<std::int64_t> living;
    std::copy_if(enemies.begin(), enemies.end(), std::back_inserter(living),
                 [&](std::int64_t e) { return !state.down(e); });
    if (living.empty()) return challengeRefusal(kErrorNoLivingEnemy);
    if (std::any_of(living.begin(), living.end(), [&](std::int64_t e) { return state.stars(e) == 0; })) {
      return challengeRefusal(kErrorNeverBeaten);
    }
    for (std::int64_t enemy : living) {
      state.knockDown(enemy);
      if (!dropChest(enemy)) return challengeRefusal(kErrorBadRequest);
    }
    sub = 0;
  }

  array levels;
  array lives;
  for (std::int64_t enemy : enemies) {
    levels.push_back(state.stars(enemy));
    lives.push_back(state.down(enemy) ? 0 : 1);
  }
  delta["maxc"] = most;
  delta["tbox"] = object{{"chapter", *chapter},         {"tbids", array(enemies.begin(), enemies.end())},
                         {"levels", std::move(levels)}, {"isLives", std::move(lives)},
                         {"re1", state.freeLeft()},     {"re2", state.boughtLeft()}};
  if (sub) delta["sub"] = *sub;

  if (work != request.stored) {
    if (!world_.store_->transaction([&] { return world_.store_->putRecord(request.character.id, work); })) {
      world_.storeFailed();
      return challengeRefusal(kErrorNotKept);
    }
    request.stored = std::move(work);
  }
  return Reply{1, std::nullopt, std::move(delta)};
}

bool ChapterChallenge::wouldPlaceLocked(std::int64_t enemy, std::int64_t player, std::int64_t power) {
  std::vector<ChallengeRank> ranks = world_.store_->challengeRanks(enemy);
  std::erase_if(ranks, [&](const ChallengeRank& rank) { return rank.player == player; });
  // A later win places only when it is weaker than the last place.
  return ranks.size() < kChallengeRanked || power < ranks[kChallengeRanked - 1].power;
}

namespace {

// The enemy a ranking request names, when it is one of the open chapter's.
struct ChallengeNamedEnemy {
  std::optional<std::int64_t> chapter;
  std::optional<std::int64_t> enemy;
};

ChallengeNamedEnemy challengeNamedEnemy(const object& data) {
  return {jsonWholeAt(data, "chapter", WholeSign::Minus), jsonWholeAt(data, "tbid", WholeSign::Minus)};
}

}  // namespace

Reply ChapterChallenge::rankLocked(Request& request) {
  const ChallengeNamedEnemy named = challengeNamedEnemy(request.data);
  if (!named.chapter || !named.enemy) return challengeRefusal(kErrorBadRequest);
  const std::vector<std::int64_t> enemies = enemiesLocked(*named.chapter);
  if (std::find(enemies.begin(), enemies.end(), *named.enemy) == enemies.end()) {
    return challengeRefusal(kErrorNoSuchEnemy);
  }
  array ranks;
  for (const ChallengeRank& rank : world_.store_->challengeRanks(*named.enemy)) {
    auto replay = replays_.find({rank.box, rank.player});
    if (replay == replays_.end()) continue;
    ranks.push_back(object{
        {"name", rank.name}, {"rank", static_cast<std::int64_t>(ranks.size()) + 1}, {"fid", replay->second}});
    if (ranks.size() == kChallengeRanked) break;
  }
  return Reply{1, std::nullopt, object{{"ranks", std::move(ranks)}}};
}

Reply ChapterChallenge::submitLocked(Request& request) {
  const ChallengeNamedEnemy named = challengeNamedEnemy(request.data);
  const value* news = request.data.if_contains("news");
  if (!named.chapter || !named.enemy || !news || !news->is_string())
    return challengeRefusal(kErrorBadRequest);
  const std::vector<std::int64_t> enemies = enemiesLocked(*named.chapter);
  if (std::find(enemies.begin(), enemies.end(), *named.enemy) == enemies.end()) {
    return challengeRefusal(kErrorNoSuchEnemy);
  }
  object work = request.stored;
  ChallengeState state(work, now_() / 86400);
  const std::optional<std::int64_t> power = state.awaited(*named.enemy);
  if (!power) return challengeRefusal(kErrorNoRecordAwaited);
  // The record must read as a battle record before it is kept for the others.
  const std::string_view text = news->get_string();
  if (text.size() > kChallengeMostRecordText) return challengeRefusal(kErrorBadRecord);
  const std::optional<std::string> json = decodeFightSubmission(text);
  boost::system::error_code error;
  const value record = json ? boost::json::parse(*json, error) : value();
  if (!json || error || !record.is_object()) return challengeRefusal(kErrorBadRecord);

  state.forgetAwaited(*named.enemy);
  const std::int64_t player = request.character.id;
  // Placed still? Another player may have taken the place since the win.
  const bool places = wouldPlaceLocked(*named.enemy, player, *power);
  const ChallengeRank mine{*named.enemy, player, request.character.name, *power, std::string(text), now_()};
  std::vector<ChallengeRank> dropped;
  if (places) {
    std::vector<ChallengeRank> ranks = world_.store_->challengeRanks(*named.enemy);
    ranks.push_back(mine);
    std::stable_sort(ranks.begin(), ranks.end(), [](const ChallengeRank& a, const ChallengeRank& b) {
      return std::tie(a.power, a.at, a.player) < std::tie(b.power, b.at, b.player);
    });
    if (ranks.size() > kChallengeRanked) dropped.assign(ranks.begin() + kChallengeRanked, ranks.end());
  }
  if (!world_.store_->transaction([&] {
        if (!world_.store_->putRecord(player, work)) return false;
        if (!places) return true;
        if (!world_.store_->putChallengeRank(mine)) return false;
        return std::all_of(dropped.begin(), dropped.end(), [&](const ChallengeRank& rank) {
          return world_.store_->removeChallengeRank(rank.box, rank.player);
        });
      })) {
    world_.storeFailed();
    return challengeRefusal(kErrorNotKept);
  }
  request.stored = std::move(work);
  for (const ChallengeRank& rank : dropped) replays_.erase({rank.box, rank.player});
  if (places) replays_[{*named.enemy, player}] = reports_.store(std::string(text));
  return Reply{1, std::nullopt, object{}};
}

}  // namespace standin
