/*
 * Keeps the state that the phalanx panels share and works out, from plain data, what they show.
 * The shared part is one lock flag and four weak references, reached through the get and set
 * functions. The rest holds no state: it reads slots "s1" onward from a level row or a record,
 * gives the usable slots an icon and a display place, and turns a bonus text into tooltip lines.
 */
#include "heroes/phalanxState.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "engine/core/VxNode.h"
#include "heroes/PhalanxDetail.h"
#include "platform/foundation/WeakRef.h"
#include "ui/localizedFormat.h"

namespace {

// The references are weak so that these slots, which live as long as the program, do not keep a
// closed panel or its nodes alive.
struct PhalanxSharedSlots {
  bool touchLock = false;
  platform::WeakRef<PhalanxDetail> detail;
  platform::WeakRef<VxNode> introMember;
  platform::WeakRef<VxNode> introSlot;
  platform::WeakRef<VxNode> introClose;
};

PhalanxSharedSlots& phalanxSharedSlots() {
  static PhalanxSharedSlots slots;
  return slots;
}

enum class PhalanxTipValue { Integer, Percent };

struct PhalanxTipRow {
  std::string_view key;
  std::string_view nameKey;
  PhalanxTipValue value;
};

// Keys are matched whole, so "MP" does not catch "MPS". The order here does not affect the
// tooltip, whose lines follow the bonus text.
constexpr PhalanxTipRow kPhalanxTipRows[] = {
    {"STR", "phalanx_str", PhalanxTipValue::Integer},
    {"DEX", "phalanx_dex", PhalanxTipValue::Integer},
    {"VIT", "phalanx_vit", PhalanxTipValue::Integer},
    {"INT", "phalanx_int", PhalanxTipValue::Integer},
    {"HP", "phalanx_hp", PhalanxTipValue::Integer},
    {"ATK", "phalanx_atk", PhalanxTipValue::Integer},
    {"STK", "phalanx_stk", PhalanxTipValue::Integer},
    {"DEF", "phalanx_def", PhalanxTipValue::Integer},
    {"SPD", "phalanx_spd", PhalanxTipValue::Integer},
    {"SPD_P", "phalanx_spd_p", PhalanxTipValue::Percent},
    {"MP", "phalanx_mp", PhalanxTipValue::Integer},
    {"MPS", "phalanx_mps", PhalanxTipValue::Integer},
    {"MPR", "phalanx_mpr", PhalanxTipValue::Integer},
    {"HIT", "phalanx_hit", PhalanxTipValue::Percent},
    {"MIS", "phalanx_mis", PhalanxTipValue::Percent},
    {"BOK", "phalanx_bok", PhalanxTipValue::Percent},
    {"COT", "phalanx_cot", PhalanxTipValue::Percent},
    {"COB", "phalanx_cob", PhalanxTipValue::Percent},
    {"CRI", "phalanx_cri", PhalanxTipValue::Percent},
    {"CPR", "phalanx_cpr", PhalanxTipValue::Percent},
    {"PEN", "phalanx_pen", PhalanxTipValue::Percent},
    {"TUF", "phalanx_tuf", PhalanxTipValue::Percent},
    {"add_hurt_hp_p", "phalanx_add_hurt_hp_p", PhalanxTipValue::Percent},
};

// The leading decimal number of a text ("1.5abc" -> 1.5), 0 when none.
double phalanxDecimalOf(std::string_view text) {
  // strtod needs a terminating zero, which a string_view does not promise.
  const std::string copy(text);
  const double value = std::strtod(copy.c_str(), nullptr);
  return value == value ? value : 0.0;  // NaN reads as 0
}

}  // namespace

