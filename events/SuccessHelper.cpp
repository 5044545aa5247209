/*
 * Keeps the player's achievement data as the server sent it and turns it into lines for the list
 * and the log. achiEnter loads the whole dictionary, achiUpdate merges pushed changes into it, and
 * both paths post kRefreshPost once the new data is in place. getReward claims one reward, and its
 * reply updates the package and then loads everything again. The line builders join the stored
 * entries with static rows from GameDB and skip an entry whose row is missing.
 */
#include "events/SuccessHelper.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <limits>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "net/GameConnection.h"
#include "ui/AlertManager.h"
#include "ui/ShowItem.h"
#include "ui/localizedFormat.h"

namespace {

Ref<SuccessHelper>& sharedSuccessHelper() {
  // Returned by reference so that shared can fill the holder and stopAll can empty it. After
  // stopAll the next call of shared makes a new helper with no data.
  static Ref<SuccessHelper> helper;
  return helper;
}

// The ids of a dictionary by ascending integer value; keys that are no
// whole number are left out.
std::vector<std::pair<std::int64_t, const platform::Value*>> successIds(const platform::Value& dict) {
  // The pointers lead into the dictionary passed in, so the result may be used only while that
  // dictionary lives unchanged.
  std::vector<std::pair<std::int64_t, const platform::Value*>> ids;
  if (!dict.is_object()) return ids;
  for (const auto& [key, entry] : dict.as_object()) {
    std::int64_t id = 0;
    // The parse must use up the whole key: "12a" stops early, an empty key fails and a number too
    // large for 64 bits gives an error, so all three are left out.
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), id);
    // Only an id's own text names it: "05" beside "5" would list id 5 twice.
    if (error == std::errc() && end == key.data() + key.size() && key == std::to_string(id))
      ids.emplace_back(id, &entry);
  }
  // Sorting by number puts 9 before 10, where sorting by text would put "10" first.
  std::stable_sort(ids.begin(), ids.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return ids;
}

platform::Value successRewardRow(GameDB& db, const std::string& kind, std::int64_t id) {
  if (kind == "i") return db.getItemInfo(id);
  if (kind == "e") return db.getEquipmentInfo(id);
  if (kind == "f") return db.getFateInfo(id);
  if (kind == "c") return db.getCarInfo(id);
  if (kind == "r") return db.getRoleInfo(id);
  // An unknown kind gives a null value, which rewardsText drops through its is_object test.
  return {};
}

}  // namespace

SuccessHelper& SuccessHelper::shared() {
  Ref<SuccessHelper>& helper = sharedSuccessHelper();
  if (!helper) helper = make<SuccessHelper>();
  return *helper;
}

// Unlike shared, this never creates the helper, so the result is null before the first use and
// after stopAll.
SuccessHelper* SuccessHelper::existing() { return sharedSuccessHelper().get(); }

void SuccessHelper::start() { shared().achiEnter(); }

void SuccessHelper::stopAll() { sharedSuccessHelper() = nullptr; }

// The requests carry this object as their target, so they must be released before it is gone.
SuccessHelper::~SuccessHelper() { GameConnection::freeRequest(this); }

void SuccessHelper::achiEnter() {
  // Not ready until a good reply arrives. A failed load leaves the flag false but keeps the
  // previous dictionary.
  isReady_ = false;
  GameConnection::request("achiEnter", "", this, VX_SEL(SuccessHelper::endAchiEnter));
}

void SuccessHelper::endAchiEnter(const platform::Value& reply, const platform::Value& /*arg*/) {
  if (platform::intValue(platform::get(reply, "s")) != 1) {
    gameui::ShowItem::showItemAct(gameui::localizedText("success_helper_load_error"));
    return;
  }
  // Clearing first means that a good reply without "d" leaves no achievements rather than the old
  // ones.
  freeData();
  if (const platform::Value& d = platform::get(reply, "d"); !d.is_null()) successDict_ = d;
  isReady_ = true;
  GameConnection::post(kRefreshPost);
}

void SuccessHelper::getReward(std::int64_t id, std::int32_t kind) {
  // One flag serves all achievements: while a claim is under way, a press on any row is ignored,
  // so the same reward is not requested twice.
  if (rewardPending_) return;
  rewardPending_ = true;
  GameConnection::request("achiReward", platform::Dict{{"id", id}, {"t", kind}}, this,
                          VX_SEL(SuccessHelper::endGetSuccrss));
}

void SuccessHelper::endGetSuccrss(const platform::Value& reply, const platform::Value& /*arg*/) {
  // Cleared before the status is looked at, or a refused claim would block every later one.
  rewardPending_ = false;
  if (platform::intValue(platform::get(reply, "s")) != 1) return;
  const platform::Value& d = platform::get(reply, "d");
  GameConfigure& store = GameConfigure::shared();
  const std::optional<platform::List> received = store.getPackageAddData(d, GameConfigure::kRewardAll);
  if (received && !received->empty()) {
    if (gameui::AlertManager* alerts = gameui::AlertManager::shared())
      alerts->showReceiveItemWithArray(*received);
  }
  store.updatePackage(d);
  // The reply is used only for the goods, so the achievement's new state comes from this fresh
  // load, which also posts the refresh.
  achiEnter();
}

