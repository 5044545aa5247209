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
// with jewels of its part in its open slots, and fills the bag up to a few
// slots short of what its VIP level holds ("vipLvBags"; unworn equipment,
// unworn fates and item stacks take a slot each, those already in the bag
// counted): a stack of every item (one of them over a hundred strengthening
// stones, and enough chips for a piece), a fate of every row, and equipment
// of the rows in turn at levels 0-10 in the slots left. Jewels take no slot:
// more than a hundred, of every row. Record ids start after those the record
// holds.

#include <boost/json/object.hpp>

#include "tools/standin/SampleWorld.h"

namespace standin {

// Free jewels the showcase bag holds (the inlaid ones come on top).
inline constexpr int kShowcaseJewels = 110;
// Slots the showcase leaves free, for what the windows make or buy.
inline constexpr int kShowcaseFreeSlots = 4;
// The showcase's VIP level.
inline constexpr int kShowcaseVip = 2;

// The bag slots a VIP level holds by the "vipLvBags" setting of `tables`
// ("level:size" entries joined by "|", ascending levels): the size of the
// first entry whose level is `vip` or more, else the last entry's; 0 without
// a valid entry.
int showcaseBagCapacity(const SampleWorld& tables, int vip);

// The bag slots `record` already fills: its unworn equipment and fates and
// its item stacks.
int showcaseBagTaken(const boost::json::object& record);

// Adds the showcase bag to `record` (an "init" record) from the rows of
// `tables`; a world without the rows it names adds what it can.
void addShowcaseBag(boost::json::object& record, const SampleWorld& tables);

}  // namespace standin
