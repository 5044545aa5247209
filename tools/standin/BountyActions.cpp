/*
 * Answers the bounty board actions on a player record kept as JSON. answerBountyAction copies the
 * record, makes the keys the board needs, brings its counts up to `now`, and passes a BountyBoard
 * over that copy to the action's function; the copy replaces the record when the reply has status
 * 1. An offer is drawn open, set to 2 by bfTaskGet and to 3 by bfTaskFinish or
 * completeBountyQuest, which also add the points that bfTaskBox spends. completeBountyQuest works
 * on the record directly, without the copy or the settling.
 */
#include "tools/standin/BountyActions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"

namespace standin {

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;


// Status 0 is what makes answerBountyAction drop its working copy, so an action may refuse even
// after it has changed the board.
Reply bountyRefusal(int code) { return Reply{0, value(code)}; }

// Element `quality` of the "|"-joined "bfTypeExp"; 0 when it has none.
std::int64_t bountyPoints(const SampleWorld* tables, std::int64_t quality) {
  // With "10|20|30", quality 1 skips "10" (start moves from 0 to 3) and reads "20". Quality 3
  // moves start to 9, past the size of 8, and gives 0.
  const std::string text = worldSetting(tables, "bfTypeExp");
  std::int64_t index = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    // The last element has no "|" after it; find then returns npos, which min cuts to the end of
    // the text.
    const std::size_t end = std::min(text.find('|', start), text.size());
    if (index == quality) return jsonInteger(value(text.substr(start, end - start)));
    ++index;
    start = end + 1;
  }
  return 0;
}

// The "bf_task" row of a quest and quality; null when none.
const object* bountyRow(const SampleWorld* tables, std::int64_t questId, std::int64_t quality) {
  const value* rows = tables ? tables->table("bf_task") : nullptr;
  if (!rows || !rows->is_array()) return nullptr;
  for (const value& r : rows->as_array()) {
    if (r.is_object() && jsonField(r.as_object(), "tid") == questId &&
        jsonField(r.as_object(), "quality") == quality) {
      return &r.as_object();
    }
  }
  return nullptr;
}

// The reward entries of a reward row; empty without one.
array bountyRewardGoods(const SampleWorld* tables, std::int64_t rewardId) {
  const value* rows = tables ? tables->table("reward") : nullptr;
  if (!rows || !rows->is_array() || rewardId == 0) return {};
  for (const value& r : rows->as_array()) {
    if (!r.is_object() || jsonField(r.as_object(), "id") != rewardId) continue;
    auto text = r.as_object().find("reward");
    if (text == r.as_object().end() || !text->value().is_string()) return {};
    boost::system::error_code error;
    value goods = boost::json::parse(text->value().get_string(), error);
    return !error && goods.is_array() ? goods.as_array() : array();
  }
  return {};
}

// The experience an offer shows: the last reward entry of item 4 or 5, its
// count times the "siteExp" of the player's level.
std::int64_t bountyExperience(const SampleWorld* tables, std::int64_t questId, std::int64_t quality,
                              std::int64_t level) {
  // A row can come only from a table that exists, so `tables` needs no further null check below.
  const object* row = bountyRow(tables, questId, quality);
  if (!row) return 0;
  std::int64_t siteExp = 0;
  if (const value* levels = tables->table("role_exp"); levels && levels->is_array()) {
    for (const value& r : levels->as_array()) {
      // A level without a "role_exp" row leaves siteExp at 0, and the experience is then 0 too.
      if (r.is_object() && jsonField(r.as_object(), "level") == level) siteExp = jsonField(r.as_object(), "siteExp");
    }
  }
  std::int64_t exp = 0;
  for (const value& good : bountyRewardGoods(tables, jsonField(*row, "rid"))) {
    if (!good.is_object()) continue;
    const object& entry = good.as_object();
    auto kind = entry.find("t");
    if (kind == entry.end() || kind->value() != value("i")) continue;
    const std::int64_t id = jsonField(entry, "i");
    // With a count of 3 and a siteExp of 200 this gives 600. The value is assigned, not added up,
    // so a later matching entry replaces an earlier one.
    if (id == 4 || id == 5) exp = jsonField(entry, "c") * siteExp;
  }
  return exp;
}

