/*
 * Takes the packed texts of a battle record apart and turns the record into JSON and back. Apart
 * from a team text's own "=" cuts, a text is split at its separator into fields held by a
 * FightEntry, whose accessors convert one field at a time and give a default past the end. The
 * readers therefore check a field count only where they answer nothing or where a field is
 * optional. Nothing is kept between calls except one shared empty string.
 */
#include "battle/FightRecord.h"

#include <cmath>
#include <initializer_list>

#include "platform/foundation/GeometryText.h"
#include "platform/foundation/Strings.h"

namespace {

// A float read from the leading number of `text`; 0 for no number and for a
// value a float cannot hold, so that no infinity reaches a scale or a delay.
float recordFloatOfText(std::string_view text) {
  const float value = platform::floatValue(platform::Value(boost::json::string(text)));
  return std::isfinite(value) ? value : 0.0f;
}

bool recordBoolOfText(std::string_view text) {
  return platform::boolValue(platform::Value(boost::json::string(text)));
}

const std::string& emptyRecordField() {
  // Static because FightEntry::text returns a reference, which would dangle if it named a local
  // string.
  static const std::string empty;
  return empty;
}

}  // namespace

bool isKnownFightActionCode(int code) noexcept {
  // The codes have gaps (6 to 10 and 13 to 20 are unused, for example), so they are listed instead
  // of tested as a range. A code added to the enum must be added here too, or it reads as unknown.
  switch (code) {
    case kFightActionChangeHP:
    case kFightActionChangePower:
    case kFightActionDie:
    case kFightActionReadySkill:
    case kFightActionRemoveSkill:
    case kFightActionMove:
    case kFightActionBack:
    case kFightActionAttack:
    case kFightActionSkill:
    case kFightActionAddStatus:
    case kFightActionUpdateStatus:
    case kFightActionRemoveStatus:
    case kFightActionEffectSingle:
    case kFightActionEffectAll:
    case kFightActionEffectAdd:
    case kFightActionEffectBok:
    case kFightActionEffectCob:
    case kFightActionEffectCot:
    case kFightActionEffectCpr:
    case kFightActionEffectMis:
    case kFightActionEffectPen:
    case kFightActionDelay:
    case kFightActionRoundEnd:
    case kFightActionEnd:
      return true;
    default:
      return false;
  }
}

const std::string& FightEntry::text(std::size_t i) const noexcept {
  // The reference points into this entry when the field exists, so it must not be kept longer than
  // the entry or past a change to its fields.
  return i < fields.size() ? fields[i] : emptyRecordField();
}

int FightEntry::intAt(std::size_t i) const noexcept { return platform::intValueOfText(text(i)); }

float FightEntry::floatAt(std::size_t i) const noexcept {
  try {
    return recordFloatOfText(text(i));
  } catch (...) {  // only an allocation failure can get here
    return 0.0f;
  }
}

bool FightEntry::boolAt(std::size_t i) const noexcept {
  try {
    // The conversion copies the text into a JSON string, which can throw. An exception leaving a
    // noexcept function would end the process, so it becomes false here.
    return recordBoolOfText(text(i));
  } catch (...) {
    return false;
  }
}

