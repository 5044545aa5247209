/*
 * Converts between CardFields and the card dictionary, and orders such dictionaries for display.
 * Reads go through cardDictInt, so the conversion, the comparisons and the sort interpret a key in
 * the same way. The two public comparisons share one helper that puts the larger number first, and
 * sortCardsByQuality applies the same order as compareCardsByQuality to keys it has read
 * beforehand.
 */
#include "items/cardDictionary.h"

#include <algorithm>
#include <numeric>

namespace {

std::int32_t cardDictInt(const platform::Dict& dict, std::string_view key) {
  return static_cast<std::int32_t>(platform::intValue(platform::get(dict, key)));
}

// Compares instead of subtracting, since a difference of two 32-bit values can overflow. The sign
// is the reverse of the usual one: 5 against 3 gives -1, so 5 goes first.
int compareCardDictLarger(std::int32_t first, std::int32_t second) {
  if (first > second) return -1;
  if (first < second) return 1;
  return 0;
}

}  // namespace

platform::Dict makeCardDict(const CardFields& fields) {
  return platform::Dict{{carddict::kItemSystemType, fields.itemSystemType},
                        {carddict::kId, fields.id},
                        {carddict::kBaseId, fields.bid},
                        {carddict::kLevel, fields.level},
                        {carddict::kExp, fields.exp},
                        {carddict::kIsTrade, fields.isTrade},
                        {carddict::kCount, fields.count},
                        {carddict::kQuality, fields.quality},
                        {carddict::kUsed, fields.used ? 1 : 0}};
}

CardFields cardFieldsOf(const platform::Dict& dict) {
  CardFields fields;
  fields.itemSystemType = cardDictInt(dict, carddict::kItemSystemType);
  fields.id = cardDictInt(dict, carddict::kId);
  fields.bid = cardDictInt(dict, carddict::kBaseId);
  fields.level = cardDictInt(dict, carddict::kLevel);
  fields.exp = cardDictInt(dict, carddict::kExp);
  fields.isTrade = cardDictInt(dict, carddict::kIsTrade);
  fields.count = cardDictInt(dict, carddict::kCount);
  fields.quality = cardDictInt(dict, carddict::kQuality);
  // Any nonzero number counts as used, though makeCardDict writes just 0 or 1.
  fields.used = cardDictInt(dict, carddict::kUsed) != 0;
  return fields;
}

int compareCardsByQuality(const platform::Dict& first, const platform::Dict& second) {
  const int byQuality =
      compareCardDictLarger(cardDictInt(first, carddict::kQuality), cardDictInt(second, carddict::kQuality));
  if (byQuality != 0) return byQuality;
  return compareCardDictLarger(cardDictInt(first, carddict::kBaseId), cardDictInt(second, carddict::kBaseId));
}

int compareCardsByExp(const platform::Dict& first, const platform::Dict& second) {
  return compareCardDictLarger(cardDictInt(first, carddict::kExp), cardDictInt(second, carddict::kExp));
}

void sortCardsByQuality(std::vector<platform::Dict>& dicts) {
  // The sort moves these small records about; `at` remembers which dictionary each one came from.
  struct Keys {
    std::int32_t quality, bid;
    std::size_t at;
  };
  std::vector<Keys> keys;
  keys.reserve(dicts.size());
  for (std::size_t i = 0; i < dicts.size(); ++i) {
    keys.push_back({cardDictInt(dicts[i], carddict::kQuality), cardDictInt(dicts[i], carddict::kBaseId), i});
  }
  // Must stay in step with compareCardsByQuality. Equal keys compare false both ways, and the
  // stable sort then keeps their input order.
  std::stable_sort(keys.begin(), keys.end(), [](const Keys& a, const Keys& b) {
    return a.quality != b.quality ? a.quality > b.quality : a.bid > b.bid;
  });
  std::vector<platform::Dict> sorted;
  sorted.reserve(dicts.size());
  // Each index occurs once in the keys, so no dictionary is moved from twice.
  for (const Keys& k : keys) sorted.push_back(std::move(dicts[k.at]));
  dicts = std::move(sorted);
}