// The bounty quests that can be offered: rows of task group "3" with a
// "bf_task" row, by id.
std::vector<std::int64_t> bountyQuests(const SampleWorld* tables) {
  std::vector<std::int64_t> quests;
  const value* groups = tables ? tables->table("task") : nullptr;
  if (!groups || !groups->is_object()) return quests;
  auto group = groups->as_object().find("3");
  if (group == groups->as_object().end() || !group->value().is_array()) return quests;
  const value* bounties = tables->table("bf_task");
  for (const value& r : group->value().as_array()) {
    if (!r.is_object()) continue;
    const std::int64_t id = jsonField(r.as_object(), "id");
    bool hasRow = false;
    if (bounties && bounties->is_array()) {
      for (const value& b : bounties->as_array()) {
        if (b.is_object() && jsonField(b.as_object(), "tid") == id) hasRow = true;
      }
    }
    if (id > 0 && hasRow) quests.push_back(id);
  }
  // Sorting gives the seeded shuffle in draw the same starting order whatever the order of the
  // table's rows. It also brings equal ids together, which unique needs to remove them; a quest
  // listed twice could otherwise fill two offers of one list.
  std::sort(quests.begin(), quests.end());
  quests.erase(std::unique(quests.begin(), quests.end()), quests.end());
  return quests;
}

// A view of one record for the length of one action: `state` is the "bfTask" object inside
// `record`, so both must stay where they are while the board is in use. `now` is fixed, so all the
// times in one answer agree.
struct BountyBoard {
  object& record;
  object& state;
  const SampleWorld* tables;
  std::int64_t now;

  array& offers() { return jsonList(state, "offers"); }
  object& player() { return jsonObject(record, "player"); }
  std::int64_t playerField(std::string_view key) { return jsonField(player(), key); }

  // Brings the day's count and the free refreshes up to `now`.
  void settle() {
    // A new board starts with every free refresh.
    if (!state.contains("n1")) state["n1"] = kBountyFreeRefreshes;
    // Every key is made first, so that none is added while a caller holds a
    // reference into the board.
    for (const char* key : {"day", "boxes", "reAt", "exp", "gen", "lastId"}) {
      if (!state.contains(key)) state[key] = 0;
    }
    jsonList(state, "offers");
    // Whole days since 1970, so the count starts again at midnight UTC. Takes left over from the
    // day before are not carried on, while the offers, a taken one included, stay as they are.
    const std::int64_t day = now / 86400;
    if (jsonField(state, "day") != day) {
      state["day"] = day;
      state["boxes"] = kBountyDailyTakes;
    }
    // At least one second, because the period divides below and a setting of 0 would be a division
    // by zero.
    const std::int64_t period = std::max<std::int64_t>(1, worldSettingNumber(tables, "bfReTime"));
    std::int64_t free = std::clamp<std::int64_t>(jsonField(state, "n1"), 0, kBountyFreeRefreshes);
    std::int64_t at = jsonField(state, "reAt");
    if (free < kBountyFreeRefreshes && at > 0 && now >= at) {
      // One refresh is due at `at` itself, hence the + 1, and another for each full period since.
      // With a period of 600, none left, `at` 1000 and `now` 1700, two come back and `at` moves to
      // 2200, so the 100 seconds already waited still count.
      const std::int64_t back = std::min<std::int64_t>((now - at) / period + 1, kBountyFreeRefreshes - free);
      free += back;
      at += back * period;
    }
    // A full count stops the clock. Below that, a clock that is not running starts now, and a
    // running one keeps its time, so using a second refresh does not delay the first one's return.
    if (free >= kBountyFreeRefreshes) {
      at = 0;
    } else if (at <= 0) {
      at = now + period;
    }
    state["n1"] = free;
    state["reAt"] = at;
  }