namespace phalanx {

bool touchLock() { return phalanxSharedSlots().touchLock; }
void setTouchLock(bool locked) { phalanxSharedSlots().touchLock = locked; }
// Null once the panel is gone. The strong reference from lock() ends with this statement, so a
// caller that needs the panel for longer must hold its own. The three node getters below work the
// same way.
PhalanxDetail* currentDetail() { return phalanxSharedSlots().detail.lock().get(); }
void setCurrentDetail(PhalanxDetail* detail) { phalanxSharedSlots().detail = detail; }
VxNode* introMember() { return phalanxSharedSlots().introMember.lock().get(); }
void setIntroMember(VxNode* node) { phalanxSharedSlots().introMember = node; }
VxNode* introSlot() { return phalanxSharedSlots().introSlot.lock().get(); }
void setIntroSlot(VxNode* node) { phalanxSharedSlots().introSlot = node; }
VxNode* introClose() { return phalanxSharedSlots().introClose.lock().get(); }
void setIntroClose(VxNode* node) { phalanxSharedSlots().introClose = node; }

std::string slotKey(int slot) { return "s" + std::to_string(slot); }

std::string slotText(const platform::Value& levelRow, int slot) {
  const platform::Value& text = platform::get(levelRow, slotKey(slot));
  return text.is_string() ? std::string(text.get_string()) : std::string();
}

// The shift is 0 when slots 1 and 3 both have no text, otherwise 3, which puts slot 1 at display
// place 4.
int displayShift(const platform::Value& levelRow) {
  return slotText(levelRow, 1).empty() && slotText(levelRow, 3).empty() ? 0 : 3;
}

std::int32_t roleInSlot(const platform::Value& record, int slot) {
  if (!record.is_object() || slot < 1 || slot > kSlotCount) return 0;
  return platform::intValue(platform::get(record, slotKey(slot)));
}

int slotOfRole(const platform::Value& record, std::int32_t roleId) {
  // 0 also stands for "no role" in roleInSlot, so searching for it would match an empty slot.
  if (roleId == 0) return 0;
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    if (roleInSlot(record, slot) == roleId) return slot;
  }
  return 0;
}

// Icon 0 is kept for `eyeSlot`; the other slots take icons from 1 up in slot order. With text in
// slots 2, 4 and 5, no shift and `eyeSlot` 4, the places are {1, 2, 2}, {0, 4, 4} and {2, 5, 5}.
std::vector<SlotPlace> placeSlots(const platform::Value& levelRow, int eyeSlot) {
  std::vector<SlotPlace> places;
  const int shift = displayShift(levelRow);
  int nextIcon = 1;
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    const int displayIndex = slot + shift;
    // A slot without text, or one shifted past the last display place, gets no place and uses up
    // no icon.
    if (slotText(levelRow, slot).empty() || displayIndex < 1 || displayIndex > kSlotCount) continue;
    if (slot == eyeSlot) {
      places.push_back({0, slot, displayIndex});
    } else if (nextIcon < kIconCount) {
      places.push_back({nextIcon++, slot, displayIndex});
    }
  }
  return places;
}

// Items are "key:value" parted by '|', and empty items are skipped. "HP:120|HIT:2.5" gives the HP
// name with "+ 120" and the HIT name with "+ 2.5%". An unknown key still gives a line, with an
// empty name and an integer value.
std::vector<std::string> tipLines(std::string_view bonusText) {
  std::vector<std::string> lines;
  int speedRows = 0;
  while (true) {
    const std::size_t bar = bonusText.find('|');
    const std::string_view item = bonusText.substr(0, bar);
    if (!item.empty()) {
      const std::size_t colon = item.find(':');
      const std::string_view key = item.substr(0, colon);
      std::string_view value;
      if (colon != std::string_view::npos) {
        value = item.substr(colon + 1);
        // Anything after a second colon is dropped.
        value = value.substr(0, value.find(':'));
      }
      std::string_view nameKey;
      PhalanxTipValue kind = PhalanxTipValue::Integer;
      for (const PhalanxTipRow& row : kPhalanxTipRows) {
        if (row.key == key) {
          nameKey = row.nameKey;
          kind = row.value;
          break;
        }
      }
      // Just the second "SPD_P" item takes the other name; the counter moves for that key alone.
      if (key == "SPD_P" && ++speedRows == 2) nameKey = "phalanx_spd_per";
      const std::string name = nameKey.empty() ? std::string() : gameui::localizedText(nameKey);
      if (kind == PhalanxTipValue::Percent) {
        lines.push_back(gameui::formatText("%@ + %.1f%%", {name, phalanxDecimalOf(value)}));
      } else {
        lines.push_back(gameui::formatText(
            "%@ + %d", {name, static_cast<long long>(platform::intValueOfText(value))}));
      }
    }
    // Must come before the step past the bar: npos + 1 wraps to 0, and the loop would read the
    // same item for ever.
    if (bar == std::string_view::npos) break;
    bonusText.remove_prefix(bar + 1);
  }
  return lines;
}

}  // namespace phalanx
