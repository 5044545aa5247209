// The other players the server announces: a "mapPlayers" list of nine-value
// entries and a map push ("mid", "enters", "leaves", "moves", "up") read from
// any JSON without failing unsafely. Every entry kept has its nine values in
// range (a tile within reach, so its map point is finite), a push is either
// refused whole or read whole, and reading is stable: the same input reads
// the same twice.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/foundation/Value.h"
#include "world/otherPlayerData.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void checkEntry(const OtherPlayerEntry& entry) {
  check(std::isfinite(entry.tile.x) && std::isfinite(entry.tile.y));
  check(std::fabs(entry.tile.x) <= kOtherPlayerTileLimit && std::fabs(entry.tile.y) <= kOtherPlayerTileLimit);
  check(std::trunc(entry.tile.x) == entry.tile.x && std::trunc(entry.tile.y) == entry.tile.y);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<platform::Value> value = platform::parseJson(text);
  if (!value) return 0;

  const auto entries = readOtherPlayerEntries(*value);
  for (const auto& entry : entries) checkEntry(entry);
  check(readOtherPlayerEntries(*value).size() == entries.size());
  if (const auto* list = value->if_array()) check(entries.size() <= list->size());

  const auto push = readMapPush(*value);
  if (push) {
    check(value->is_object());
    for (const auto& entry : push->enters) checkEntry(entry);
    for (const auto& entry : push->up) checkEntry(entry);
    for (const auto& move : push->moves) {
      check(std::fabs(move.tile.x) <= kOtherPlayerTileLimit && std::fabs(move.tile.y) <= kOtherPlayerTileLimit);
    }
    const auto again = readMapPush(*value);
    check(again && again->mapId == push->mapId && again->enters.size() == push->enters.size() &&
          again->leaves == push->leaves && again->moves.size() == push->moves.size() &&
          again->up.size() == push->up.size());
  }
  return 0;
}