  // 0 means that no refresh is on its way because the count is full. One that is on its way
  // reports at least 1, so the two cases stay apart.
  std::int64_t secondsToFreeRefresh() {
    const std::int64_t at = jsonField(state, "reAt");
    return at > 0 ? std::max<std::int64_t>(1, at - now) : 0;
  }

  // Draws a new offer list (all of quality 3 when `purple`).
  void draw(bool purple) {
    std::vector<std::int64_t> quests = bountyQuests(tables);
    // The number goes up before it is used, so the first list is drawn with 1 and the next draw of
    // the same record gets another seed. For player id 7 and generation 2 the seed is 7 * 1000003
    // + 2 = 7000023; the unsigned casts make a large id wrap around instead of overflowing.
    const std::int64_t generation = jsonField(state, "gen") + 1;
    state["gen"] = generation;
    std::mt19937_64 random(static_cast<std::uint64_t>(playerField("id")) * 1000003u +
                           static_cast<std::uint64_t>(generation));
    std::shuffle(quests.begin(), quests.end(), random);
    // With fewer quests than kBountyOffers the list is just shorter, and without quests it is
    // empty.
    if (quests.size() > static_cast<std::size_t>(kBountyOffers)) quests.resize(kBountyOffers);
    array drawn;
    for (std::int64_t quest : quests) {
      // Qualities 0 to 3, the higher ones rarer: 4 in 10, 3, 2, 1.
      const std::uint64_t roll = random() % 10;
      // Rolls 0 to 3 give quality 0, 4 to 6 give 1, 7 and 8 give 2, and 9 gives 3.
      std::int64_t quality = roll < 4 ? 0 : roll < 7 ? 1 : roll < 9 ? 2 : 3;
      if (purple) quality = 3;
      drawn.push_back(object{{"tid", quest}, {"quality", quality}, {"status", 0}});
    }
    // The old list goes as a whole, together with any taken offer in it. Callers therefore draw
    // only when the list is empty or no offer is taken.
    state["offers"] = std::move(drawn);
  }

  // bfTaskGet refuses a second take, so the first match is the one taken offer. The pointer leads
  // into the offer list and must not be used after draw has replaced that list.
  object* takenOffer() {
    for (value& offer : offers()) {
      if (offer.is_object() && jsonField(offer.as_object(), "status") == 2) return &offer.as_object();
    }
    return nullptr;
  }

  // The offer lists of a reply.
  void putOffers(object& d, bool withExps) {
    // The lists run in parallel: the same position in each describes the same offer, and bfTaskGet
    // later receives such a position as "index".
    array tids, qualitys, status, exps;
    const std::int64_t level = std::max<std::int64_t>(1, playerField("level"));
    for (const value& v : offers()) {
      if (!v.is_object()) continue;
      const object& offer = v.as_object();
      tids.push_back(jsonField(offer, "tid"));
      qualitys.push_back(jsonField(offer, "quality"));
      status.push_back(jsonField(offer, "status"));
      exps.push_back(bountyExperience(tables, jsonField(offer, "tid"), jsonField(offer, "quality"), level));
    }
    d["tids"] = std::move(tids);
    d["qualitys"] = std::move(qualitys);
    d["status"] = std::move(status);
    if (withExps) d["exps"] = std::move(exps);
  }

  // The offer's bounty points count; the box is ready at "bfBoxNeedExp".
  void countPoints(const object& offer) {
    // Points add up over offers and days until bfTaskBox spends them. completeBountyQuest makes
    // the same sum itself, as it has no board; a change here belongs there too.
    state["exp"] = jsonField(state, "exp") + bountyPoints(tables, jsonField(offer, "quality"));
  }
};

