#pragma once
// A character's level by experience. The record's "player" holds the level
// and the experience gathered since the level was reached; the "role_exp"
// row of a level gives in "exp" what the level before it must gather to rise
// to it. Experience enough rises a level and takes that much away, as often
// as it lasts, up to the world's "playerMaxLevel" setting (and never past
// the last level that has a row).

#include <cstdint>

#include <boost/json/object.hpp>

#include "tools/standin/SampleWorld.h"

namespace standin {

// The level the world lets characters reach: the "playerMaxLevel" setting,
// or the last "role_exp" level when the setting is missing; 1 without rows.
std::int64_t topPlayerLevel(const SampleWorld* tables);

// Raises the level of the record's "player" while its "exp" reaches the next
// level's row. True when the level rose.
bool raiseLevelByExperience(boost::json::object& record, const SampleWorld* tables);

}  // namespace standin
