// The battle driver's record writer: the record keys, the action entries and
// the log operation of each action code, and the hand-over of the finished
// record to the battle manager.

#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>

#include "battle/FightAction.h"
#include "battle/FightManager.h"
#include "battle/FightMember.h"
#include "battle/FightRecord.h"
#include "battle/FightStatus.h"
#include "battle/FightTeam.h"
#include "data/GameDB.h"
#include "platform/foundation/Strings.h"

namespace {

// Bytes of action text reserved with the first entry: a battle of a few
// rounds between full sides writes some 20 KB.
constexpr std::size_t kActionTextStart = 32 * 1024;

// One entry of whole numbers and positions, put together on the stack: a code
// and up to ten further numbers (a position counts two) always fit.
class RecordEntryText {
 public:
  // The code goes in without a leading ":"; each later field or position puts its own separator
  // first, so an entry never ends in a stray one.
  explicit RecordEntryText(int code) { put(code); }

  // Returns the entry itself so that calls chain: code 41, then position 0.4, field 7 and field 20
  // give "41:0.4:7:20".
  RecordEntryText& field(std::int64_t value) {
    putChar(':');
    put(value);
    return *this;
  }
  // A member's record position "<class index>.<index>".
  RecordEntryText& position(const FightMember* member) {
    putChar(':');
    // A member without a side is written with class index 0 rather than reading through a null
    // team.
    const FightTeam* team = member->selfTeam();
    put(team ? team->classIndex() : 0);
    putChar('.');
    put(member->index());
    return *this;
  }
  // The view points into this object's buffer. The log operations pass it from a temporary, which
  // lives until the end of the full statement, so logEntry has copied the text by then. Don't keep
  // the view any longer.
  std::string_view view() const { return {text_, size_}; }

 private:
  void putChar(char c) {
    if (size_ < sizeof text_) text_[size_++] = c;
  }
  // to_chars writes no terminator and returns the position after the last digit, from which the
  // new size follows. The longest 64-bit number takes 20 characters, so a code and ten more
  // numbers with separators need at most 20 + 10 * 21 = 230 of the 256 bytes.
  void put(std::int64_t value) {
    size_ = static_cast<std::size_t>(std::to_chars(text_ + size_, text_ + sizeof text_, value).ptr - text_);
  }

  // Left uninitialised: only the first size_ bytes hold text.
  char text_[256];
  std::size_t size_ = 0;
};

}  // namespace

FightAction::FightAction() = default;

// Defined here because the header only forward-declares the types it owns through Ref and
// unique_ptr; destroying the state row map needs the complete FightStateRow.
FightAction::~FightAction() = default;

// Takes a snapshot of both sides, so they must be loaded before the call. The action entries are
// not touched.
void FightAction::logTeamInfo(const platform::Value& background) {
  platform::Dict keys;
  keys[kFightRecordBackground] = background;
  keys[kFightRecordFightId] = fightId_;
  if (fightId_ >= 1) {
    const platform::Value row = GameDB::shared()->getFightInfo(fightId_);
    const platform::Value& particle = platform::get(row, "par");
    // The key is left out when the particle is missing or empty, so a reader of the record must
    // treat it as optional. The value is stored as the row holds it, not as text.
    if (!particle.is_null() && !platform::stringValue(particle).empty()) keys[kFightRecordParticle] = particle;
  }
  // A missing side still gets its keys, with 0 or empty text.
  keys[kFightRecordTopType] = targetTeam_ ? targetTeam_->getTeamTopType() : 0;
  keys[kFightRecordTargetTeam] = targetTeam_ ? targetTeam_->getTeamInfoSting() : std::string();
  keys[kFightRecordUserTeam] = userTeam_ ? userTeam_->getTeamInfoSting() : std::string();
  // Replaces the whole set at once, so an optional key of an earlier call can't linger.
  allTeamInfo_ = std::move(keys);
}

void FightAction::logEntry(std::string_view head) {
  // The count decides, not the text: even an empty first entry is followed by a separator when the
  // next one comes.
  if (actionCount_ == 0) {
    // Room for the entries of a usual battle at once.
    actionText_.reserve(kActionTextStart);
  } else {
    actionText_.push_back('|');
  }
  actionText_.append(head);
  ++actionCount_;
}

// The last field goes straight into the record text, so its length is not bound by the entry
// buffer. An empty field still leaves its ":", which keeps the number of fields constant.
void FightAction::logEntry(std::string_view head, std::string_view lastField) {
  logEntry(head);
  actionText_.push_back(':');
  actionText_.append(lastField);
}

// The entry is not checked or escaped: a "|" inside it would read back as two entries.
void FightAction::logAction(std::string_view entry) { logEntry(entry); }

std::vector<std::string> FightAction::allActionInfo() const {
  // Without entries the list is empty, and the empty text is not split at all.
  if (actionCount_ == 0) return {};
  return platform::split(actionText_, '|');
}

// The HP after the change is read from the member here, so the change must be applied before this
// call. A member at 1.2 falling from 1000 to 880 with only isCpr set gives the fields
// "1.2:-120:880:0:1:0".
void FightAction::logActionChangeHP(FightMember* member, int hp, bool isBok, bool isCpr, bool isPen) {
  if (!member) return;
  logEntry(RecordEntryText(kFightActionChangeHP)
               .position(member)
               .field(hp)
               .field(member->currentHP())
               .field(isBok ? 1 : 0)
               .field(isCpr ? 1 : 0)
               .field(isPen ? 1 : 0)
               .view());
}

