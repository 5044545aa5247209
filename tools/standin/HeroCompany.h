#pragma once
// The hero company: what a new character is given when the stand-in runs
// with its company switch (vexgame-standin --hero-company, which ./run.sh
// passes), so that the hero screens have heroes of every quality to show.
// Tests give it to a character with World::editRecord.
//
// Beside the character's own hero (quality 1) it adds 柳飞絮 (12, quality 2),
// 韩铁衣 (11, quality 3), 燕无双 (15, quality 5), 莫问 (19, quality 1), 沈青禾
// (16) and 霍千钧 (17, quality 2) to the team, a team of seven ("rolesMax" 8
// leaves room for one recruit: 石敢当 21, free from level 1), and 玄机子 (13, quality 4) and 小书童 (14,
// quality 0) as heroes owned but out of it. 韩铁衣 wears the quality-4 set and
// 燕无双 the quality-5 set, strengthened; the own hero wears fates of 15
// experience in all and 韩铁衣 of 100, so their fate totals differ, each a
// fate of its own kind in every slot the character's level opens
// ("fateLevels"; never the experience fate); the character gets training
// points, and silver and ingots when it has fewer. The bag gets a few free
// entries, few enough that a bag without the showcase has room for pieces
// taken off: the whole quality-0 set and a piece of each better set, stacks
// of fragments (twelve of one kind), consumables (five horns among them) and
// materials, both seals (enough for a recruit of either kind), and three
// fates; three star-gazing
// draws wait to be collected (wait entries of type 1). Heroes already
// owned keep their record; a world without the rows it names adds what it
// can. Record ids start after those the record holds.

#include <cstdint>

#include <boost/json/object.hpp>

#include "tools/standin/SampleWorld.h"

namespace standin {

// The company's training points, and the least silver and ingots it leaves.
inline constexpr std::int64_t kCompanyTraining = 12000;
inline constexpr std::int64_t kCompanySilver = 200000;
inline constexpr std::int64_t kCompanyIngots = 3000;

// Adds the hero company to `record` (an "init" record) from the rows of
// `tables`.
void addHeroCompany(boost::json::object& record, const SampleWorld& tables);

}  // namespace standin
