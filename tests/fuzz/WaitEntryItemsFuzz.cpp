// Wait entries' "items" on any text: the star-gazing room reads them into
// result records without failing unsafely. The input is tried as an entry's
// "items" text, as a whole wait list (JSON) and as a list whose entries hold
// the input as their items. Every record carries its entry's id and a kind
// of -1 to 4; no more records than items offered, within the caps; a card
// built from each record keeps a kind of 0 to 4 or refuses it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "heroes/starGazing.h"
#include "platform/foundation/Value.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void checkRecords(const platform::List& entries) {
  const platform::List records = stargazing::getItemDictArrayWithArray(entries);
  check(records.size() <= stargazing::kMaxRecords);
  std::size_t offered = 0;
  for (const platform::Value& entry : entries) {
    offered += stargazing::getItemsDictArrayWithString(platform::get(entry, "items")).size();
  }
  check(records.size() <= offered);
  for (const platform::Value& record : records) {
    check(record.is_object());
    const int kind = platform::intValue(platform::get(record, "type"));
    check(kind >= -1 && kind <= 4);
    for (const char* key : {"id", "bid", "count", "isTrade"}) check(platform::get(record, key).is_int64());
    stargazing::fateCountOf(kind, platform::intValue(platform::get(record, "count")));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const platform::List items = stargazing::getItemsDictArrayWithString(platform::Value(text));
  check(items.size() <= stargazing::kMaxItemsPerEntry);
  for (const platform::Value& item : items) check(item.is_object());

  checkRecords(platform::List{platform::Dict{{"id", 7}, {"type", 1}, {"items", text}}});
  if (const std::optional<platform::Value> parsed = platform::parseJson(text)) {
    if (parsed->is_array()) checkRecords(parsed->get_array());
    checkRecords(platform::List{platform::Dict{{"id", 8}, {"type", 1}, {"items", *parsed}}});
  }
  return 0;
}
