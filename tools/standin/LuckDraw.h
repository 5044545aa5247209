#pragma once
// The daily luck draw: "dayLuckEnter" (today's board) and "dayLuckDraw"
// {"index": 1 to 9} (turn that card). Each day a character may turn
// kLuckDrawsPerDay of nine face-down cards; each card holds one of the nine
// draw rewards (the "reward" rows kFirstLuckReward to kFirstLuckReward + 8),
// laid out for the character and the day by a shuffle of its own, so the
// board is the same on every entry of that day and differs between days.
//
// The day lives in the record's "luck", so it survives a new entry, "init"
// and restarts:
//   "day"     the day (days since 1970, UTC) the entry is for
//   "picked"  the positions turned that day, in order
//
// Both answer "mdraws" (kLuckDrawsPerDay), "draws" (turned today), "state"
// (0: the stand-in grants no extra draw) and "items": the cards turned
// ({"index", "t", "i", "c"}), and once the day's draws are used up the other
// cards too, with "index" 0, so the client can show what they held. A draw
// also answers "update": the goods given, in the record's delta form.
// Refusals change nothing: no draws left (kErrorLuckNoDraws), a card turned
// already (kErrorLuckTurned), a position outside 1 to 9 or a missing reward
// row (kErrorLuckBadCard), a bag that cannot hold the reward
// (kErrorLuckBagFull).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "tools/standin/GameEndpoint.h"
#include "tools/standin/SampleWorld.h"

namespace standin {

inline constexpr std::int64_t kLuckDrawsPerDay = 3;
inline constexpr std::int64_t kLuckCards = 9;
inline constexpr std::int64_t kFirstLuckReward = 51;
inline constexpr int kErrorLuckNoDraws = 306;
inline constexpr int kErrorLuckTurned = 307;
inline constexpr int kErrorLuckBadCard = 308;
inline constexpr int kErrorLuckBagFull = 309;

// The actions answerLuckDrawAction knows.
std::span<const std::string_view> luckDrawActions();

// The reward row on each position 1 to 9 (index 0 is position 1) of the
// board of character `playerId` on `day`: the nine rows, each once.
std::array<std::int64_t, 9> luckBoard(std::int64_t playerId, std::int64_t day);

// Answers a luck-draw action for the record on `day` (days since 1970, UTC),
// changing the record only when it accepts; nothing for another action.
std::optional<Reply> answerLuckDrawAction(std::string_view action, const boost::json::object& data,
                                          boost::json::object& record, const SampleWorld* tables,
                                          std::int64_t day);

}  // namespace standin
