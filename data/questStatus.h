#pragma once
// What the player-state store asks of the quest manager. The quest manager
// lives above this library, so the store reaches it only through these two
// functions, which the game sets when its quest manager starts
// (GameConfigure::setQuestStatus). Until then the store answers from the
// player record itself (questStatusFromRecord).

#include <cstdint>
#include <functional>
#include <vector>

class BaseGameConfig;

struct QuestStatus {
  // Whether quest `questId` is complete. Quest 0 stands for "no quest" and
  // is always complete.
  std::function<bool(std::int64_t questId)> isCompleteTask;
  // Rebuilds the quest list after quests were added to the player record.
  std::function<void()> reloadNewTaskList;
  // The completed quests as the bit words of playerrecord::isQuestComplete,
  // for work that answers from a copy off the main thread.
  std::function<std::vector<std::uint32_t>()> completedQuests;
};

// The answers of a quest manager that has not started: a quest is complete
// when it is quest 0 or when the record's completed-quest text
// ("task"."taskIds") marks it, read from the record at each call so that a
// re-entered or re-requested record counts at once; reloading the quest list
// does nothing. `store` must outlive the functions.
QuestStatus questStatusFromRecord(const BaseGameConfig& store);
