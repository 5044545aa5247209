/*
 * Answers the two luck-draw actions from a character's record. The board is not stored: it is
 * worked out again from the player id and the day, while the record keeps the day and the turned
 * positions. Entering reads that state through luckOfDay and luckAnswer and writes nothing. A draw
 * checks the state, grants the good on a copy of the record, and replaces the record once the
 * whole answer is built.
 */
#include "tools/standin/LuckDraw.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <random>

#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"

namespace standin {

using boost::json::array;
using boost::json::object;
using boost::json::value;

namespace {

constexpr std::string_view kLuckDrawActionNames[] = {"dayLuckEnter", "dayLuckDraw"};

Reply luckRefusal(int code) { return Reply{0, value(code)}; }

// The record's "luck" for `day`: another day's picks are forgotten.
object luckOfDay(const object& record, std::int64_t day) {
  const auto found = record.find("luck");
  if (found != record.end() && found->value().is_object() &&
      jsonField(found->value().as_object(), "day") == day) {
    object luck = found->value().as_object();
    // operator[] adds a null when "picked" is missing, so a missing entry and one of another kind
    // both become the empty array that the as_array calls rely on.
    if (!luck["picked"].is_array()) luck["picked"] = array();
    return luck;
  }
  return object{{"day", day}, {"picked", array()}};
}

bool luckPicked(const array& picked, std::int64_t position) {
  return std::any_of(picked.begin(), picked.end(),
                     [&](const value& p) { return jsonInteger(p) == position; });
}

// The single good of the reward row on a position, or nothing.
std::optional<object> luckGood(const SampleWorld* tables, std::int64_t rewardId) {
  const std::optional<array> goods = rewardRowGoods(tables, rewardId);
  if (!goods || goods->empty() || !goods->front().is_object()) return std::nullopt;
  return goods->front().as_object();
}

// The answer for the day's state: the cards turned, then, once the draws
// are used up, the others with index 0.
std::optional<object> luckAnswer(const object& luck, std::int64_t playerId, const SampleWorld* tables) {
  const array& picked = luck.at("picked").as_array();
  const std::array<std::int64_t, 9> board = luckBoard(playerId, jsonField(luck, "day"));
  array items;
  for (const value& p : picked) {
    const std::int64_t position = jsonInteger(p);
    // A stored position off the board has no card to index, so it gets no item, though it still
    // counts in "draws".
    if (position < 1 || position > kLuckCards) continue;
    std::optional<object> good = luckGood(tables, board[static_cast<std::size_t>(position - 1)]);
    if (!good) return std::nullopt;
    (*good)["index"] = position;
    items.push_back(std::move(*good));
  }
  const auto draws = static_cast<std::int64_t>(picked.size());
  // With 4, 9 and 2 picked, the items are those three in that order, then positions 1, 3, 5, 6, 7
  // and 8 with index 0.
  if (draws >= kLuckDrawsPerDay) {
    for (std::int64_t position = 1; position <= kLuckCards; ++position) {
      if (luckPicked(picked, position)) continue;
      std::optional<object> good = luckGood(tables, board[static_cast<std::size_t>(position - 1)]);
      if (!good) return std::nullopt;
      (*good)["index"] = 0;
      items.push_back(std::move(*good));
    }
  }
  return object{{"mdraws", kLuckDrawsPerDay}, {"draws", draws}, {"state", 0}, {"items", std::move(items)}};
}

}  // namespace

std::span<const std::string_view> luckDrawActions() { return kLuckDrawActionNames; }

std::array<std::int64_t, 9> luckBoard(std::int64_t playerId, std::int64_t day) {
  std::array<std::int64_t, 9> board{};
  for (std::size_t k = 0; k < board.size(); ++k) board[k] = kFirstLuckReward + static_cast<std::int64_t>(k);
  // A generator of fixed definition, so the board is the same everywhere.
  std::mt19937_64 generator(static_cast<std::uint64_t>(playerId) * 1000003u +
                            static_cast<std::uint64_t>(day));
  // Each place from the last down swaps with one at or before it, so the nine rows stay nine
  // different ones. The plain modulo avoids std::shuffle, whose result may differ between standard
  // libraries. Changing the seed or these steps would change what already turned cards show, since
  // records keep positions only.
  for (std::size_t k = board.size() - 1; k > 0; --k) {
    const std::size_t other = static_cast<std::size_t>(generator() % (k + 1));
    std::swap(board[k], board[other]);
  }
  return board;
}

std::optional<Reply> answerLuckDrawAction(std::string_view action, const object& data, object& record,
                                          const SampleWorld* tables, std::int64_t day) {
  if (std::find(std::begin(kLuckDrawActionNames), std::end(kLuckDrawActionNames), action) ==
      std::end(kLuckDrawActionNames)) {
    return std::nullopt;
  }
  const std::int64_t playerId = jsonField(jsonObject(record, "player"), "id");
  object luck = luckOfDay(record, day);
  if (action == "dayLuckEnter") {
    std::optional<object> answer = luckAnswer(luck, playerId, tables);
    if (!answer) return luckRefusal(kErrorLuckBadCard);
    return Reply{1, std::nullopt, std::move(*answer)};
  }

  array& picked = luck["picked"].as_array();
  const std::int64_t position = jsonField(data, "index");
  if (position < 1 || position > kLuckCards) return luckRefusal(kErrorLuckBadCard);
  if (static_cast<std::int64_t>(picked.size()) >= kLuckDrawsPerDay) return luckRefusal(kErrorLuckNoDraws);
  if (luckPicked(picked, position)) return luckRefusal(kErrorLuckTurned);
  const std::optional<object> good =
      luckGood(tables, luckBoard(playerId, day)[static_cast<std::size_t>(position - 1)]);
  if (!good) return luckRefusal(kErrorLuckBadCard);

  // Worked on a copy: a bag that cannot hold the reward leaves the record.
  object changed = record;
  object delta;
  if (!grantRewardGoodsIntoBag(changed, tables, array{value(*good)}, delta))
    return luckRefusal(kErrorLuckBagFull);
  // The position must be added before luckAnswer runs, so that the answer shows the new card and,
  // on the third draw, the other six.
  picked.push_back(position);
  std::optional<object> answer = luckAnswer(luck, playerId, tables);
  // The third draw also needs the rows of the unturned cards. If one is missing the draw is
  // refused here, with the record still untouched.
  if (!answer) return luckRefusal(kErrorLuckBadCard);
  changed["luck"] = std::move(luck);
  record = std::move(changed);
  (*answer)["update"] = std::move(delta);
  return Reply{1, std::nullopt, std::move(*answer)};
}

}  // namespace standin