// Writes the power it is given and does not read the member's own value.
void FightAction::logActionChangePower(FightMember* member, int power) {
  if (!member) return;
  logEntry(RecordEntryText(kFightActionChangePower).position(member).field(power).view());
}

void FightAction::logActionDie(FightMember* member) {
  if (member) logEntry(RecordEntryText(kFightActionDie).position(member).view());
}

void FightAction::logActionReadySkill(FightMember* member) {
  if (member) logEntry(RecordEntryText(kFightActionReadySkill).position(member).view());
}

void FightAction::logActionRemoveSkill(FightMember* member) {
  if (member) logEntry(RecordEntryText(kFightActionRemoveSkill).position(member).view());
}

// The walking member comes first and its target second; if either is null, nothing is logged.
void FightAction::logActionMove(FightMember* member, FightMember* target) {
  if (!member || !target) return;
  logEntry(RecordEntryText(kFightActionMove).position(member).position(target).view());
}

void FightAction::logActionBack(FightMember* member) {
  if (member) logEntry(RecordEntryText(kFightActionBack).position(member).view());
}

void FightAction::logActionAttack(FightMember* member) {
  if (member) logEntry(RecordEntryText(kFightActionAttack).position(member).view());
}

void FightAction::logActionSkill(FightMember* member) {
  if (member) logEntry(RecordEntryText(kFightActionSkill).position(member).view());
}

void FightAction::logActionAddStatus(FightMember* member, FightStatus* status) {
  if (!member || !status) return;
  RecordEntryText head(kFightActionAddStatus);
  head.position(member).field(status->statusId()).field(status->statusIndex());
  // The effect name is text, which the number-only entry can't hold, so it is passed as the last
  // field.
  logEntry(head.view(), status->effect());
}

void FightAction::logActionUpdateStatus(FightMember* member, FightStatus* status) {
  if (!member || !status) return;
  logEntry(RecordEntryText(kFightActionUpdateStatus)
               .position(member)
               .field(status->statusId())
               .field(status->statusIndex())
               .view());
}

void FightAction::logActionRemoveStatus(FightMember* member, FightStatus* status) {
  if (!member || !status) return;
  logEntry(RecordEntryText(kFightActionRemoveStatus)
               .position(member)
               .field(status->statusId())
               .field(status->statusIndex())
               .view());
}

void FightAction::logActionEffectSingle(FightMember* member, int effect, int offset) {
  if (!member) return;
  logEntry(RecordEntryText(kFightActionEffectSingle).position(member).field(effect).field(offset).view());
}

void FightAction::logActionEffectAll(FightTeam* team, int effect, int offset) {
  if (!team) return;
  // A side has no cell, so its class index stands alone as a plain number without the ".<index>"
  // of a position.
  logEntry(RecordEntryText(kFightActionEffectAll).field(team->classIndex()).field(effect).field(offset).view());
}

void FightAction::logActionEffectAdd(FightMember* member) {
  if (member) logEntry(RecordEntryText(kFightActionEffectAdd).position(member).view());
}

void FightAction::logActionEffectBok(FightMember* member) {
  if (member) logEntry(RecordEntryText(kFightActionEffectBok).position(member).view());
}

void FightAction::logActionEffectCob(FightMember* member) {
  if (member) logEntry(RecordEntryText(kFightActionEffectCob).position(member).view());
}

void FightAction::logActionEffectCot(FightMember* member) {
  if (member) logEntry(RecordEntryText(kFightActionEffectCot).position(member).view());
}

void FightAction::logActionEffectCpr(FightMember* member) {
  if (member) logEntry(RecordEntryText(kFightActionEffectCpr).position(member).view());
}

void FightAction::logActionEffectMis(FightMember* member) {
  if (member) logEntry(RecordEntryText(kFightActionEffectMis).position(member).view());
}

void FightAction::logActionEffectPen(FightMember* member) {
  if (member) logEntry(RecordEntryText(kFightActionEffectPen).position(member).view());
}

void FightAction::logActionDelay(float seconds) {
  // printf's "%.1f" of the float as a double, as the record has always held
  // it; any float fits in the buffer (at most 39 digits before the point).
  char digits[64];
  // to_chars ignores the locale, so the decimal sign is always a point. Rounding works on the
  // float's exact value: 1.5 gives "1.5", while 0.25 lies exactly between two results and gives
  // "0.2".
  const auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), static_cast<double>(seconds),
                                          std::chars_format::fixed, 1);
  logEntry(RecordEntryText(kFightActionDelay).view(),
           std::string_view(digits, error == std::errc() ? static_cast<std::size_t>(end - digits) : 0));
}

void FightAction::logActionEnd(FightTeam* team) {
  if (!team) return;
  // The closing 1 is fixed and does not depend on the winner.
  logEntry(RecordEntryText(kFightActionEnd).field(team->classIndex()).field(1).view());
}

platform::Dict FightAction::fightRecord() const {
  // The entries are added to a copy, so allTeamInfo_ keeps only the team keys and the record can
  // be taken at any point of the battle.
  platform::Dict record = allTeamInfo_;
  record[kFightRecordActions] = actionText_;
  return record;
}

void FightAction::resultAllFightLog(bool isUserWin) {
  // The manager may end this battle while it takes the record over.
  Ref<FightAction> keep(this);
  FightManager* manager = FightManager::shared();
  // The result must be handed over before playback is started, as playFightResult is given no
  // record of its own.
  manager->seleFightResult(fightRecord(), isUserWin);
  manager->playFightResult();
}