std::optional<FightTeamText> FightRecord::readTeamText(std::string_view text) {
  const std::size_t first = text.find('=');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = text.find('=', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::string_view header = text.substr(0, first);
  // With "1:7=A|B=[]" the separators are at 3 and 7, so this takes 3 characters from position 4,
  // "A|B", and the buffs are "[]".
  const std::string_view members = text.substr(first + 1, second - first - 1);
  const std::string_view buffs = text.substr(second + 1);

  FightTeamText team;
  // The header borrows FightEntry for its defaults: a header of three fields still gives a team,
  // with both icon numbers 0 and no player ids.
  const FightEntry fields{platform::split(header, ':')};
  team.classIndex = fields.intAt(0);
  team.playerId = fields.intAt(1);
  team.level = fields.intAt(2);
  team.icon_type = fields.intAt(3);
  team.icon = fields.intAt(4);
  for (const std::string& id : platform::split(fields.text(5), '|')) {
    // "12||15" gives 12 and 15; without the test the empty piece would add a player id of 0.
    if (!id.empty()) team.playerIds.push_back(platform::intValueOfText(id));
  }
  if (!members.empty()) team.members = platform::split(members, '|');
  // Buffs that do not parse, or are not an array, leave the list empty; the team is still
  // returned.
  if (auto parsed = platform::parseJson(buffs); parsed && parsed->is_array()) {
    team.buffs = std::move(parsed->as_array());
  }
  return team;
}

std::optional<FightMemberText> FightRecord::readMemberText(std::string_view text) {
  const FightEntry fields{platform::split(text, ':')};
  const std::size_t count = fields.fields.size();
  if (count < 16) return std::nullopt;
  FightMemberText member;
  member.index = fields.intAt(0);
  member.animation = fields.text(1);
  member.totalHP = fields.intAt(2);
  member.id_atk = fields.intAt(3);
  member.id_skl = fields.intAt(4);
  member.name = fields.text(5);
  member.currentPower = fields.intAt(6);
  member.totalPower = fields.intAt(7);
  member.targetId = fields.intAt(8);
  member.type = fields.intAt(9);
  member.offset = fields.intAt(10);
  member.body = fields.floatAt(11);
  member.show_skl_id = fields.intAt(12);
  member.quality = fields.intAt(13);
  member.isShake = fields.boolAt(14);
  member.suit_id = fields.intAt(15);
  // These two fields are read as a pair: in a text of 17 fields the lone field 16 is ignored and
  // both stay 0.
  if (count >= 18) {
    member.eff_atk = fields.intAt(16);
    member.eff_skl = fields.intAt(17);
  }
  // The full HP is set first and replaced only by a usable field 18. With a total of 500, "320"
  // starts the member at 320, while "0" or a missing field leaves 500.
  member.currentHP = member.totalHP;
  if (count >= 19 && fields.intAt(18) >= 1) member.currentHP = fields.intAt(18);
  if (count >= 20 && !fields.text(19).empty()) {
    // The field holds bare coordinates, so the braces of the point notation are added: "3,-5" is
    // read as "{3,-5}".
    member.barOffset = platform::pointFromString("{" + fields.text(19) + "}");
  }
  return member;
}

std::optional<FightPosition> FightRecord::readPosition(std::string_view text) {
  const FightEntry parts{platform::split(text, '.')};
  // Parts after the second are ignored, so "1.4.9" reads as (1, 4).
  if (parts.fields.size() < 2) return std::nullopt;
  return FightPosition{parts.intAt(0), parts.intAt(1)};
}

// The code is not checked here. An entry with an empty first field has code 0, which
// isKnownFightActionCode refuses.
FightEntry FightRecord::readEntry(std::string_view text) { return FightEntry{platform::split(text, ':')}; }

std::vector<std::string> FightRecord::readEntries(std::string_view list) {
  // The pieces stay text; readEntry takes each one apart.
  if (list.empty()) return {};
  return platform::split(list, '|');
}

std::string FightRecord::textOf(const platform::Dict& record, std::string_view key) {
  const platform::Value& value = platform::get(record, key);
  return value.is_object() || value.is_array() || value.is_null() ? std::string()
                                                                  : platform::stringValue(value);
}

std::string FightRecord::toJson(const platform::Dict& record) {
  platform::Dict out;
  // A JSON object keeps the order of insertion, so the order of this list is the order in the
  // output. Keys the record lacks are skipped and not written as defaults.
  for (std::string_view key : {kFightRecordBackground, kFightRecordFightId, kFightRecordParticle,
                               kFightRecordTopType, kFightRecordTargetTeam, kFightRecordUserTeam,
                               kFightRecordActions}) {
    const auto found = record.find(key);
    if (found == record.end()) continue;
    if (key == kFightRecordBackground || key == kFightRecordParticle) {
      out[key] = found->value();
    } else if (key == kFightRecordFightId || key == kFightRecordTopType) {
      out[key] = platform::intValue(found->value());
    } else {
      // The key is known to exist here, so an empty text comes from a held empty text, null, array
      // or object.
      out[key] = textOf(record, key);
    }
  }
  return platform::toJson(out);
}

std::optional<platform::Dict> FightRecord::fromJson(std::string_view text) {
  auto parsed = platform::parseJson(text);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  // Only the outer shape has been checked: keys may be missing or hold other types, which textOf
  // turns into text or "".
  return std::move(parsed->as_object());
}
