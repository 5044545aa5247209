/*
 * Turns the compact texts inside the player record into values and back. The list readers split at
 * "|" and then ":", passing over entries of the wrong shape, and the writers join the fields in
 * the same order, so a reader and its writer must change together. Completed quests travel as
 * base64 bytes packed into 32-bit words, and the function mask as a signed decimal. The functions
 * keep no state between calls.
 */
#include "data/playerRecord.h"

#include <fmt/format.h>

#include "platform/crypto/Base64.h"
#include "platform/foundation/GeometryText.h"
#include "platform/foundation/Strings.h"

namespace playerrecord {

namespace {

constexpr std::string_view kEntrySeparator = "|";
constexpr std::string_view kFieldSeparator = ":";

}  // namespace

std::vector<WorldMapEntry> parseWorldMap(std::string_view text) {
  std::vector<WorldMapEntry> entries;
  if (text.empty()) return entries;
  for (const std::string& entry : platform::split(text, kEntrySeparator)) {
    const std::vector<std::string> parts = platform::split(entry, kFieldSeparator);
    if (parts.size() != 2) continue;
    entries.push_back({platform::intValueOfText(parts[0]), platform::intValueOfText(parts[1])});
  }
  return entries;
}

std::string worldMapText(const std::vector<WorldMapEntry>& entries) {
  std::string text;
  for (const WorldMapEntry& entry : entries) {
    if (!text.empty()) text += kEntrySeparator;
    text += fmt::format("{}:{}", entry.chapter, entry.map);
  }
  return text;
}

std::vector<StageEntry> parseStages(std::string_view text) {
  std::vector<StageEntry> entries;
  if (text.empty()) return entries;
  for (const std::string& entry : platform::split(text, kEntrySeparator)) {
    const std::vector<std::string> fields = platform::split(entry, kFieldSeparator);
    if (fields.size() < 2) continue;
    // The size test comes first because a two-field entry such as "12:3" has no fields[2]; it
    // reads as stage 12, 3 won, not current.
    const bool current = fields.size() >= 3 && platform::intValueOfText(fields[2]) == 1;
    entries.push_back({platform::intValueOfText(fields[0]), platform::intValueOfText(fields[1]), current});
  }
  return entries;
}

std::string stageText(const std::vector<StageEntry>& entries) {
  std::string text;
  for (const StageEntry& entry : entries) {
    if (!text.empty()) text += kEntrySeparator;
    text += fmt::format("{}:{}:{}", entry.stage, entry.won, entry.current ? 1 : 0);
  }
  return text;
}

platform::List parseMapNpcs(std::string_view text) {
  platform::List npcs;
  if (text.empty()) return npcs;
  for (const std::string& entry : platform::split(text, kEntrySeparator)) {
    if (entry.empty()) continue;
    const std::vector<std::string> fields = platform::split(entry, kFieldSeparator);
    if (fields.size() < 3) continue;
    platform::Dict npc;
    // The fields stay text: a point such as "{100, 200}" holds neither separator, so it comes
    // through both splits whole.
    npc[mapnpc::kNpcId] = fields[0];
    npc[mapnpc::kPoint] = fields[1];
    npc[mapnpc::kDirection] = fields[2];
    if (fields.size() == 4) npc[mapnpc::kCount] = fields[3];
    npcs.emplace_back(std::move(npc));
  }
  return npcs;
}

std::string mapNpcText(const platform::List& npcs) {
  std::string text;
  bool first = true;
  for (const platform::Value& value : npcs) {
    if (!value.is_object()) continue;
    const platform::Dict& npc = value.get_object();
    if (!first) text += kEntrySeparator;
    // Cleared after the dictionary test, so a skipped value leaves no stray separator behind.
    first = false;
    text += platform::stringValue(platform::get(npc, mapnpc::kNpcId));
    text += kFieldSeparator;
    text += platform::stringValue(platform::get(npc, mapnpc::kPoint));
    text += kFieldSeparator;
    text += platform::stringValue(platform::get(npc, mapnpc::kDirection));
    if (npc.contains(mapnpc::kCount)) {
      text += kFieldSeparator;
      text += platform::stringValue(platform::get(npc, mapnpc::kCount));
    }
  }
  return text;
}

platform::Point parsePoint(std::string_view text) { return platform::pointFromString(text); }

std::string pointText(const platform::Point& point) { return platform::stringFromPoint(point); }

std::vector<std::uint32_t> parseCompletedQuests(std::string_view text) {
  std::vector<std::uint32_t> words;
  const std::optional<platform::Bytes> bytes = platform::crypto::base64Decode(text);
  if (!bytes) return words;
  words.reserve(bytes->size() / 4);
  // Testing i + 4 keeps the four-byte read in bounds: 10 bytes give two words, at 0 and 4, and the
  // last two bytes are left.
  for (std::size_t i = 0; i + 4 <= bytes->size(); i += 4) {
    const std::uint8_t* b = bytes->data() + i;
    // Each byte is widened before its shift, since b[3] << 24 as a signed int could overflow.
    // Bytes 01 00 00 80 give 0x80000001.
    words.push_back(std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
                    std::uint32_t{b[3]} << 24);
  }
  return words;
}

std::string completedQuestsText(const std::vector<std::uint32_t>& words) {
  platform::Bytes bytes;
  bytes.reserve(words.size() * 4);
  for (std::uint32_t word : words) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(word >> shift));
  }
  return platform::crypto::base64Encode(bytes);
}

bool isQuestComplete(const std::vector<std::uint32_t>& words, std::int64_t questId) {
  // The sign is tested on its own because -5 / 32 is 0 and could pass the size test, leaving a
  // negative shift below. Quest 37 is bit 5 of word 1.
  if (questId < 0 || static_cast<std::uint64_t>(questId / 32) >= words.size()) return false;
  return (words[static_cast<std::size_t>(questId / 32)] >> (questId % 32) & 1u) != 0;
}

std::uint32_t functionMask(const platform::Value& value) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(platform::int64Value(value)));
}

std::uint32_t parseFunctionMask(std::string_view text) { return functionMask(platform::Value(text)); }

std::string functionMaskText(std::uint32_t mask) {
  // A mask with bit 31 set comes out negative: 0x80000001 is written as -2147483647, which has the
  // same 32 bits.
  return fmt::format("{}", static_cast<std::int32_t>(mask));
}

bool isFunctionOpen(std::uint32_t mask, std::int64_t function) {
  // The range test must stay ahead of the shift, as shifting a 32-bit value by 32 or more, or by a
  // negative count, is undefined.
  return function >= 0 && function < 32 && (mask >> function & 1u) != 0;
}

}  // namespace playerrecord