// Settling comes before the action reads anything, so no action sees yesterday's takes or misses a
// refresh that is due.
BountyBoard bountyBoardOf(object& record, const SampleWorld* tables, std::int64_t now) {
  BountyBoard board{record, bountyStateOf(record), tables, now};
  board.settle();
  return board;
}

Reply bfTaskEnter(BountyBoard& board) {
  // Only an empty list is drawn anew. A list whose offers are all done stays until the player
  // refreshes it.
  if (board.offers().empty()) board.draw(false);
  const std::int64_t need = worldSettingNumber(board.tables, "bfBoxNeedExp");
  const std::int64_t points = jsonField(board.state, "exp");
  // The same test as in bfTaskBox, so the flag shows 1 just when that action would find the points
  // sufficient. A need of 0 or less keeps it at 0.
  object d{{"isBox", need > 0 && points >= need ? 1 : 0},
           {"exp", points},
           {"boxes", jsonField(board.state, "boxes")},
           {"bMax", kBountyDailyTakes},
           {"n1", jsonField(board.state, "n1")},
           {"times", board.secondsToFreeRefresh()}};
  board.putOffers(d, true);
  return Reply{1, std::nullopt, std::move(d)};
}

Reply bfTaskRe(BountyBoard& board, const object& data) {
  const std::int64_t type = jsonField(data, "type");
  if (type < 1 || type > 3) return bountyRefusal(kErrorBadRequest);
  // Checked before anything is paid. A taken offer would be lost in the new draw, and with no
  // takes left today a new list could not be used.
  if (board.takenOffer() || jsonField(board.state, "boxes") < 1) return bountyRefusal(kErrorOfferNotOpen);
  object d;
  if (type == 1) {
    const std::int64_t free = jsonField(board.state, "n1");
    if (free < 1) return bountyRefusal(kErrorNoFreeRefresh);
    board.state["n1"] = free - 1;
    // Settled a second time because the count has just dropped: going from 3 to 2 finds "reAt" at
    // 0 and starts the clock, so the answer's "times" is right.
    board.settle();
  } else {
    const std::int64_t price = worldSettingNumber(board.tables, type == 2 ? "bfReCoin2" : "bfReAllCoin2");
    if (!payIngotsGiftFirst(board.player(), price)) return bountyRefusal(kErrorNoIngot);
    d["coin2"] = board.playerField("coin2");
    d["coin3"] = board.playerField("coin3");
  }
  board.draw(type == 3);
  board.putOffers(d, false);
  d["n1"] = jsonField(board.state, "n1");
  d["times"] = board.secondsToFreeRefresh();
  return Reply{1, std::nullopt, std::move(d)};
}

Reply bfTaskGet(BountyBoard& board, const object& data) {
  auto index = data.find("index");
  // A missing index is refused here instead of being read as a number, which could pick an offer
  // the player did not choose.
  if (index == data.end()) return bountyRefusal(kErrorBadRequest);
  const std::int64_t at = jsonInteger(index->value());
  array& offers = board.offers();
  // The negative test must come first, since the cast would turn -1 into a huge unsigned number.
  if (at < 0 || static_cast<std::size_t>(at) >= offers.size() || !offers[at].is_object())
    return bountyRefusal(kErrorBadRequest);
  object& offer = offers[at].as_object();
  const std::int64_t status = jsonField(offer, "status");
  if (status == 2 || status == 3 || board.takenOffer()) return bountyRefusal(kErrorOfferNotOpen);
  if (jsonField(board.state, "boxes") < 1) return bountyRefusal(kErrorNoBountyLeft);
  const std::int64_t questId = jsonField(offer, "tid");
  array& tasks = jsonList(jsonObject(board.record, "task"), "tasks");
  std::int64_t lastId = jsonField(board.state, "lastId");
  for (const value& task : tasks) {
    if (!task.is_object()) continue;
    // A bounty quest the player still holds is not taken twice.
    if (jsonField(task.as_object(), "tid") == questId && jsonField(task.as_object(), "status") != 2)
      return bountyRefusal(kErrorOfferNotOpen);
    // The new id must be above both the ids still held and the last one given, because
    // bfTaskFinish erases records and their ids would otherwise come up again. With "lastId" 12
    // and held ids 9 and 15, the new quest gets 16.
    lastId = std::max(lastId, jsonField(task.as_object(), "id"));
  }
  object quest{{"id", lastId + 1}, {"tid", questId}, {"step", 0}, {"status", 0}, {"isRun", false}};
  // The list receives a copy; the original is moved into the reply at the end.
  tasks.push_back(quest);
  board.state["lastId"] = lastId + 1;
  board.state["boxes"] = jsonField(board.state, "boxes") - 1;
  offer["status"] = 2;
  return Reply{1, std::nullopt, object{{"task", std::move(quest)}}};
}

