// Downloaded static tables go through the table decoder (decipher, inflate,
// JSON, split into records by the table's form): any input decodes only to
// records of the wanted shape, and nothing reads out of bounds.
//
// The input is decoded as it stands; then it is compressed, zero-padded and
// enciphered with the table key as the web server sends a table, so that the
// JSON stage and the splitting are reached: a plain table decodes exactly
// when its text is a JSON array, a grouped one when it is an object.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/GameDB.h"
#include "platform/crypto/Aes.h"
#include "platform/crypto/Zlib.h"

namespace {

constexpr std::string_view kTableKey = "Tpa9Wn2kEu6yHj4r";
// One table of each form and key field.
constexpr std::string_view kTables[] = {"role", "direct_shop", "role_level", "tips", "setting"};

bool holdsNull(const platform::Value& value) {
  if (value.is_null()) return true;
  if (value.is_array()) {
    for (const auto& item : value.get_array()) {
      if (holdsNull(item)) return true;
    }
  }
  if (value.is_object()) {
    for (const auto& member : value.get_object()) {
      if (holdsNull(member.value())) return true;
    }
  }
  return false;
}

// Every record is named after the table (a group: the table, "_" and the
// group key) and holds no null.
void check(const std::optional<GameDB::DecodedTable>& decoded, std::string_view table) {
  if (!decoded) return;
  const bool grouped = table == "role_level" || table == "tips";
  if (!grouped && decoded->size() != 1) std::abort();
  for (const auto& [name, record] : *decoded) {
    if (!name.starts_with(table)) std::abort();
    if (grouped ? !name.starts_with(std::string(table) + "_") : name != table) std::abort();
    if (holdsNull(platform::Value(record))) std::abort();
    if (table != "setting") {
      for (const auto& row : record) {
        if (!row.value().is_object()) std::abort();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::ByteView input(data, size);
  for (std::string_view table : kTables) check(GameDB::decodeTable(input, table, kTableKey), table);

  platform::Bytes padded = platform::crypto::deflateZlib(input);
  padded.resize((padded.size() + 15) / 16 * 16, 0);
  auto body = platform::crypto::aes128EcbEncrypt(padded, platform::asView(kTableKey));
  if (!body) std::abort();
  const auto json = platform::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  for (std::string_view table : kTables) {
    const auto decoded = GameDB::decodeTable(*body, table, kTableKey);
    check(decoded, table);
    const bool grouped = table == "role_level" || table == "tips";
    const bool wanted = json && (grouped ? json->is_object() : json->is_array());
    if (decoded.has_value() != wanted) std::abort();
  }
  return 0;
}
