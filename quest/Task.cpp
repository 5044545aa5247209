// The record side of a quest: the static row and the player's record of it,
// the unlock rule, the step script and the dialogue text tags.

#include "quest/Task.h"

#include <array>
#include <charconv>
#include <utility>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "data/playerRecord.h"
#include "platform/foundation/GeometryText.h"
#include "platform/foundation/Strings.h"
#include "quest/TaskManager.h"
#include "world/MapManager.h"

namespace {

using platform::Dict;
using platform::List;
using platform::Value;

// The script's "step" array; an empty list when there is none.
const List& taskScriptSteps(const Value& script) { return platform::listValue(platform::get(script, "step")); }

// A quest id written as the completed set's keys are: plain decimal digits,
// no sign, no leading zero. Nothing for any other text.
std::optional<std::int64_t> taskKeyFromText(std::string_view text) {
  // Twelve digits at most, so the number fits 64 bits with room to spare.
  if (text.empty() || text.size() > 12) return std::nullopt;
  // "0" itself passes, while "07" is refused: it would otherwise name the same quest as "7".
  if (text.size() > 1 && text.front() == '0') return std::nullopt;
  std::int64_t id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  // The parse must use up the whole text, so "12a" is refused instead of being read as 12.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return id;
}

bool textEqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && platform::toLowerAscii(a) == platform::toLowerAscii(b);
}

// What one tag (the text between "{" and "}") becomes.
std::string taskTagReplacement(std::string_view tag, std::string_view name, std::int32_t sex) {
  if (textEqualsIgnoringCase(tag, ":name")) return std::string(name);
  if (textEqualsIgnoringCase(tag, ":sex")) return std::to_string(sex);
  constexpr std::string_view kChoicePrefix = ":sex?";
  if (tag.size() >= kChoicePrefix.size() && textEqualsIgnoringCase(tag.substr(0, kChoicePrefix.size()), kChoicePrefix)) {
    // For ":sex?he:she" the choices are "he:she", the first "he" and the second "she". Text after
    // a further "?" or a second ":" is cut off, so ":sex?A:B:C" offers A and B.
    std::string_view choices = tag.substr(kChoicePrefix.size());
    choices = choices.substr(0, choices.find('?'));
    const std::size_t colon = choices.find(':');
    const std::string_view first = choices.substr(0, colon);
    // A missing second choice is empty text.
    std::string_view second;
    if (colon != std::string_view::npos) {
      second = choices.substr(colon + 1);
      second = second.substr(0, second.find(':'));
    }
    if (sex == 1) return std::string(first);
    if (sex == 2) return std::string(second);
    return {};
  }
  return {};
}

}  // namespace

// ---- Making

Ref<Task> Task::TaskWithData(const Value& record) {
  Ref<Task> task = make<Task>();
  task->setData(record);
  return task;
}

Task::Task() = default;

Task::~Task() { cancelPerforms(); }

std::string Task::actionString(std::int32_t action) {
  // Indexed by action code, so the order must follow the kAction constants from 0 to 13. The codes
  // 100 and 101 lie outside the table.
  static constexpr std::array<const char*, 14> kTaskActionNames = {
      "Task_Action_none",     "Task_Action_talk",        "Task_Action_move",      "Task_Action_moveToNPC",
      "Task_Action_addNpc",   "Task_Action_moveNpc",     "Task_Action_removeNpc", "Task_Action_effects",
      "Task_Action_unlock",   "Task_Action_stage",       "Task_Action_fight",     "Task_Action_fightAction",
      "Task_Action_openMap",  "Task_Action_openExternalMap"};
  if (action >= 0 && action < static_cast<std::int32_t>(kTaskActionNames.size())) return kTaskActionNames[action];
  if (action == kActionWaitStart) return "Task_Action_waitStart";
  return {};
}

// ---- Record and script

const Value& Task::parsedSteps() const {
  if (!stepsParsed_) {
    // Set before the parse, so a missing or malformed script is remembered as null and not parsed
    // again on each call.
    stepsParsed_ = true;
    parsedSteps_ = Value();
    const Value& text = platform::get(taskInfo_, "step");
    if (text.is_string()) {
      std::optional<Value> script = platform::parseJson(text.get_string());
      // JSON that parses to something other than an object counts as no script.
      if (script && script->is_object()) parsedSteps_ = std::move(*script);
    }
  }
  return parsedSteps_;
}

void Task::setTaskInfo(const Value& value) {
  taskInfo_ = value;
  // The next parsedSteps() call parses again and overwrites the cached value. References taken
  // from the old script must not be kept across a change of row.
  stepsParsed_ = false;
}

