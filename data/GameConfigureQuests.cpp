// The quests in the player record: the entries the player has taken
// ("task"."tasks") and the completed ones ("task"."taskIds").

#include <algorithm>

#include "data/GameConfigure.h"
#include "data/playerRecord.h"
#include "net/GameConnection.h"
#include "net/gameRequestFormat.h"

using platform::Dict;
using platform::List;
using platform::Value;

// Edits the record in its slot instead of storing a changed copy as the list methods below do.
// `change` runs for every entry whose "id" equals `questId`, so duplicates are all changed. The
// slot is asked for only once the record is known to be an object, which the get_object call
// relies on.
void GameConfigure::changeUserTask(std::int64_t questId, const std::function<void(Dict&)>& change) {
  Value* task = getDataBykey(playerrecord::kTask).is_object() ? recordSlot(playerrecord::kTask) : nullptr;
  if (!task) return;
  // Indexing creates a missing "tasks", so a record without a usable list is left with an empty
  // one, and there is no entry to change.
  Value& tasks = task->get_object()[playerrecord::task::kTasks];
  if (!tasks.is_array()) {
    tasks = List();
    return;
  }
  for (Value& entry : tasks.get_array()) {
    if (entry.is_object() && platform::int64Value(platform::get(entry, "id")) == questId) change(entry.get_object());
  }
}

// No value means there is no task record at all, which callers can tell apart from a player with
// an empty list.
std::optional<List> GameConfigure::getUserTaskList() const {
  const Value& task = getDataBykey(playerrecord::kTask);
  if (!task.is_object()) return std::nullopt;
  return platform::listValue(platform::get(task, playerrecord::task::kTasks));
}

// Only the taken quests are emptied; the completed ones sit under another key of the same record
// and are carried over by the copy.
void GameConfigure::removeUserTaskList() {
  const Value& task = getDataBykey(playerrecord::kTask);
  if (!task.is_object()) return;
  Dict copy = task.get_object();
  copy[playerrecord::task::kTasks] = List();
  addData(std::move(copy), playerrecord::kTask);
}

// Entries are appended in order with no check for duplicates: adding a quest that is already
// listed leaves two entries, and changeUserTask then changes both.
void GameConfigure::addNewUserTasks(const Value& tasks) {
  const Value& task = getDataBykey(playerrecord::kTask);
  if (!tasks.is_array() || !task.is_object()) return;
  Dict copy = task.get_object();
  List list = platform::listValue(platform::get(copy, playerrecord::task::kTasks));
  for (const Value& entry : tasks.get_array()) list.push_back(entry);
  copy[playerrecord::task::kTasks] = std::move(list);
  addData(std::move(copy), playerrecord::kTask);
}

// Matches on "tid", while changeUserTask matches on "id", so the two kinds of number must not be
// swapped. Only the first match is removed; with no match the same entries are stored again.
void GameConfigure::removeUserTasksById(std::int64_t taskRowId) {
  const Value& task = getDataBykey(playerrecord::kTask);
  if (!task.is_object()) return;
  Dict copy = task.get_object();
  List list = platform::listValue(platform::get(copy, playerrecord::task::kTasks));
  auto found = std::find_if(list.begin(), list.end(), [taskRowId](const Value& entry) {
    return platform::int64Value(platform::get(entry, "tid")) == taskRowId;
  });
  if (found != list.end()) list.erase(found);
  copy[playerrecord::task::kTasks] = std::move(list);
  addData(std::move(copy), playerrecord::kTask);
}

// The entry is marked before the request is sent, and no reply target is given, so the local mark
// does not wait for the server. Quest 7 is sent as "id::7".
void GameConfigure::startUserTask(std::int64_t questId) {
  changeUserTask(questId, [](Dict& entry) { entry["isRun"] = true; });
  GameConnection::request("taskActive", gameRequestFormat("id::{}", questId), nullptr, {});
}

// The local step is set first, then sent: quest 7 at step 3 goes out as "id::7|step::3".
void GameConfigure::updateUserTask(std::int64_t questId, std::int64_t step) {
  changeUserTask(questId, [step](Dict& entry) { entry["step"] = step; });
  GameConnection::request("taskUpdate", gameRequestFormat("id::{}|step::{}", questId, step), nullptr, {});
}

// The entry stays in the list with its new status, and the text of completed quests is not touched
// here. Unlike the two requests above, the reply goes to the caller through `target` and `call`.
void GameConfigure::completeUserTask(std::int64_t questId, platform::Object* target, GameReplyCall call) {
  changeUserTask(questId, [](Dict& entry) {
    entry["status"] = 2;
    entry["isRun"] = false;
  });
  GameConnection::request("taskComplete", gameRequestFormat("id::{}", questId), target, std::move(call));
}

// A missing record, a value that is not text and a text that parses to no words all give no value,
// so a returned vector has at least one word.
std::optional<std::vector<std::uint32_t>> GameConfigure::getCompleteUserTaskList() const {
  const Value& task = getDataBykey(playerrecord::kTask);
  if (!task.is_object()) return std::nullopt;
  const Value& text = platform::get(task, playerrecord::task::kCompleted);
  if (!text.is_string()) return std::nullopt;
  std::vector<std::uint32_t> words = playerrecord::parseCompletedQuests(text.get_string());
  if (words.empty()) return std::nullopt;
  return words;
}

Value GameConfigure::getTaskInfoById(std::int64_t taskRowId) const {
  if (!staticRows_.task) return Value();
  // The row id alone does not tell the type, so types 1 to 4 are tried in turn and the first row
  // found wins: an id present under both 1 and 3 gives the row of type 1.
  for (std::int64_t type = 1; type <= 4; ++type) {
    Value row = staticRows_.task(type, taskRowId);
    if (!row.is_null()) return row;
  }
  return Value();
}
