/*
 * Builds quest answers from the store's player record; the lambdas hold the store by reference and
 * decode the text at call time, so nothing here needs refreshing.
 */
#include "data/questStatus.h"

#include "data/BaseGameConfig.h"
#include "data/playerRecord.h"

QuestStatus questStatusFromRecord(const BaseGameConfig& store) {
  QuestStatus status;
  status.isCompleteTask = [&store](std::int64_t questId) {
    if (questId == 0) return true;
    const platform::Value& text =
        platform::get(store.getDataBykey(playerrecord::kTask), playerrecord::task::kCompleted);
    if (!text.is_string()) return false;
    return playerrecord::isQuestComplete(playerrecord::parseCompletedQuests(text.get_string()), questId);
  };
  // An empty body, not an unset function: calling an empty std::function throws
  // std::bad_function_call.
  status.reloadNewTaskList = [] {};
  status.completedQuests = [&store] {
    const platform::Value& text =
        platform::get(store.getDataBykey(playerrecord::kTask), playerrecord::task::kCompleted);
    return text.is_string() ? playerrecord::parseCompletedQuests(text.get_string()) : std::vector<std::uint32_t>();
  };
  return status;
}