void Task::setData(const Value& record) {
  userTaskId_ = platform::intValue(platform::get(record, "id"));
  taskId_ = platform::intValue(platform::get(record, "tid"));
  step_ = platform::intValue(platform::get(record, "step"));
  isRun_ = platform::boolValue(platform::get(record, "isRun"));
  status_ = platform::intValue(platform::get(record, "status"));
  // Needs taskId_ set above, and must come before the reads below: type, icon and the step count
  // are taken from the new row. The current step is not loaded here; that is left to loadStepData.
  setTaskInfo(GameConfigure::shared().getTaskInfoById(taskId_));
  type_ = platform::intValue(platform::get(taskInfo_, "type"));
  icon_ = platform::intValue(platform::get(taskInfo_, "icon"));
  // This is the script's own "count", not the length of its "step" list; getNextAction uses it as
  // its limit.
  stepCount_ = platform::intValue(platform::get(parsedSteps(), "count"));
}

Value Task::getStepDataByIndex(std::int32_t index) const {
  const List& steps = taskScriptSteps(parsedSteps());
  // Clamped before the cast, since a negative index would turn into a huge unsigned one.
  const std::size_t at = index < 0 ? 0 : static_cast<std::size_t>(index);
  if (at >= steps.size()) return Value();
  return steps[at];
}

void Task::loadStepData() {
  parentAction_ = 0;
  execute_ = 0;
  // Raised on each load, even when step_ is unchanged, so that two loads of the same step can be
  // told apart.
  ++stepGeneration_;
  const List& steps = taskScriptSteps(parsedSteps());
  const Value& current = step_ >= 0 ? platform::get(steps, static_cast<std::size_t>(step_)) : platform::nullValue();
  // An empty dictionary stands in for a missing step, so checkRuningData() is true after any load
  // and the reads below give 0.
  runingStepData_ = current.is_object() ? current : Value(Dict());
  currentAction_ = platform::intValue(platform::get(runingStepData_, "action"));
  execute_ = platform::intValue(platform::get(runingStepData_, "auto"));
  // The first step has none before it, and its parentAction_ stays at the 0 set above.
  if (step_ > 0) {
    parentAction_ = platform::intValue(platform::get(platform::get(steps, static_cast<std::size_t>(step_ - 1)), "action"));
  }
}

std::int32_t Task::getNextAction() const {
  // Widened to 64 bits so that adding 1 cannot overflow. With a count of 3, step 1 looks up entry
  // 2, while step 2 gives 3 and returns 0.
  const std::int64_t next = std::int64_t{step_} + 1;
  if (next >= stepCount_ || next < 0) return 0;
  return platform::intValue(platform::get(getStepDataByIndex(static_cast<std::int32_t>(next)), "action"));
}

std::int32_t Task::getStageId() const {
  if (currentAction_ != kActionStage) return 0;
  return platform::intValue(platform::get(platform::get(runingStepData_, "data"), "sid"));
}

Value Task::getLatelyMoveStepData() const {
  const List& steps = taskScriptSteps(parsedSteps());
  // Searches backwards from the entry before the current one: at step 4 it tries 3, 2, 1, 0. At
  // step 0 the loop does not run and the result is null. The signed index lets the countdown end
  // below zero.
  for (std::int64_t index = static_cast<std::int64_t>(step_) - 1; index >= 0; --index) {
    const Value& entry = platform::get(steps, static_cast<std::size_t>(index));
    const int action = platform::intValue(platform::get(entry, "action"));
    if (action == kActionMove || action == kActionMoveToNPC) return entry;
  }
  return Value();
}

std::int32_t Task::getStepIcon() const { return platform::intValue(platform::get(runingStepData_, "icon")); }

// Returned unconverted, so a caller can tell a missing icon from an icon of 0, which getStepIcon
// cannot.
Value Task::getPresentIcon() const { return platform::get(runingStepData_, "icon"); }

std::int32_t Task::getNextTaskId() const {
  if (type_ != kTypeBranch && type_ != kTypeHidden) return 0;
  return platform::intValue(platform::get(taskInfo_, "nextId"));
}

CGPoint Task::stepTile(const Value& stepData) {
  const Value& point = platform::get(stepData, "point");
  const CGPoint tile = point.is_string() ? platform::pointFromString(point.get_string()) : CGPoint{};
  // A missing point, or one that is not text, was set to zero above and so also means the start
  // point. Without a map manager the result is the zero tile.
  if (tile.x == 0 && tile.y == 0) {
    const MapManager* map = MapManager::existing();
    return map ? map->startPoint() : CGPoint{};
  }
  return tile;
}

// ---- Unlock rule

bool Task::isUnlock() const {
  const Value& rule = platform::get(taskInfo_, "unlock");
  if (!rule.is_string() || rule.get_string().empty()) return true;
  bool result = true;
  for (const std::string& clause : platform::split(std::string_view(rule.get_string()), '|')) {
    if (clause.empty()) continue;
    const std::size_t colon = clause.find(':');
    // A clause without its ":" is outside the format: it does not hold.
    if (colon == std::string::npos) {
      result = false;
      continue;
    }
    const std::string_view kind = std::string_view(clause).substr(0, colon);
    // For "level:5:10" the kind is "level" and the arguments are "5:10". Both are views into
    // clause and are valid only during this pass. A kind that matches no branch leaves the result
    // as it was.
    const std::string_view arguments = std::string_view(clause).substr(colon + 1);
    if (kind == "task") {
      result = checkTaskCondition(arguments);
    } else if (kind == "level") {
      result = checkLevelCondition(arguments);
    } else if (kind == "role") {
      result = checkRoleCondition(arguments);
    } else if (kind == "obj") {
      result = checkObjectCondition(arguments);
    } else if (kind == "equ") {
      result = checkEquipmentCondition(arguments);
    }
  }
  return result;
}

