#pragma once
// The abyss tower's rules that read only the floor record and the settings:
// which doors a floor offers, whether an automatic climb is allowed and what
// it costs, which figure an NPC is, and how many buff layers the record's
// attack buff makes. The record may hold anything a server sends; every rule
// reads it through the tolerant lookups and never fails.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

// The floor's settings ("deepBossStart", "deepAutoFloor", "deepAutoCost"); a
// missing one is 0.
struct AbyssSettings {
  int bossStart = 0;
  int autoFloor = 0;
  std::int64_t autoCost = 0;
};

// Whether two buff or record keys read the same without case ("atk" is
// "ATK").
bool abyssSameKeyIgnoringCase(std::string_view a, std::string_view b);

// Reads the three settings from the "setting" table's key -> value dictionary.
AbyssSettings abyssSettingsFrom(const platform::Value& settings);

// The doors (1 first, 2 second, 3 back) a floor offers, in the order they
// are placed: the back door above the hall; the first door once "gd1" is
// beaten (on the hall and below the boss floors) or the boss ("bid") is beaten
// on a boss floor up to 99; the second door once "gd2" is beaten below the
// boss floors.
std::vector<int> abyssDoorsToOffer(int floor, const platform::Dict& record, int bossStart);

// An automatic climb is allowed below the last automatic floor, and on it
// while its enemies stand (both guards below the boss floors, the boss from
// them on).
bool abyssAutoAllowed(int floor, const platform::Dict& record, const AbyssSettings& settings);

// Ingots for an automatic climb: the cost per floor times the floors left to
// the last automatic floor, counting this floor too when its first guard
// stands and either this is the hall or the second guard stands. Never below
// 0, saturating instead of overflowing.
std::int64_t abyssAutoCost(int floor, const platform::Dict& record, const AbyssSettings& settings);

// The name in the record's "npc" whose NPC id is `npcId`, if any.
std::optional<std::string> abyssNpcKey(const platform::Dict& record, std::int32_t npcId);
// "gd1" -> 1, "gd2" -> 2, "bid" -> 3, anything else (or nothing) -> 0.
int abyssFigureType(const std::optional<std::string>& key);

// The attack buff of one layer: the value of the first "key:value" item of
// the "deepBuff" setting ("|" between items); 1 when it is missing, has no
// value or reads 0.
std::int64_t abyssBuffPerLayer(const platform::Value& setting);
// The layers the record's "buff" makes: "ATK" (else "ATK_P", keys compared
// without case) divided by the per-layer value; 0 without a buff.
std::int64_t abyssBuffLayers(const platform::Value& buff, std::int64_t perLayer);
