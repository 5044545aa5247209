// Error texts of the arena's codes and the settings kept per player.

#include <array>

#include "data/GameConfigure.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/UserDefaults.h"

using platform::Dict;
using platform::Value;

namespace {

// The built table has an entry for exactly these codes; the array takes its size from the list, so
// a code added here is picked up by initErrorMessage.
constexpr std::array kErrorCodes{1,  2,  3,  4,  5,  6,   7,   8,   9,   10,  11,  12,  13,  14,  21,
                                 31, 32, 33, 36, 37, 38,  51,  52,  53,  54,  61,  62,  80,  81,  82,
                                 83, 84, 101, 102, 103, 104, 105, 106, 107, 120, 121, 122, 123, 124, 125};

// The bundle's text of `key`, "" when it has none.
std::string bundleText(const std::string& key) {
  // A text equal to its key counts as missing.
  std::string text = platform::LocalizedStrings::shared().text(key);
  return text == key ? std::string() : text;
}

}  // namespace

// Code 21 becomes the key "21" with the text of "configure_error_21". A code without a text still
// gets an entry, holding "".
Dict GameConfigure::initErrorMessage() const {
  Dict table;
  for (int code : kErrorCodes) {
    std::string name = std::to_string(code);
    table[name] = bundleText("configure_error_" + name);
  }
  return table;
}

// A stored table is used whole and not merged with the bundle's texts.
Dict GameConfigure::getErrorMessage() const {
  const Value stored = getPlayerRecord("error");
  return stored.is_object() ? stored.get_object() : initErrorMessage();
}

// The number 21 and the string "21" find the same entry. An unknown code gives no value, while a
// known code without a text gives "".
std::optional<std::string> GameConfigure::getErrorMessage(const Value& code) const {
  if (!code.is_number() && !code.is_string()) return std::nullopt;
  const Dict table = getErrorMessage();
  const Value& text = platform::get(table, platform::stringValue(code));
  if (text.is_null()) return std::nullopt;
  return platform::stringValue(text);
}

// Keeps players on one device apart: "error" for player 42 is kept under "error+42". Reading and
// writing both build the key here, so they have to agree on the current player.
std::string GameConfigure::playerSettingKey(std::string_view key) const {
  const int playerId = platform::intValue(platform::get(getDataBykey("player"), "id"));
  return std::string(key) + "+" + std::to_string(playerId);
}

void GameConfigure::recordPlayerSetting(std::string_view key, Value value) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setObject(playerSettingKey(key), std::move(value));
  defaults.synchronize();
}

Value GameConfigure::getPlayerRecord(std::string_view key) const {
  return platform::UserDefaults::standard().objectForKey(playerSettingKey(key));
}
