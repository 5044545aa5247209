// The older bag's detail texts from any rows: each text reads without
// failing unsafely and the same twice; whatever the rows' names, descriptions,
// set effects and "qcolors" hold, every row of a text is a blank row "^N" or
// segments of exactly four fields (text, colour, size, font), a name's colour
// is empty or six hex digits, and an item's text has its fixed rows.
//
// The input is JSON: {"item": row, "equip": row, "eq_set": row, "fate": row,
// "fate_level": {"<level>": row}, "eq_level": {"<level>": row}, "qcolors":
// text, "records": {"item": record, "equip": record, "fate": record},
// "buttons": bool}. Every id reads the one row given; each record is the
// player's object of id 1.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameConfigure.h"
#include "data/playerRecord.h"
#include "items/PackageBox.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Value.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/fuzz/FuzzHeadlessDirector.h"

namespace {

using platform::Value;

void check(bool condition) {
  if (!condition) std::abort();
}

Value& packageBoxFuzzInput() {
  static Value input;
  return input;
}

PackageBox& packageBoxFuzzBox() {
  static Ref<PackageBox> box = PackageBox::node();
  return *box;
}

bool packageBoxFuzzHex(std::string_view text) {
  if (text.size() != 6) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

// The rows of a text (each ended by "*").
std::vector<std::string> packageBoxFuzzRows(const std::string& text) {
  check(!text.empty() && text.back() == '*');
  std::vector<std::string> rows = platform::split(std::string_view(text).substr(0, text.size() - 1), '*');
  for (const std::string& row : rows) {
    if (!row.empty() && row[0] == '^') {
      check(row.size() > 1 && row.find_first_not_of("0123456789", 1) == std::string::npos);
      continue;
    }
    for (const std::string& segment : platform::split(row, '|')) {
      check(platform::split(segment, '#').size() == 4);
    }
  }
  const std::vector<std::string> name = platform::split(rows.front(), '#');
  check(name[1].empty() || packageBoxFuzzHex(name[1]));
  return rows;
}

void checkPackageBoxText(const std::optional<std::string>& text, const std::optional<std::string>& again) {
  check(text == again);
  if (text) packageBoxFuzzRows(*text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  startHeadlessFuzzDirector("package-box-text-fuzz");
  GameConfigure::StaticRows rows;
  const auto one = [](std::string_view table) {
    return [table](std::int64_t) { return platform::get(packageBoxFuzzInput(), table); };
  };
  const auto levels = [](std::string_view table) {
    return [table](std::int64_t, std::int64_t level) {
      return platform::get(platform::get(packageBoxFuzzInput(), table), std::to_string(level));
    };
  };
  rows.item = one("item");
  rows.equipment = one("equip");
  rows.equipmentSet = one("eq_set");
  rows.fate = one("fate");
  rows.fateLevel = levels("fate_level");
  rows.equipmentLevel = levels("eq_level");
  rows.setting = [](std::string_view key) {
    return key == "qcolors" ? platform::get(packageBoxFuzzInput(), "qcolors") : Value();
  };
  GameConfigure::shared().setStaticRows(std::move(rows));
  packageBoxFuzzBox();
  warmFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Value> parsed =
      platform::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed || !parsed->is_object()) return 0;
  packageBoxFuzzInput() = *parsed;

  platform::Dict record = datatest::PlayerRecordBuilder().build();
  platform::Dict& bag = record[playerrecord::kBag].as_object();
  const Value& records = platform::get(*parsed, "records");
  for (std::string_view list :
       {playerrecord::bag::kItems, playerrecord::bag::kEquipment, playerrecord::bag::kFates}) {
    Value object = platform::get(records, list);
    if (!object.is_object()) continue;
    object.as_object()["id"] = 1;
    bag[list] = platform::List{object};
  }
  GameConfigure::shared().initPlayerData(record);

  PackageBox& box = packageBoxFuzzBox();
  const bool buttons = platform::boolValue(platform::get(*parsed, "buttons"));
  box.setIsShowButton(buttons);
  const std::optional<std::string> item = box.getItemMessageWithItemID(1);
  checkPackageBoxText(item, box.getItemMessageWithItemID(1));
  if (item) check(packageBoxFuzzRows(*item).size() == (buttons ? 10u : 9u));
  checkPackageBoxText(box.getFateMessageWithItemID(1), box.getFateMessageWithItemID(1));
  checkPackageBoxText(box.getEquipMessageWithItemID(1), box.getEquipMessageWithItemID(1));
  for (std::int32_t quality = -1; quality <= 6; ++quality) {
    const std::string colour = PackageBox::qualityColorHex(quality);
    check(colour.empty() || packageBoxFuzzHex(colour));
  }
  return 0;
}