void SuccessHelper::achiUpdate(const platform::Value& push) {
  // A push that comes before the first load is dropped, since there is no dictionary to merge it
  // into.
  if (!successDict_.is_object() || !push.is_object()) return;
  platform::Dict data = successDict_.as_object();
  for (const char* kind : {"day", "ever"}) {
    const platform::Value& changed = platform::get(push, kind);
    if (!changed.is_object()) continue;
    platform::Value& list = data[kind];
    if (!list.is_object()) list = platform::Dict{};
    // Entries are replaced whole, by id, and the others stay: a list with 3 and 7 that gets a push
    // for 7 keeps its old 3 and takes the new 7. "finish" is not merged here and changes only with
    // a full load.
    for (const auto& [id, entry] : changed.as_object()) list.as_object()[id] = entry;
  }
  successDict_ = std::move(data);
  GameConnection::post(kRefreshPost);
}

std::vector<SuccessLine> SuccessHelper::getSuccessesInfo(std::int32_t kind) const {
  std::vector<SuccessLine> lines;
  if (kind != kDaily && kind != kLasting) return lines;
  const Ref<GameDB> db = GameDB::shared();
  if (!db) return lines;
  for (const auto& [id, entry] : successIds(platform::get(successDict_, kind == kDaily ? "day" : "ever"))) {
    const platform::Value row = kind == kDaily ? db->getDaySuccessInfo(id) : db->getEverSuccessInfo(id);
    if (!row.is_object()) continue;
    // The texts come from the static row, the two counts and the state from the server's entry.
    lines.push_back(SuccessLine{
        id, kind, platform::stringValue(platform::get(row, "name")),
        platform::stringValue(platform::get(row, "info")), platform::int64Value(platform::get(*entry, "c")),
        platform::int64Value(platform::get(*entry, "n")), platform::intValue(platform::get(*entry, "s"))});
  }
  return lines;
}

std::vector<SuccessLogLine> SuccessHelper::getSuccessesLog() const {
  std::vector<SuccessLogLine> lines;
  const Ref<GameDB> db = GameDB::shared();
  if (!db) return lines;
  const std::string datePattern = gameui::localizedText("success_helper_date");
  for (const auto& [id, finished] : successIds(platform::get(successDict_, "finish"))) {
    const platform::Value row = db->getEverSuccessInfo(id);
    if (!row.is_object()) continue;
    // The rewards are reached in steps: the achievement's row gives "rid", that reward row holds a
    // JSON text, and the text must parse to a list. If a step fails, the achievement is left out
    // of the log.
    const platform::Value reward = db->getRewardInfo(platform::int64Value(platform::get(row, "rid")));
    if (!reward.is_object()) continue;
    const std::optional<platform::Value> rewards =
        platform::parseJson(platform::stringValue(platform::get(reward, "reward")));
    if (!rewards || !rewards->is_array()) continue;
    lines.push_back(SuccessLogLine{id, platform::stringValue(platform::get(row, "name")),
                                   platform::stringValue(platform::get(row, "info")), rewardsText(*rewards),
                                   finishTimeText(platform::int64Value(*finished), datePattern)});
  }
  return lines;
}

void SuccessHelper::freeData() { successDict_ = platform::Value(); }

std::string SuccessHelper::rewardsText(const platform::Value& rewards) {
  std::string text;
  const Ref<GameDB> db = GameDB::shared();
  if (!db) return text;
  for (const platform::Value& entry : platform::listValue(rewards)) {
    const platform::Value& kind = platform::get(entry, "t");
    if (!kind.is_string()) continue;
    const platform::Value row =
        successRewardRow(*db, platform::stringValue(kind), platform::int64Value(platform::get(entry, "i")));
    if (!row.is_object()) continue;
    // The separator depends on the text so far, not on the entry's place, so skipped entries leave
    // no gap: two of A, an unknown kind and one of B give "Ax2::Bx1".
    // SuccessComponent::shownRewards splits at the same "::".
    text +=
        fmt::format("{}{}x{}", text.empty() ? "" : "::", platform::stringValue(platform::get(row, "name")),
                    platform::int64Value(platform::get(entry, "c")));
  }
  return text;
}

std::string SuccessHelper::finishTimeText(std::int64_t seconds, const std::string& pattern) {
  // The upper bound, about 137 billion seconds, falls in the seventh millennium, so the year
  // always fits the four digits of "yyyy". The LL makes the product 64 bits wide, as it would
  // overflow an int.
  if (seconds < 0 || seconds > std::numeric_limits<std::int32_t>::max() * 64LL) return {};
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&time, &local)) return {};
  // The tokens are case-sensitive: "MM" is the month and "mm" the minute. tm counts years from
  // 1900 and months from 0, hence the additions.
  const std::pair<const char*, std::string> fields[] = {{"yyyy", fmt::format("{:04}", local.tm_year + 1900)},
                                                        {"MM", fmt::format("{:02}", local.tm_mon + 1)},
                                                        {"dd", fmt::format("{:02}", local.tm_mday)},
                                                        {"HH", fmt::format("{:02}", local.tm_hour)},
                                                        {"mm", fmt::format("{:02}", local.tm_min)}};
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    bool matched = false;
    for (const auto& [token, value] : fields) {
      // compare cuts the length at the pattern's end, so a short tail such as "yy" does not match
      // and is copied as it is.
      if (pattern.compare(i, std::char_traits<char>::length(token), token) == 0) {
        out += value;
        i += std::char_traits<char>::length(token);
        matched = true;
        break;
      }
    }
    // Other text passes through byte by byte, which keeps multi-byte characters whole. With month
    // 3 and day 7, "MM/dd" becomes "03/07".
    if (!matched) out += pattern[i++];
  }
  return out;
}
