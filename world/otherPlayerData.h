#pragma once
// What the server says about the other players of a map: the nine-value
// entries of a "mapPlayers" reply and of a map push's "enters" and "up", and
// the map push itself ("ConnPost_MapPush"). The readers are lenient per entry
// and whole per push: an entry with fewer than nine values, a value of the
// wrong kind or a tile out of reach is skipped, and a push is read whole
// before anything of it is applied, or refused whole when it is no
// dictionary, has no map id or holds a list that is no list.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/support/vxTypes.h"
#include "platform/foundation/Value.h"

struct OtherPlayerEntry {
  std::int32_t playerId = 0;
  std::string name;
  std::int32_t level = 0;
  std::int32_t roleId = 0;  // the hero shown
  std::int32_t suitId = 0;  // 0: none
  std::int32_t carId = 0;   // 0 or less: on foot
  CGPoint tile{};           // read from "{x, y}"
  std::int32_t state = 0;   // 1: sitting
  std::string allyName;
};

struct OtherPlayerMove {
  std::int32_t playerId = 0;
  CGPoint tile{};
};

struct MapPush {
  std::int32_t mapId = 0;
  std::vector<OtherPlayerEntry> enters;
  std::vector<std::int32_t> leaves;
  std::vector<OtherPlayerMove> moves;
  std::vector<OtherPlayerEntry> up;
};

// Tile coordinates beyond this are refused: their map points would not be finite.
inline constexpr float kOtherPlayerTileLimit = 1 << 20;

// A whole number that fits 32 bits (an integral JSON number); nothing otherwise.
std::optional<std::int32_t> readOtherPlayerInt(const platform::Value& value);
// A tile as point text within the limit; nothing otherwise.
std::optional<CGPoint> readOtherPlayerTile(const platform::Value& value);
std::optional<OtherPlayerEntry> readOtherPlayerEntry(const platform::Value& value);
// The readable entries of a list, in order (nothing for a value that is no list).
std::vector<OtherPlayerEntry> readOtherPlayerEntries(const platform::Value& value);
std::optional<MapPush> readMapPush(const platform::Value& value);
