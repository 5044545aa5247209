#pragma once
// Member stores: the friends client's dictionaries of players (friends, the
// blacklist, strangers), each from the decimal text of a player's id to that
// player's member record {"id", "rid", "name", "level", "st"}. A record
// whose "id" is missing, 0 or negative is never stored. The store keeps the
// order in which players were first stored; a record for an id already held
// replaces the old one in its place.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace socialmembers {

// The store key of a player id ("%d").
std::string memberKey(std::int32_t id);
// The integer "id" of a record; 0 when absent or not a record.
std::int32_t memberId(const platform::Value& record);

// A new dictionary holding the one key with the value as a number.
platform::Dict dictionaryWithInt(std::int32_t value, std::string_view key);
// Stores every record of the list whose "id" is above 0 under its key;
// anything that is not a list changes nothing.
void addMembersWithArray(platform::Dict& store, const platform::Value& list);
// Takes the record of the player named by the dictionary's "id" out of the
// store: true when it was there.
bool removeMember(platform::Dict& store, const platform::Value& member);

}  // namespace socialmembers
