#pragma once
// The battle record: the dictionary a computed battle is written into and the
// playback shows it from. In memory it is a platform::Dict with the keys
//   "a" background id (text or number, as the battle's data gave it),
//   "b" fight-table id (number), "p" particle name (only when there is one),
//   "c" highest member type of the target team (number),
//   "1" the target team's text, "2" the user's team text,
//   "f" the action entries joined by "|".
// A team text is "header=members=buffs": six header fields joined by ":", the
// member texts joined by "|", and the team buffs as JSON. A member text has
// twenty fields joined by ":"; a position text is "<class index>.<index>"; an
// action entry is fields joined by ":" with the action code first.
//
// The readers below take these texts apart as the playback and the replays
// need them. They never fail on a short text: a missing field reads as empty
// text (0 for a number, false for a flag); they answer nothing only where a
// text lacks what the playback cannot do without.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Value.h"

// The record's keys.
inline constexpr std::string_view kFightRecordBackground = "a";
inline constexpr std::string_view kFightRecordFightId = "b";
inline constexpr std::string_view kFightRecordParticle = "p";
inline constexpr std::string_view kFightRecordTopType = "c";
inline constexpr std::string_view kFightRecordTargetTeam = "1";
inline constexpr std::string_view kFightRecordUserTeam = "2";
inline constexpr std::string_view kFightRecordActions = "f";

// The action codes an entry starts with.
enum FightActionCode : int {
  kFightActionChangeHP = 1,
  kFightActionChangePower = 2,
  kFightActionDie = 3,
  kFightActionReadySkill = 4,
  kFightActionRemoveSkill = 5,
  kFightActionMove = 11,
  kFightActionBack = 12,
  kFightActionAttack = 21,
  kFightActionSkill = 22,
  kFightActionAddStatus = 31,
  kFightActionUpdateStatus = 32,
  kFightActionRemoveStatus = 33,
  kFightActionEffectSingle = 41,
  kFightActionEffectAll = 42,
  kFightActionEffectAdd = 51,
  kFightActionEffectBok = 52,
  kFightActionEffectCob = 53,
  kFightActionEffectCot = 54,
  kFightActionEffectCpr = 55,
  kFightActionEffectMis = 56,
  kFightActionEffectPen = 57,
  kFightActionDelay = 70,
  kFightActionRoundEnd = 98,
  kFightActionEnd = 99,
};

// True for the codes above.
bool isKnownFightActionCode(int code) noexcept;

// A team text taken apart.
struct FightTeamText {
  // Header fields 0 to 4.
  int classIndex = 0;
  int playerId = 0;
  int level = 0;
  int icon_type = 0;
  int icon = 0;
  // Header field 5: the player ids of the team, in their order (empty pieces
  // left out).
  std::vector<int> playerIds;
  // The member texts, in the team's order (none when the part is empty).
  std::vector<std::string> members;
  // The team buffs: elements {"type": number, "d": object}; empty when the
  // part is not a JSON array.
  platform::List buffs;
};

// A member text taken apart (the fields of the member in the record).
struct FightMemberText {
  int index = 0;
  std::string animation;
  int totalHP = 0;
  int id_atk = 0;
  int id_skl = 0;
  std::string name;
  int currentPower = 0;
  int totalPower = 0;
  int targetId = 0;
  int type = 0;
  int offset = 0;
  float body = 0;
  int show_skl_id = 0;
  int quality = 0;
  bool isShake = false;
  int suit_id = 0;
  // Read only from a text of at least 18 fields; 0 otherwise.
  int eff_atk = 0;
  int eff_skl = 0;
  // The HP the member starts with: field 18 when the text has it and it is at
  // least 1, else the maximum HP.
  int currentHP = 0;
  // Field 19 ("x,y") read as the point "{x,y}"; none when the text has fewer
  // than 20 fields or the field is empty.
  std::optional<platform::Point> barOffset;
};

// A position text taken apart: the class index of the member's team and the
// member's index in it.
struct FightPosition {
  int classIndex = 0;
  int index = 0;
  friend bool operator==(const FightPosition&, const FightPosition&) = default;
};

// An action entry taken apart: fields[0] is the code, fields[1] the position
// (or the team class index, or the seconds of a pause), and so on.
struct FightEntry {
  std::vector<std::string> fields;

  int code() const noexcept { return intAt(0); }
  // Field i, or empty text when the entry stops before it.
  const std::string& text(std::size_t i) const noexcept;
  int intAt(std::size_t i) const noexcept;
  float floatAt(std::size_t i) const noexcept;
  // A flag: "1" (or any text read as true) is true, a missing field false.
  bool boolAt(std::size_t i) const noexcept;
};

class FightRecord {
 public:
  // "header=members=buffs" -> its parts; nothing when the text has fewer than
  // three parts. Anything after the second "=" belongs to the buffs.
  static std::optional<FightTeamText> readTeamText(std::string_view text);
  // A member text -> its fields; nothing when it has fewer than 16 fields.
  static std::optional<FightMemberText> readMemberText(std::string_view text);
  // "1.4" -> (1, 4); nothing when the text has fewer than two parts.
  static std::optional<FightPosition> readPosition(std::string_view text);
  // One action entry.
  static FightEntry readEntry(std::string_view text);
  // The action list of "f" -> its entries in order; none for empty text.
  static std::vector<std::string> readEntries(std::string_view list);

  // The record as one JSON object, as submissions carry it: "b" and "c" as
  // numbers, "1", "2" and "f" as text, "a" and "p" as they are held. Only the
  // record's keys are written, in the order a, b, p, c, 1, 2, f.
  static std::string toJson(const platform::Dict& record);
  // A JSON object text back into a record; nothing when the text is not one
  // JSON object.
  static std::optional<platform::Dict> fromJson(std::string_view text);

  // The text held under `key` ("1", "2", "f", ...): text as it is, a number in
  // decimal, anything else or a missing key "".
  static std::string textOf(const platform::Dict& record, std::string_view key);
};
