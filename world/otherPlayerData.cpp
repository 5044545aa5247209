/*
 * Turns loosely typed server values into checked structs. The integer and tile readers at the
 * bottom give nothing for a bad value; the entry reader builds on them and needs nine good values;
 * the list and push readers collect the entries that pass. No state is kept between calls, and
 * results hold their own copies of the text, so they can outlive the value they were read from.
 */
#include "world/otherPlayerData.h"

#include <cmath>
#include <limits>

#include "platform/foundation/GeometryText.h"

namespace {

constexpr std::size_t kEntryValues = 9;

const platform::List* listOrNull(const platform::Value& value) { return value.if_array(); }

// A push's list: missing reads empty; present and no list refuses the push.
bool pushList(const platform::Dict& push, std::string_view key, const platform::List*& out) {
  // Static because the caller keeps a pointer to it after this function returns.
  static const platform::List empty;
  const platform::Value& value = platform::get(push, key);
  if (value.is_null()) {
    out = &empty;
    return true;
  }
  // On a refusal `out` is left null, so it must not be read after a false result.
  out = listOrNull(value);
  return out != nullptr;
}

}  // namespace

std::optional<std::int32_t> readOtherPlayerInt(const platform::Value& value) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  if (const std::int64_t* i = value.if_int64()) {
    if (*i < kMin || *i > kMax) return std::nullopt;
    return static_cast<std::int32_t>(*i);
  }
  // An unsigned value needs only the upper check; the limit is cast so that both sides compare as
  // unsigned.
  if (const std::uint64_t* u = value.if_uint64()) {
    if (*u > static_cast<std::uint64_t>(kMax)) return std::nullopt;
    return static_cast<std::int32_t>(*u);
  }
  if (const double* d = value.if_double()) {
    // 5.0 reads as 5, while 5.5 is refused, not rounded. The range is checked before the cast,
    // because casting a double that does not fit is undefined.
    if (!std::isfinite(*d) || std::trunc(*d) != *d || *d < kMin || *d > kMax) return std::nullopt;
    return static_cast<std::int32_t>(*d);
  }
  return std::nullopt;
}

std::optional<CGPoint> readOtherPlayerTile(const platform::Value& value) {
  const boost::json::string* text = value.if_string();
  if (!text) return std::nullopt;
  const platform::Point point = platform::pointFromString(std::string_view(text->data(), text->size()));
  // Written as a negated "within" test so that NaN, which fails every comparison, is refused too.
  if (!(std::fabs(point.x) <= kOtherPlayerTileLimit) || !(std::fabs(point.y) <= kOtherPlayerTileLimit)) {
    return std::nullopt;
  }
  // Cuts towards zero: (3.7, -2.5) becomes (3, -2).
  return CGPoint{std::trunc(point.x), std::trunc(point.y)};
}

std::optional<OtherPlayerEntry> readOtherPlayerEntry(const platform::Value& value) {
  const platform::List* list = listOrNull(value);
  // The size check must come before the fixed indexes below; values after the ninth are ignored.
  if (!list || list->size() < kEntryValues) return std::nullopt;
  const platform::List& e = *list;
  const auto id = readOtherPlayerInt(e[0]);
  const boost::json::string* name = e[1].if_string();
  const auto level = readOtherPlayerInt(e[2]);
  const auto role = readOtherPlayerInt(e[3]);
  const auto suit = readOtherPlayerInt(e[4]);
  const auto car = readOtherPlayerInt(e[5]);
  const auto tile = readOtherPlayerTile(e[6]);
  const auto state = readOtherPlayerInt(e[7]);
  const boost::json::string* ally = e[8].if_string();
  // One bad value drops the whole entry, so no half-filled player gets out. Empty names pass,
  // since only the kind of value is tested.
  if (!id || !name || !level || !role || !suit || !car || !tile || !state || !ally) return std::nullopt;
  OtherPlayerEntry entry;
  entry.playerId = *id;
  entry.name.assign(name->data(), name->size());
  entry.level = *level;
  entry.roleId = *role;
  entry.suitId = *suit;
  entry.carId = *car;
  entry.tile = *tile;
  entry.state = *state;
  entry.allyName.assign(ally->data(), ally->size());
  return entry;
}

std::vector<OtherPlayerEntry> readOtherPlayerEntries(const platform::Value& value) {
  std::vector<OtherPlayerEntry> entries;
  if (const platform::List* list = listOrNull(value)) {
    for (const platform::Value& item : *list) {
      if (auto entry = readOtherPlayerEntry(item)) entries.push_back(std::move(*entry));
    }
  }
  return entries;
}

std::optional<MapPush> readMapPush(const platform::Value& value) {
  const platform::Dict* push = value.if_object();
  if (!push) return std::nullopt;
  const auto mapId = readOtherPlayerInt(platform::get(*push, "mid"));
  if (!mapId) return std::nullopt;
  const platform::List *enters = nullptr, *leaves = nullptr, *moves = nullptr, *up = nullptr;
  // All four lists are checked before any is read, so one of the wrong kind refuses the push.
  // After this the pointers are not null.
  if (!pushList(*push, "enters", enters) || !pushList(*push, "leaves", leaves) ||
      !pushList(*push, "moves", moves) || !pushList(*push, "up", up)) {
    return std::nullopt;
  }
  MapPush result;
  result.mapId = *mapId;
  for (const platform::Value& item : *enters) {
    if (auto entry = readOtherPlayerEntry(item)) result.enters.push_back(std::move(*entry));
  }
  // Unreadable ids are skipped and the order is kept: 7, "x", 9 gives 7 and 9.
  for (const platform::Value& item : *leaves) {
    if (auto id = readOtherPlayerInt(item)) result.leaves.push_back(*id);
  }
  for (const platform::Value& item : *moves) {
    const platform::List* move = listOrNull(item);
    // A move is a player id and a tile text; a shorter one is skipped without losing the rest.
    if (!move || move->size() < 2) continue;
    const auto id = readOtherPlayerInt((*move)[0]);
    const auto tile = readOtherPlayerTile((*move)[1]);
    if (id && tile) result.moves.push_back(OtherPlayerMove{*id, *tile});
  }
  for (const platform::Value& item : *up) {
    if (auto entry = readOtherPlayerEntry(item)) result.up.push_back(std::move(*entry));
  }
  return result;
}