bool Task::checkTaskCondition(std::string_view arguments) const {
  // The running manager's words are read where they are; without one, the
  // store's copy.
  const TaskManager* manager = TaskManager::existing();
  // Declared outside the choice below because completed may refer to it for the whole loop. It is
  // filled only when no manager exists.
  std::vector<std::uint32_t> storeWords;
  if (!manager) storeWords = GameConfigure::shared().completedQuests();
  const std::vector<std::uint32_t>& completed = manager ? manager->completedQuests() : storeWords;
  for (const std::string& text : platform::split(arguments, ':')) {
    // All the listed quests must be complete: "task:12:15" needs both 12 and 15. Text that is not
    // a valid key fails the clause.
    const std::optional<std::int64_t> id = taskKeyFromText(text);
    if (!id || !playerrecord::isQuestComplete(completed, *id)) return false;
  }
  return true;
}

bool Task::checkLevelCondition(std::string_view arguments) const {
  const std::vector<std::string> numbers = platform::split(arguments, ':');
  // Fewer than two numbers is outside the format: the clause does not hold.
  if (numbers.size() < 2 || numbers[0].empty() || numbers[1].empty()) return false;
  const std::int32_t level = GameConfigure::shared().getPlayerLevel();
  // The lower bound is included and the upper one is not: "5:10" holds for levels 5 to 9. Numbers
  // after the second are ignored.
  return platform::intValueOfText(numbers[0]) <= level && level < platform::intValueOfText(numbers[1]);
}

bool Task::checkRoleCondition(std::string_view arguments) const {
  const GameConfigure& store = GameConfigure::shared();
  for (const std::string& text : platform::split(arguments, ':')) {
    // A null record means the player lacks that role; one missing role fails the clause.
    if (store.getPlayerRoleFromListById(platform::intValueOfText(text)).is_null()) return false;
  }
  return true;
}

bool Task::checkObjectCondition(std::string_view arguments) const {
  const GameConfigure& store = GameConfigure::shared();
  const std::vector<std::string> values = platform::split(arguments, ':');
  // Arguments go in pairs of item id and least count: "101:3:102:1" asks for three of item 101 and
  // one of item 102. Writing the bound as i + 1 skips a last id without a count and avoids
  // unsigned wrap-around on an empty list.
  for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
    if (store.getPlayerItemCountByIid(platform::intValueOfText(values[i])) < platform::intValueOfText(values[i + 1])) {
      return false;
    }
  }
  return true;
}

bool Task::checkEquipmentCondition(std::string_view arguments) const {
  const GameConfigure& store = GameConfigure::shared();
  for (const std::string& text : platform::split(arguments, ':')) {
    // As with roles, each base id listed must be found among the player's equipment.
    if (store.getPlayerEquipInfoWithBaseId(platform::intValueOfText(text)).is_null()) return false;
  }
  return true;
}

// ---- Dialogue text tags

std::string Task::replaceTextTags(std::string_view message, std::string_view name, std::int32_t sex) {
  // The line is cut at every "}"; a piece that then holds exactly one "{"
  // is text and a tag, anything else stays as it is. So a tag left open at
  // the end is still filled in, and a piece with two "{" is kept whole.
  std::string out;
  out.reserve(message.size());
  std::size_t at = 0;
  for (;;) {
    // With the name Ann, "Hi {:name}!" gives the piece "Hi {:name", which becomes "Hi Ann", and
    // then the piece "!", which has no closing brace after it and ends the loop.
    const std::size_t close = message.find('}', at);
    const std::string_view piece = message.substr(at, close == std::string_view::npos ? close : close - at);
    const std::size_t open = piece.find('{');
    if (open != std::string_view::npos && piece.find('{', open + 1) == std::string_view::npos) {
      out.append(piece.substr(0, open));
      out += taskTagReplacement(piece.substr(open + 1), name, sex);
    } else {
      // The piece stops short of its "}", so the closing brace is not copied: "a}b" comes out as
      // "ab".
      out.append(piece);
    }
    if (close == std::string_view::npos) return out;
    // When "}" is the last character, this equals the length of the message; the next pass takes
    // an empty piece and returns.
    at = close + 1;
  }
}

std::string Task::replaceTextTags(std::string_view message) {
  const GameConfigure& store = GameConfigure::shared();
  const Ref<GameDB> db = GameDB::shared();
  // Without a database the sex is 0, which matches neither choice, so a {:sex?A:B} tag becomes
  // empty text.
  const std::int32_t sex = db ? platform::intValue(platform::get(db->getRoleInfo(store.getPlayerRole()), "sex")) : 0;
  return replaceTextTags(message, store.getPlayerName(), sex);
}