Reply bfTaskFinish(BountyBoard& board) {
  object* offer = board.takenOffer();
  if (!offer) return bountyRefusal(kErrorOfferNotOpen);
  if (board.playerField("vip") < worldSettingNumber(board.tables, "bfFinishVip"))
    return bountyRefusal(kErrorVipLevel);
  const std::int64_t price = worldSettingNumber(board.tables, "bfFinishCoin1");
  // A negative price is refused, since subtracting it would add silver.
  if (price < 0 || board.playerField("coin1") < price) return bountyRefusal(kErrorNoSilver);
  board.player()["coin1"] = board.playerField("coin1") - price;
  (*offer)["status"] = 3;
  board.countPoints(*offer);
  const std::int64_t questId = jsonField(*offer, "tid");
  const std::int64_t quality = jsonField(*offer, "quality");
  // The quest is handed in: its record leaves the player's quests.
  array& tasks = jsonList(jsonObject(board.record, "task"), "tasks");
  // Erasing invalidates the iterator, so the loop ends at once. A record with status 2 is passed
  // over, as in bfTaskGet, and finding none is no refusal.
  for (auto it = tasks.begin(); it != tasks.end(); ++it) {
    if (it->is_object() && jsonField(it->as_object(), "tid") == questId &&
        jsonField(it->as_object(), "status") != 2) {
      tasks.erase(it);
      break;
    }
  }
  object d;
  const object* row = bountyRow(board.tables, questId, quality);
  // Sitting experience (item 5) comes as experience: the experience the
  // board shows, the count times the "siteExp" of the player's level.
  const std::int64_t shownExp = bountyExperience(board.tables, questId, quality, board.playerField("level"));
  array goods;
  for (const value& good : row ? bountyRewardGoods(board.tables, jsonField(*row, "rid")) : array()) {
    const bool sitting = good.is_object() && jsonField(good.as_object(), "i") == 5 &&
                         good.as_object().contains("t") && good.as_object().at("t") == value("i");
    // Entries other than item 5 pass through unchanged. An item 5 entry becomes item 4 with the
    // computed amount, for example a count of 600 for 3 at a siteExp of 200, and is left out when
    // that amount is 0.
    if (!sitting) {
      goods.push_back(good);
    } else if (shownExp > 0) {
      goods.push_back(object{{"t", "i"}, {"i", 4}, {"c", shownExp}});
    }
  }
  // Counted before the grant, so that bagHoldsGrant can judge the bag against its earlier state. A
  // refusal at this point also undoes the silver, points and quest changes above, because they
  // were made on the working copy.
  const std::int64_t inUse = bagEntriesInUse(board.record);
  if (!grantRewardGoods(board.record, board.tables, goods, d)) return bountyRefusal(kErrorBadRequest);
  if (!bagHoldsGrant(board.record, inUse)) return bountyRefusal(kErrorBagFull);
  d["coin1"] = board.playerField("coin1");
  return Reply{1, std::nullopt, std::move(d)};
}

