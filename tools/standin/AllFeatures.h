#pragma once
// Every feature open at once: what a new character is given when the
// stand-in runs with its switch (vexgame-standin --all-features, which
// `./run.sh --all-features` passes), so that every window can be tried
// without playing the story first.
//
// A feature waits either for a function of the player's "funcs" mask (a bit
// that the story's unlock steps grant, or the completed quest of its "funcs"
// row) or for a player level named by a "setting" row. The character gets
// every function bit, 1 to 31 (bit 0 is no function), and the highest of
// those levels (allFeaturesLevel), at least his own. The story itself is left
// as it is: its quests still run from the first.

#include <cstdint>
#include <string_view>

#include <boost/json/object.hpp>

#include "tools/standin/SampleWorld.h"

namespace standin {

// The "setting" keys whose value is the player level a feature opens at:
// sitting, the abyss tower, the mine, the cash cow, the world boss and the
// chapter challenge's first chapter.
inline constexpr std::string_view kFeatureLevelSettings[] = {"sitBeginLevel", "abyssLevel",     "mineEnterLevel",
                                                             "ctreeOpen",     "enterBossLevel", "tboxLevel"};

// The function mask with every function open (bits 1 to 31).
inline constexpr std::uint32_t kAllFunctions = 0xFFFFFFFEu;

// The least level at which every level-bound feature of `tables` is open
// (1 when none names one).
std::int64_t allFeaturesLevel(const SampleWorld& tables);

// Opens every feature in `record` (an "init" record).
void openAllFeatures(boost::json::object& record, const SampleWorld& tables);

}  // namespace standin
