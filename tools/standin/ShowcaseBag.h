#pragma once
// The showcase bag: what a new character is given when the stand-in runs
// with its showcase switch (vexgame-standin --showcase-bag, which ./run.sh
// passes), so that every item window has something to show. Tests give it
// to a character with World::editRecord.
//
// It makes the character VIP 2 with silver and both ingots to spend, adds
// the recruit 柳飞絮 (role 12) to the team beside the character's own hero,
// dresses both in a whole set (the own hero the quality-3 set strengthened
// to levels 5-8, the recruit the quality-2 set at level 3), every worn piece
// with jewels of its part in its open slots, and fills the bag with more
// than a hundred free entries of each kind: equipment of every row and
// levels 0-10, item stacks of every item (one of them over a hundred
// strengthening stones, and enough chips for a piece), fates of every row
// and jewels of every row. Record ids start after those the record holds.

#include <boost/json/object.hpp>

#include "tools/standin/SampleWorld.h"

namespace standin {

// Free entries of each kind the showcase bag holds (the worn pieces and
// their jewels come on top).
inline constexpr int kShowcaseEntries = 110;
// The showcase's VIP level.
inline constexpr int kShowcaseVip = 2;

// Adds the showcase bag to `record` (an "init" record) from the rows of
// `tables`; a world without the rows it names adds what it can.
void addShowcaseBag(boost::json::object& record, const SampleWorld& tables);

}  // namespace standin