// The reward box: once the record's bounty points reach "bfBoxNeedExp" they
// are spent on it, and the "reward" row of setting "bfBoxReward" is paid.
Reply bfTaskBox(BountyBoard& board) {
  const std::int64_t need = worldSettingNumber(board.tables, "bfBoxNeedExp");
  const std::int64_t points = jsonField(board.state, "exp");
  if (need <= 0 || points < need) return bountyRefusal(kErrorBoxNotReady);
  const std::int64_t rewardId = worldSettingNumber(board.tables, "bfBoxReward");
  const array goods = bountyRewardGoods(board.tables, rewardId);
  // Refused before the points are spent, so a missing or unreadable reward row does not cost the
  // player a box.
  if (goods.empty()) return bountyRefusal(kErrorBadRequest);
  object d;
  const std::int64_t inUse = bagEntriesInUse(board.record);
  if (!grantRewardGoods(board.record, board.tables, goods, d)) return bountyRefusal(kErrorBadRequest);
  if (!bagHoldsGrant(board.record, inUse)) return bountyRefusal(kErrorBagFull);
  // Only the price of one box is taken: 130 points with a need of 100 leave 30 towards the next.
  board.state["exp"] = points - need;
  return Reply{1, std::nullopt, std::move(d)};
}

}  // namespace

std::span<const std::string_view> bountyActions() {
  // Static storage keeps the names alive after the return; the span only refers to them.
  static constexpr std::string_view kNames[] = {"bfTaskEnter", "bfTaskRe", "bfTaskGet", "bfTaskFinish",
                                                "bfTaskBox"};
  return kNames;
}

object& bountyStateOf(object& record) { return jsonObject(record, "bfTask"); }

std::optional<Reply> answerBountyAction(std::string_view action, const object& data, object& record,
                                        const SampleWorld* tables, std::int64_t now) {
  const auto known = bountyActions();
  // No answer, unlike a refusal, tells the caller that the action belongs elsewhere.
  if (std::find(known.begin(), known.end(), action) == known.end()) return std::nullopt;
  object work = record;
  // These keys are made before the board takes its references, because adding a key to a JSON
  // object can move its members and leave such references dangling.
  jsonObject(work, "player");
  for (const char* kind : {"equip", "item", "fate", "car"}) jsonList(jsonObject(work, "ilist"), kind);
  jsonList(jsonObject(work, "task"), "tasks");
  jsonList(bountyStateOf(work), "offers");
  BountyBoard board = bountyBoardOf(work, tables, now);
  // The last branch takes whatever is left, so a name added to bountyActions needs its own branch
  // here or it would run bfTaskFinish.
  Reply reply = action == "bfTaskEnter" ? bfTaskEnter(board)
                : action == "bfTaskRe"  ? bfTaskRe(board, data)
                : action == "bfTaskGet" ? bfTaskGet(board, data)
                : action == "bfTaskBox" ? bfTaskBox(board)
                                        : bfTaskFinish(board);
  // Entering the board settles its counts and may draw its first offers:
  // those are kept too.
  if (reply.status == 1) record = std::move(work);
  return reply;
}

// Counts the points but pays nothing: the reward id goes back to the caller. Since the offer moves
// from 2 to 3, a second call for the same quest finds no taken offer and returns nothing, so the
// points count once.
std::optional<std::int64_t> completeBountyQuest(object& record, std::int64_t questId, const SampleWorld* tables) {
  object& state = bountyStateOf(record);
  for (value& v : jsonList(state, "offers")) {
    if (!v.is_object()) continue;
    object& offer = v.as_object();
    if (jsonField(offer, "tid") != questId || jsonField(offer, "status") != 2) continue;
    offer["status"] = 3;
    state["exp"] = jsonField(state, "exp") + bountyPoints(tables, jsonField(offer, "quality"));
    const object* row = bountyRow(tables, questId, jsonField(offer, "quality"));
    return row ? jsonField(*row, "rid") : 0;
  }
  return std::nullopt;
}

}  // namespace standin
