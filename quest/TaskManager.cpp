/*
 * Holds the player's quests and decides which one runs, from choosing it to sending its completion
 * and taking the reward. The store's records become Task objects in taskList_; a choice passes
 * through readyTask_, or goes straight from the window, to runingTask_, whose steps the game's
 * events then check or end. Completion may need a chapter request first, then closes the quest
 * locally and asks the server for the reward. A refused request leaves enough state behind for
 * executeTask() to send it again. Delayed steps run on timers that hold the manager weakly, and
 * pointers to a quest are cleared before its list entry goes.
 */
#include "quest/TaskManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "data/GameConfigure.h"
#include "data/playerRecord.h"
#include "hud/GameUI.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "quest/Task.h"
#include "quest/TaskTalk.h"
#include "quest/UnlockAlert.h"
#include "ui/AlertManager.h"
#include "ui/GameHooks.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "world/Game.h"
#include "world/GameEffects.h"
#include "world/MapManager.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

namespace {

// Returned by reference, so that shared() can fill the slot and stopAll() can empty it.
Ref<TaskManager>& taskManagerInstance() {
  static Ref<TaskManager> manager;
  return manager;
}

// Kept outside the manager, so the static methods work without one. The robot flags outlast a
// manager; the other two are reset by the next one's constructor.
struct TaskManagerClassState {
  bool robot = false;
  bool newRobot = false;
  bool skipAsked = false;
  std::int32_t nextTaskId = 0;
};

TaskManagerClassState& taskManagerClassState() {
  static TaskManagerClassState state;
  return state;
}

// The quests the opening-chapter skip is offered for: a running quest of
// these ids, or none running with quest 1 done and quest 6 not.
constexpr std::int32_t kSkipFirstQuest = 1;
constexpr std::int32_t kSkipLastQuest = 6;
constexpr std::int32_t kSkipRunningFrom = 2;
// The map on which the opening chapter cannot be skipped, and the one the
// skip goes to.
constexpr std::int32_t kSkipRefusedMap = 10;
constexpr std::int32_t kSkipTargetMap = 1;
constexpr std::int32_t kSkipNextChapter = 2;
constexpr std::int32_t kChapterStartEffect = 10;
// Unlock steps whose function is the chapter challenge.
constexpr std::int32_t kUnlockTimeBox = 8;
constexpr int kQuestWindowType = 5;

// Only an "s" of exactly 1 is success; the callers treat any other value as a refusal.
bool replySucceeded(const platform::Value& reply) { return platform::intValue(platform::get(reply, "s")) == 1; }

// The error toast of a refused quest reply.
void showQuestReplyError(const platform::Value& reply) { gameui::ShowItem::showErrorAct(platform::get(reply, "m")); }

}  // namespace

// ---- Class-level

TaskManager* TaskManager::shared() {
  Ref<TaskManager>& manager = taskManagerInstance();
  if (!manager) {
    manager = platform::make<TaskManager>();
    // The callbacks look the manager up on each call instead of capturing it, so they neither keep
    // it alive nor create one.
    QuestStatus status;
    status.isCompleteTask = [](std::int64_t questId) {
      const TaskManager* current = existing();
      // Without a manager only quest 0 counts as done, the same answer isCompleteTask() gives for
      // 0.
      return current ? current->isCompleteTask(questId) : questId == 0;
    };
    status.reloadNewTaskList = [] {
      if (TaskManager* current = existing()) current->reloadNewTaskList();
    };
    status.completedQuests = [] {
      const TaskManager* current = existing();
      return current ? current->completedQuests() : std::vector<std::uint32_t>();
    };
    GameConfigure::shared().setQuestStatus(std::move(status));
  }
  return manager.get();
}

TaskManager* TaskManager::existing() { return taskManagerInstance().get(); }

void TaskManager::stopAll() {
  // Taken out first: what the manager's going calls may ask for it.
  const Ref<TaskManager> dropped = std::move(taskManagerInstance());
  // Set to null explicitly, so existing() answers null throughout the teardown below.
  taskManagerInstance() = nullptr;
  if (!dropped) return;
  // Timers, posts and requests are dropped before the state they would act on; the quest pointers
  // are cleared before the lists.
  dropped->cancelTimers();
  GameConnection::removePostTarget(dropped.get());
  // Replies still on their way no longer reach a manager that has gone.
  GameConnection::freeRequest(dropped.get());
  for (const Ref<platform::Object>& call : dropped->proxyCalls_) GameConnection::freeRequest(call.get());
  dropped->proxyCalls_.clear();
  dropped->runingTask_ = nullptr;
  dropped->readyTask_ = nullptr;
  dropped->lockList_.clear();
  dropped->taskList_.clear();
  dropped->clearCompleted();
  TaskTalk::remove();
  GameConfigure& store = GameConfigure::shared();
  // Replaces the callbacks installed by shared(), which would otherwise go on answering for a
  // manager that is gone.
  store.setQuestStatus(questStatusFromRecord(store));
}

bool TaskManager::isCanRunTask() {
  gameui::Window* windows = gameui::Window::existing();
  // The windows and the map must both agree. Before there are windows, the start screen must be
  // closed; without a map manager, the map raises no objection.
  const bool windowsAllow = windows ? windows->checkCanRunTask() : !gameui::gameHooks().isStartScreenOpen();
  const MapManager* map = MapManager::existing();
  return windowsAllow && (!map || map->checkCanRunTask());
}

bool TaskManager::isTaskManagerRobot() { return taskManagerClassState().robot; }
bool TaskManager::isNewTaskManagerRobot() { return taskManagerClassState().newRobot; }
void TaskManager::updateNewTaskManagerRobot(bool value) { taskManagerClassState().newRobot = value; }
// Sets both flags, whereas updateNewTaskManagerRobot() changes the second one alone.
void TaskManager::taskManagerRobot(bool value) {
  taskManagerClassState().robot = value;
  taskManagerClassState().newRobot = value;
}
std::int32_t TaskManager::nextTaskId() { return taskManagerClassState().nextTaskId; }
bool TaskManager::isSkipAsked() { return taskManagerClassState().skipAsked; }

TaskManager::TaskManager() {
  // A new manager offers the skip again and remembers no follower.
  taskManagerClassState().skipAsked = false;
  taskManagerClassState().nextTaskId = 0;
}

TaskManager::~TaskManager() { cancelTimers(); }

// ---- Timers

void TaskManager::after(double delay, void (TaskManager::*step)()) {
  afterCall(delay, [step](TaskManager& manager) { (manager.*step)(); });
}

// The timer holds a weak reference, so it does not prolong the manager's life; the strong one
// taken when it fires keeps the manager alive until the call returns.
void TaskManager::afterCall(double delay, std::function<void(TaskManager&)> call) {
  platform::WeakRef<TaskManager> weak(this);
  timers_.push_back(platform::RunLoop::main().scheduleTimer(delay, false, [weak, call = std::move(call)] {
    if (Ref<TaskManager> manager = weak.lock()) call(*manager);
  }));
}

void TaskManager::cancelTimers() {
  for (platform::RunLoop::TimerId timer : timers_) platform::RunLoop::main().cancelTimer(timer);
  timers_.clear();
}

// ---- Life cycle

void TaskManager::observe() {
  // Earlier registrations go first, so a second start() does not add to them.
  GameConnection::removePostTarget(this);
  GameConnection::addPost(kConnPost_getPlayerInfo, this, VX_SEL(TaskManager::onPlayerInfo));
  GameConnection::addPost(kConnPost_taskPush, this, VX_SEL(TaskManager::onTaskPush));
  GameConnection::addPost(kConnPost_skipChapterReload, this, VX_SEL(TaskManager::onSkipChapterReload));
}

void TaskManager::onPlayerInfo(const platform::Notification& note) { didGetPlayerInfo(note.value); }
void TaskManager::onTaskPush(const platform::Notification& note) { didGetPushTask(note.value); }
void TaskManager::onSkipChapterReload(const platform::Notification&) { reboorManager(); }

void TaskManager::buildLists() {
  const GameConfigure& store = GameConfigure::shared();
  // Adds to taskList_ without clearing it, so start() and reboorManager() empty the lists before
  // they call this.
  if (const std::optional<platform::List> records = store.getUserTaskList()) {
    taskList_.reserve(records->size());
    for (const platform::Value& record : *records) {
      if (Ref<Task> task = Task::TaskWithData(record)) taskList_.push_back(std::move(task));
    }
  }
  // Built from taskList_, so it has to follow the loop above.
  updateLockTask();
  if (const std::optional<std::vector<std::uint32_t>> words = store.getCompleteUserTaskList()) {
    for (std::size_t word = 0; word < words->size(); ++word) {
      const std::uint32_t bits = (*words)[word];
      if (bits == 0) continue;
      for (std::uint32_t bit = 0; bit < 32; ++bit) {
        // The id is the word's index times 32 plus the bit: bit 3 of word 1 is quest 35.
        if (bits & (std::uint32_t{1} << bit)) markCompleted(static_cast<std::int64_t>(word * 32 + bit));
      }
    }
  }
}

void TaskManager::start() {
  observe();
  proxyCalls_.clear();
  runingTask_ = nullptr;
  readyTask_ = nullptr;
  lockList_.clear();
  taskList_.clear();
  clearCompleted();
  buildLists();
  // The choice waits on a timer, so nothing is running yet when start() returns.
  after(kStartChoiceDelay, &TaskManager::checkStartUserTask);
}

// Rebuilds from the store like start(), but keeps the registered posts. It also forgets the type
// last played, so that type does not lead the next choice.
void TaskManager::reboorManager() {
  runingTask_ = nullptr;
  readyTask_ = nullptr;
  lockList_.clear();
  taskList_.clear();
  clearCompleted();
  completeTaskType_ = 0;
  currentType_ = 0;
  buildLists();
  after(kRebootChoiceDelay, &TaskManager::checkStartUserTask);
}

// ---- Lists

void TaskManager::updateLockTask() {
  // Rebuilt from scratch with the lowest task id first, the order in which checkTaskByTaskFinish()
  // searches. An entry stays when its quest unlocks later, and that method looks for exactly such
  // entries.
  lockList_.clear();
  for (const Ref<Task>& task : taskList_) {
    if (!task->isUnlock()) lockList_.push_back(task);
  }
  std::stable_sort(lockList_.begin(), lockList_.end(),
                   [](const Ref<Task>& a, const Ref<Task>& b) { return a->taskId() < b->taskId(); });
}

// Has to run before a quest leaves taskList_, so that neither pointer is left on a quest the
// manager no longer lists.
void TaskManager::forgetTask(const Task* task) {
  if (runingTask_ == task) runingTask_ = nullptr;
  if (readyTask_ == task) readyTask_ = nullptr;
}

void TaskManager::didGetPushTask(const platform::Value& records) {
  // The pushed records are tested only for being there; the quests themselves are read from the
  // store.
  if (platform::listValue(records).empty()) return;
  endGetPushTask();
}

void TaskManager::endGetPushTask() {
  // Comes first, so that a quest just added can be chosen on the next line.
  reloadNewTaskList();
  checkStartUserTask();
}

// Only adds. Listed quests keep their Task objects, so the running quest and its progress are
// untouched, and done records are passed over. The user task id decides whether a record is new.
void TaskManager::reloadNewTaskList() {
  const Task* added = nullptr;
  if (const std::optional<platform::List> records = GameConfigure::shared().getUserTaskList()) {
    for (const platform::Value& record : *records) {
      if (platform::intValue(platform::get(record, "status")) == kStatusDone) continue;
      const std::int32_t userTaskId = platform::intValue(platform::get(record, "id"));
      if (getUserTaskById(userTaskId)) continue;
      if (Ref<Task> task = Task::TaskWithData(record)) {
        // Taken before the move empties the reference; the object lives on in taskList_.
        added = task.get();
        taskList_.push_back(std::move(task));
      }
    }
  }
  // Shows the last quest added. With nothing added the icon is 0, and that is sent as well.
  updateTracker(added ? added->icon() : 0, 0, 0);
  updateLockTask();
}

void TaskManager::reloadNewTaskList(bool) { reloadNewTaskList(); }

void TaskManager::amendTheTaskIcon() {
  if (runingTask_) updateTracker(runingTask_->icon(), 0, runingTask_->type());
}

// The first loop removes the stored records and clears the pointers while the quests are still
// listed; only then are they erased from both lists.
void TaskManager::stopAllOfferTask() {
  GameConfigure& store = GameConfigure::shared();
  const auto isOffer = [](const Ref<Task>& task) { return task->type() == kTypeOffer; };
  for (const Ref<Task>& task : taskList_) {
    if (!isOffer(task)) continue;
    store.removeUserTasksById(task->taskId());
    forgetTask(task.get());
  }
  std::erase_if(taskList_, isOffer);
  std::erase_if(lockList_, isOffer);
}

Task* TaskManager::getUserTaskByTid(std::int32_t taskId) {
  // Picks up quests stored since the last load, so this lookup can change the list and the
  // tracker, unlike getUserTaskById().
  reloadNewTaskList();
  for (const Ref<Task>& task : taskList_) {
    if (task->taskId() == taskId) return task.get();
  }
  return nullptr;
}

// Must not reload the list as getUserTaskByTid() does: reloadNewTaskList() calls this for its
// records, and the two would call each other without end.
Task* TaskManager::getUserTaskById(std::int32_t userTaskId) const {
  for (const Ref<Task>& task : taskList_) {
    if (task->userTaskId() == userTaskId) return task.get();
  }
  return nullptr;
}

std::vector<Ref<Task>> TaskManager::getTaskListByType(std::int32_t type) const {
  std::vector<Ref<Task>> out;
  for (const Ref<Task>& task : taskList_) {
    if (task->type() != type) continue;
    // Completed main quests are left out here; quests of the other types are returned whatever the
    // completed set says.
    if (type == kTypeMain && completeList_.contains(std::to_string(task->taskId()))) continue;
    out.push_back(task);
  }
  return out;
}

// ---- Completed quests

bool TaskManager::isCompleteTask(std::int64_t questId) const {
  // The bit words hold the same ids as the set's keys.
  return questId == 0 || playerrecord::isQuestComplete(completedWords_, questId);
}

void TaskManager::addCompleteTask(std::int32_t taskId) {
  // Drops ids below 1, although markCompleted() itself would take 0.
  if (taskId >= 1) markCompleted(taskId);
}

void TaskManager::clearCompleted() {
  completeList_.clear();
  completedWords_.clear();
}

// Writes both forms of the completed set, which have to agree. Quest 70 becomes the key "70" and
// bit 6 of word 2, as 70 = 2 * 32 + 6.
void TaskManager::markCompleted(std::int64_t taskId) {
  if (taskId < 0) return;
  completeList_[std::to_string(taskId)] = "";
  const auto word = static_cast<std::size_t>(taskId / 32);
  // Grows the words with zeros up to the one needed, so quests in between read as not done.
  if (completedWords_.size() <= word) completedWords_.resize(word + 1, 0);
  completedWords_[word] |= std::uint32_t{1} << (taskId % 32);
}

void TaskManager::setCompleteList(platform::Dict list) {
  completeList_ = std::move(list);
  completedWords_.clear();
  for (const auto& entry : completeList_) {
    const std::string key(entry.key());
    const std::int64_t id = platform::int64Value(platform::Value(key));
    // A key sets a bit only when its number prints back as the same text, so "07" or a key with
    // letters sets none.
    if (id < 0 || std::to_string(id) != key) continue;
    const auto word = static_cast<std::size_t>(id / 32);
    if (completedWords_.size() <= word) completedWords_.resize(word + 1, 0);
    completedWords_[word] |= std::uint32_t{1} << (id % 32);
  }
}

// ---- Choosing and starting

Task* TaskManager::firstChoice(std::int32_t type) const {
  for (const Ref<Task>& task : taskList_) {
    // A done quest is never chosen: it would be activated again and start
    // nothing, ending the choice with nothing running.
    if (task->type() != type || task->status() == kStatusDone || isCompleteTask(task->taskId())) continue;
    // The first match wins, so the order of taskList_ settles between several open quests.
    if (task->isUnlock()) return task.get();
  }
  return nullptr;
}

// Does nothing while a quest runs. Otherwise it tries the type last played, then main, then branch
// and hidden quests if their functions are open. After a hidden quest, for example, another hidden
// one comes before a main one.
void TaskManager::checkStartUserTask() {
  if (runingTask_) return;
  const GameConfigure& store = GameConfigure::shared();
  Task* chosen = nullptr;
  // After a bounty quest nothing is chosen here; the tracker gets the bounty icon instead if that
  // function is open.
  if (currentType_ != kTypeOffer) {
    chosen = firstChoice(currentType_);
    if (!chosen && currentType_ != kTypeMain) chosen = firstChoice(kTypeMain);
    if (!chosen && store.checkPlayerFunction(kFunctionBranch)) chosen = firstChoice(kTypeBranch);
    if (!chosen && store.checkPlayerFunction(kFunctionHidden)) chosen = firstChoice(kTypeHidden);
  }
  if (chosen) {
    startUserTask(chosen->userTaskId());
    return;
  }
  if (store.checkPlayerFunction(kFunctionOffer)) updateTracker(kOfferIcon, 0, 0);
}

// Makes the quest ready rather than running it at once. Naming the running quest again changes
// nothing; an unknown or done id ends with nothing running.
void TaskManager::startUserTask(std::int32_t userTaskId) {
  if (runingTask_ && runingTask_->userTaskId() == userTaskId) return;
  GameConfigure::shared().startUserTask(userTaskId);
  runingTask_ = nullptr;
  Task* task = getUserTaskById(userTaskId);
  if (task && task->status() != kStatusDone) setReadyTask(task);
}

// Decides how a ready quest gets going: a chapter's first main quest starts after a delay, another
// quest at step 0 waits for the player, and one already past step 0 resumes after the delay. Null
// just clears the ready quest.
void TaskManager::setReadyTask(Task* task) {
  readyTask_ = task;
  if (!task) return;
  Game* game = Game::existing();
  if (task->type() == kTypeMain && checkIsChapter(task)) {
    if (game) game->setBStartGame(false);
    after(kReadyStartDelay, &TaskManager::startUserReadyTask);
  } else if (task->step() == 0) {
    // Waits for the tracker's tap.
    if (game) game->setBStartGame(false);
    updateTracker(task->icon(), 0, task->type());
  } else {
    after(kReadyStartDelay, &TaskManager::startUserReadyTask);
  }
}

bool TaskManager::checkReadyTask() const { return readyTask_ != nullptr; }

void TaskManager::startUserReadyTask(bool byPlayer) {
  if (!readyTask_) return;
  // The unlock alert of a function the last quest opened is up: the next
  // quest starts once the player has seen it.
  if (announcingFunction()) {
    // Remembered so that endFunctionAnnouncement() can start the quest after the last alert;
    // readyTask_ stays set until then.
    readyHeld_ = true;
    return;
  }
  const Ref<Task> task(readyTask_);
  // Cleared before the start, so a second timer or tap finds nothing ready and does not start the
  // quest twice.
  readyTask_ = nullptr;
  didStartUserTask(task.get(), byPlayer);
}

// Starts at once, with no delay and no wait for the tracker.
void TaskManager::startUserTaskFormUi(std::int32_t userTaskId) {
  if (runingTask_ && runingTask_->userTaskId() == userTaskId) return;
  GameConfigure::shared().startUserTask(userTaskId);
  runingTask_ = nullptr;
  Task* task = getUserTaskById(userTaskId);
  if (task && task->status() != kStatusDone) {
    // A start timer may still be pending for the quest that was ready; with the pointer cleared it
    // does nothing.
    readyTask_ = nullptr;
    didStartUserTask(task);
  }
}

void TaskManager::restartUserTask(std::int32_t userTaskId) {
  if (runingTask_ && runingTask_->userTaskId() == userTaskId) return;
  GameConfigure::shared().startUserTask(userTaskId);
  runingTask_ = nullptr;
  Task* task = getUserTaskById(userTaskId);
  // Only a main quest is made ready here; with another type nothing is left running.
  if (task && task->type() == kTypeMain) setReadyTask(task);
}

void TaskManager::didStartUserTask(Task* task, bool byPlayer) {
  if (!task) return;
  // Keeps the quest alive through start(), even if it leaves the list meanwhile.
  const Ref<Task> held(task);
  // Set before start(), so that calls coming back from it already find this quest running.
  runingTask_ = task;
  // Leads the next choice in checkStartUserTask().
  currentType_ = task->type();
  removeLockTask(task->userTaskId());
  task->start(byPlayer);
}

void TaskManager::removeLockTask(std::int32_t userTaskId) {
  if (userTaskId < 1) return;
  const auto it = std::find_if(lockList_.begin(), lockList_.end(),
                               [userTaskId](const Ref<Task>& task) { return task->userTaskId() == userTaskId; });
  // Only an unlocked main quest is taken off; other entries stay until the list is rebuilt.
  if (it != lockList_.end() && (*it)->type() == kTypeMain && (*it)->isUnlock()) lockList_.erase(it);
}

void TaskManager::checkTask(std::int32_t userTaskId) {
  if (runingTask_ && runingTask_->userTaskId() == userTaskId) {
    // Held weakly during the delay, so the quest may be completed and dropped before the timer
    // fires.
    const platform::WeakRef<Task> task(runingTask_);
    afterCall(kCheckTaskDelay, [task](TaskManager& manager) {
      // Only while the same quest still runs.
      const Ref<Task> still = task.lock();
      if (still && manager.runingTask_ == still.get()) manager.checkStepRuning();
    });
    return;
  }
  startUserTaskFormUi(userTaskId);
}

// ---- The running step

void TaskManager::checkStepStatusByInit() {
  // Stage steps alone are checked at this point; checkStepStatusByOver() covers other kinds.
  if (runingTask_ && runingTask_->currentAction() == Task::kActionStage) runingTask_->checkStatus();
}

void TaskManager::checkStepStatusByOver() {
  if (!runingTask_) return;
  // Held because a status check may complete the quest, and the task is used again below.
  const Ref<Task> task(runingTask_);
  const std::int32_t action = task->currentAction();
  if ((action >= Task::kActionTalk && action <= Task::kActionUnlock) || action == Task::kActionFight ||
      action == Task::kActionFightAction || action == Task::kActionOpenMap) {
    task->checkStatus();
  }
  // A step that came while the map was loading is carried out now that it
  // is shown.
  if (task->waitsForMap()) task->runStep();
}

void TaskManager::checkStepStatusByCloseWindow() {
  // Ends an unlock step whatever it unlocks, whereas the time box version below also compares the
  // step's unlockID.
  if (runingTask_ && runingTask_->currentAction() == Task::kActionUnlock) runingTask_->endStep();
}

void TaskManager::checkStepStatusByCloseTimeBox() {
  if (!runingTask_ || runingTask_->currentAction() != Task::kActionUnlock) return;
  const platform::Value& data = platform::get(runingTask_->runingStepData(), "data");
  if (platform::intValue(platform::get(data, "unlockID")) == kUnlockTimeBox) runingTask_->endStep();
}

void TaskManager::checkStepRuning() {
  if (runingTask_) runingTask_->runStep();
}

// The tracker's tap. With no quest running it repeats a refused request, the chapter skip before a
// reward; with a finished quest it repeats the completion; otherwise it goes on with the current
// step.
void TaskManager::executeTask() {
  if (!runingTask_) {
    // A completion the server refused is sent again.
    if (completing_) return;
    if (skipRefused_) {
      sendSkipChapterComplete();
    } else if (unrewardedTaskId_ > 0) {
      sendTaskComplete(unrewardedTaskId_);
    }
    return;
  }
  if (runingTask_->currentAction() == Task::kActionDone && runingTask_->isDone()) {
    // The last step ended but the chapter's request was refused: again.
    if (!completing_) completeTask();
    return;
  }
  runingTask_->doTask();
}

bool TaskManager::checkMoveToNpc(const CGPoint& tile) const {
  return runingTask_ && runingTask_->checkMoveToNpc(tile);
}

bool TaskManager::checkStageMonsterInit() const {
  return runingTask_ && runingTask_->currentAction() == Task::kActionStage;
}

bool TaskManager::endStageStep(std::int32_t stageId) {
  // The first test also covers having no running quest, so the stage id is read only when there is
  // one.
  if (!checkStageMonsterInit() || runingTask_->getStageId() != stageId) return false;
  runingTask_->endStep();
  return true;
}

void TaskManager::stopTask() {
  if (runingTask_) runingTask_->stopTask();
}

void TaskManager::freeTaskStep() { clearProxyGuard(); }

// Forgets the quest without removing it: it stays in taskList_, so checkStartUserTask() can choose
// it again, as happens when the skip is declined.
void TaskManager::pauseTask() {
  runingTask_ = nullptr;
  readyTask_ = nullptr;
  clearProxyGuard();
  updateTracker(0, 0, 0);
}

// ---- Completing

bool TaskManager::checkIsChapter(const Task* task) const {
  if (!task) return false;
  const platform::Value chapter = GameConfigure::shared().getChooseChapter();
  // Compares with the first quest of the chosen chapter, so the answer changes when another
  // chapter is chosen.
  return task->taskId() == platform::intValue(platform::get(chapter, "startTid"));
}

void TaskManager::completeTask(Task* task) {
  // Ignores a completion reported by a quest that is no longer the running one.
  if (task && task == runingTask_) completeTask();
}

// Bounty quests and ordinary ones close at once. A chapter's first quest has to get its world map
// first, and its stopping quest has to report the chapter's end; both close only on a successful
// reply.
void TaskManager::completeTask() {
  Task* task = runingTask_;
  if (!task) return;
  if (task->type() == kTypeOffer) {
    didCompleteTask();
  } else if (task->type() == kTypeMain && checkIsChapter(task)) {
    openChapterMap();
  } else if (GameConfigure::shared().checkStopChapterTask(task->taskId())) {
    // Stops executeTask() from sending the same request again while this one is out.
    completing_ = true;
    GameConnection::request("chapterComplete", platform::Dict(), this,
                            VX_SEL(TaskManager::didChapterComplete));
  } else {
    didCompleteTask();
  }
}

void TaskManager::openChapterMap() {
  GameConfigure& store = GameConfigure::shared();
  const platform::Value chapter = store.getChooseChapter();
  const std::int32_t chapterId = platform::intValue(platform::get(chapter, "id"));
  // Below chapter 2 no map is requested, and the quest closes directly.
  if (chapterId < 2) {
    didCompleteTask();
    return;
  }
  platform::Dict sent;
  sent["data"] =
      store.getUserWorldMapForString(chapterId, platform::intValue(platform::get(chapter, "mid")));
  completing_ = true;
  // The request data is passed a second time as context and comes back with the reply, so the map
  // is stored only once the server has accepted it.
  GameConnection::request("worldMap", sent, this, VX_SEL(TaskManager::endOpenChapterMap), sent);
}

void TaskManager::endOpenChapterMap(const platform::Value& reply, const platform::Value& sent) {
  completing_ = false;
  if (!replySucceeded(reply)) {
    showQuestReplyError(reply);
    // The quest is still running with its last step done, so the tracker's tap leads back to
    // completeTask().
    return;
  }
  GameConfigure::shared().setUserWorldMap(platform::stringValue(platform::get(sent, "data")));
  didCompleteTask();
}

void TaskManager::didChapterComplete(const platform::Value& reply, const platform::Value&) {
  completing_ = false;
  if (!replySucceeded(reply)) {
    showQuestReplyError(reply);
    return;
  }
  // Reloaded first, because didCompleteTask() reads the chosen chapter and the open functions from
  // the store.
  GameConfigure::shared().reloadPlayerAllData();
  didCompleteTask();
}

void TaskManager::didCompleteTask() {
  if (!runingTask_) return;
  // Held to the end, since the list's own reference is erased below.
  const Ref<Task> task(runingTask_);
  // Cleared before the other work, so a nested call returns at once instead of completing the
  // quest twice.
  runingTask_ = nullptr;
  if (task->status() == kStatusDone) {
    // Kept, like the type, for didGetRewarded(), which runs when the quest is already out of the
    // list.
    taskManagerClassState().nextTaskId = task->getNextTaskId();
    completeTaskType_ = task->type();
    if (!checkIsChapter(task.get())) {
      const RoleManager* roles = RoleManager::existing();
      if (RolePlayer* player = roles ? roles->player() : nullptr) player->showTaskStatus(false);
    }
    sendTaskComplete(task.get());
    if (task->type() != kTypeOffer) {
      // The functions this quest opens (its "funcs" rows) show their unlock
      // alert and their HUD button now, not only at the next start.
      const std::vector<std::int32_t> closed = functionsOpenedBy(task->taskId());
      addCompleteTask(task->taskId());
      const GameConfigure& store = GameConfigure::shared();
      for (std::int32_t function : closed) {
        if (store.checkPlayerFunction(function)) openedFunctions_.push_back(function);
      }
      announceOpenedFunctions();
    }
  }
  // The pointers go before the entry does. Both happen whatever the quest's status, so a quest
  // that is not done leaves the list without a reward request.
  forgetTask(task.get());
  std::erase_if(taskList_, [&task](const Ref<Task>& listed) { return listed == task; });
  updateTracker(0, 0, 0);
  if (GameUI* ui = GameUI::existing()) ui->updateTaskInfo();
}

// Saves the icon and type, because after a refusal the tracker must show a quest that is no longer
// listed.
void TaskManager::sendTaskComplete(const Task* task) {
  unrewardedIcon_ = task->icon();
  unrewardedType_ = task->type();
  rewardRefused_ = false;
  sendTaskComplete(task->userTaskId());
}

void TaskManager::sendTaskComplete(std::int32_t userTaskId) {
  // Stays set until a reply succeeds, so a positive id with no request out marks a reward that can
  // be asked for again.
  unrewardedTaskId_ = userTaskId;
  completing_ = true;
  GameConfigure::shared().completeUserTask(userTaskId, this, VX_SEL(TaskManager::didGetRewarded));
}

void TaskManager::didGetRewarded(const platform::Value& reply, const platform::Value&) {
  completing_ = false;
  if (!replySucceeded(reply)) {
    // Kept for the tracker's tap to send again: the tracker shows the quest.
    showQuestReplyError(reply);
    rewardRefused_ = true;
    // A quest that has become ready or running since then keeps the tracker.
    if (!runingTask_ && !readyTask_) updateTracker(unrewardedIcon_, 0, unrewardedType_);
    return;
  }
  unrewardedTaskId_ = 0;
  // Clears the quest a refusal had put back on the tracker.
  if (rewardRefused_ && !runingTask_ && !readyTask_) updateTracker(0, 0, 0);
  rewardRefused_ = false;
  GameConfigure& store = GameConfigure::shared();
  const platform::Value& data = platform::get(reply, "d");
  const platform::Value& items = platform::get(data, "rwitems");
  if (items.is_array()) {
    if (gameui::AlertManager* alerts = gameui::AlertManager::shared()) {
      alerts->showReceiveItemWithArray(store.getPackageAddDataWithServer(items.as_array()));
    }
  }
  store.updatePackage(data);
  const std::int32_t type = completeTaskType_;
  // A branch or hidden quest without a follower hands over to the main quests; with a follower, no
  // choice is made here.
  if ((type == kTypeBranch || type == kTypeHidden) && taskManagerClassState().nextTaskId <= 0) {
    currentType_ = kTypeMain;
    checkStartUserTask();
  }
  // After a bounty quest a waiting main quest is restarted if there is one; otherwise the quest
  // window opens.
  if (type == kTypeOffer && !checkTaskByTaskFinish()) {
    if (gameui::Window* windows = gameui::Window::shared()) windows->showWindow(kQuestWindowType);
  }
  // Reset last, since checkTaskByTaskFinish() above still reads it.
  completeTaskType_ = 0;
}

std::vector<std::int32_t> TaskManager::functionsOpenedBy(std::int32_t taskId) const {
  std::vector<std::int32_t> functions;
  const GameConfigure& store = GameConfigure::shared();
  const GameConfigure::StaticRows& rows = store.staticRows();
  if (!rows.funcs || taskId < 1) return functions;
  for (std::int32_t function = UnlockAlert::kFirstFunction; function <= UnlockAlert::kLastFunction;
       ++function) {
    // Only functions with an entry of their own on the HUD are announced.
    if (GameConfigure::menuButtonForFunction(function) == 0 && function != kFunctionDaily) continue;
    // The row's "tid" is the quest that opens the function; several functions may name the same
    // quest.
    if (platform::intValue(platform::get(rows.funcs(function), "tid")) != taskId) continue;
    if (!store.checkPlayerFunction(function)) functions.push_back(function);
  }
  return functions;
}

bool TaskManager::isOwnUnlockAlert() const {
  const UnlockAlert* alert = UnlockAlert::shared();
  // Tells this manager's alerts from those shown by others, such as a quest step, whose target
  // differs.
  return alert && alert->target() == this;
}

// Needs the flag and the alert together, so a leftover flag cannot hold back a quest once the
// alert is gone.
bool TaskManager::announcingFunction() const { return announcing_ && isOwnUnlockAlert(); }

void TaskManager::endFunctionAnnouncement() {
  announcing_ = false;
  // Only those alerts call here, and the one calling goes once its call is
  // over: the next one takes its place.
  announceOpenedFunctions(true);
  // While another alert follows, the ready quest stays held; after the last one it starts, if a
  // start was held at all.
  if (announcing_ || !readyHeld_) return;
  readyHeld_ = false;
  startUserReadyTask();
}

// Shows one queued function per call, oldest first; the end of each alert calls back for the next.
// replaceEnding lets that callback go ahead although its own alert still counts as up.
void TaskManager::announceOpenedFunctions(bool replaceEnding) {
  if (openedFunctions_.empty()) return;
  // One alert at a time: another one (a quest step's) is left to end first.
  if (UnlockAlert::isUnlocking() && !replaceEnding) {
    // One retry timer is enough, however many calls arrive during the wait.
    if (!announceWaiting_) {
      announceWaiting_ = true;
      afterCall(kAnnounceRetryDelay, [](TaskManager& manager) {
        // Cleared before the retry, so that it can set a new timer if an alert is still up.
        manager.announceWaiting_ = false;
        manager.announceOpenedFunctions();
      });
    }
    return;
  }
  const std::int32_t function = openedFunctions_.front();
  openedFunctions_.erase(openedFunctions_.begin());
  platform::Dict data;
  data["unlockID"] = function;
  data["unlockInfo"] = "";
  UnlockAlert::show(data, this, VX_SEL(TaskManager::endFunctionAnnouncement));
  // Read back rather than assumed: if no alert came up, quests must not wait for one to end.
  announcing_ = UnlockAlert::isUnlocking();
}

// After a bounty quest, restarts the first main quest that has unlocked since lockList_ was built
// and is not yet completed. True means one was found and handed on.
bool TaskManager::checkTaskByTaskFinish() {
  if (completeTaskType_ != kTypeOffer) return false;
  for (auto it = lockList_.begin(); it != lockList_.end(); ++it) {
    // A copy of the reference, so the quest outlives the erase below.
    const Ref<Task> task = *it;
    if (task->type() != kTypeMain || !task->isUnlock() || isCompleteTask(task->taskId())) continue;
    if (task->userTaskId() < 1) return false;
    lockList_.erase(it);
    restartUserTask(task->userTaskId());
    return true;
  }
  return false;
}

// ---- Skipping the opening chapter

bool TaskManager::checkCanSkipChapter() const {
  const MapManager* map = MapManager::existing();
  // Without a map manager the id counts as 0, which is not the refused map.
  return GameConfigure::shared().isPlayerOnChapter() && (map ? map->mapId() : 0) != kSkipRefusedMap;
}

void TaskManager::skipChapter() {
  TaskManagerClassState& state = taskManagerClassState();
  if (state.skipAsked) return;
  // Set even when the offer below does not apply, so later calls return at once until the flag is
  // reset.
  state.skipAsked = true;
  const bool offered = runingTask_ ? runingTask_->taskId() >= kSkipRunningFrom &&
                                         runingTask_->taskId() <= kSkipLastQuest
                                   : isCompleteTask(kSkipFirstQuest) && !isCompleteTask(kSkipLastQuest);
  if (!offered) return;
  // Must come before pauseTask(), which clears the pointers it reads.
  rememberSkippedQuest();
  pauseTask();
  const RoleManager* roles = RoleManager::existing();
  if (RolePlayer* player = roles ? roles->player() : nullptr) player->stopMoveAndTask();
  if (gameui::AlertManager* alerts = gameui::AlertManager::shared()) {
    alerts->showMessage(gameui::localizedText("task_manager_jump"), this, VX_SEL(TaskManager::doSkipChapter),
                        VX_SEL(TaskManager::canelSkipChapter));
  }
}

void TaskManager::refreshSkipEvent() { taskManagerClassState().skipAsked = false; }

// Declining drops the remembered quest, allows the question again after a delay and chooses a
// quest afresh, since pauseTask() had left none running.
void TaskManager::canelSkipChapter() {
  skippedIcon_ = 0;
  skippedType_ = 0;
  after(kSkipAskAgainDelay, &TaskManager::refreshSkipEvent);
  checkStartUserTask();
}

// Picks what the tracker shows if the skip is refused: the running quest, else the ready one, else
// the first unfinished main quest.
void TaskManager::rememberSkippedQuest() {
  const Task* shown = runingTask_ ? runingTask_ : readyTask_;
  if (!shown) {
    for (const Ref<Task>& task : taskList_) {
      if (task->type() == kTypeMain && task->status() != kStatusDone && !isCompleteTask(task->taskId())) {
        shown = task.get();
        break;
      }
    }
  }
  // An icon of 0 or less is replaced, because doSkipChapter() takes such a value to mean that
  // nothing was remembered.
  skippedIcon_ = shown && shown->icon() > 0 ? shown->icon() : kSkippedQuestIcon;
  skippedType_ = shown ? shown->type() : kTypeMain;
}

void TaskManager::doSkipChapter() {
  if (skippedIcon_ <= 0) rememberSkippedQuest();
  // Clears the running and ready pointers before taskList_ lets go of the quests.
  pauseTask();
  taskList_.clear();
  GameConfigure& store = GameConfigure::shared();
  const MapManager* map = MapManager::existing();
  store.removeUserMapNPCWith(map ? map->mapId() : 0);
  store.removeUserTaskList();
  store.updatePlayerChapter();
  // The chapter's requests wait for the callback from the map change.
  Game::shared()->trunToMap(kSkipTargetMap, this, VX_SEL(TaskManager::freeTaskAndChapterComplete));
}

void TaskManager::freeTaskAndChapterComplete() {
  after(kChapterEffectDelay, &TaskManager::showChapterStartEffect);
  GameConfigure& store = GameConfigure::shared();
  const GameConfigure::StaticRows& rows = store.staticRows();
  const platform::Value chapter = rows.chapter ? rows.chapter(kSkipNextChapter) : platform::Value();
  platform::Dict sent;
  sent["data"] =
      store.getUserWorldMapForString(kSkipNextChapter, platform::intValue(platform::get(chapter, "mid")));
  // Sent without a callback, so its outcome is not looked at; the reply to chapterComplete alone
  // decides whether the skip succeeded.
  GameConnection::request("worldMap", sent, nullptr, {});
  pauseTask();
  sendSkipChapterComplete();
}

// Serves both the first attempt and the retry from executeTask().
void TaskManager::sendSkipChapterComplete() {
  completing_ = true;
  GameConnection::request("chapterComplete", platform::Dict(), this,
                          VX_SEL(TaskManager::didChapterCompleteForSkip));
}

void TaskManager::didChapterCompleteForSkip(const platform::Value& reply, const platform::Value&) {
  completing_ = false;
  if (!replySucceeded(reply)) {
    // The player holds no quest now: the tracker keeps the skipped one, and
    // its tap sends the chapter's end again.
    showQuestReplyError(reply);
    // Makes the tracker's tap repeat this request, ahead of a refused reward.
    skipRefused_ = true;
    if (!runingTask_ && !readyTask_) updateTracker(skippedIcon_, 0, skippedType_);
    return;
  }
  skipRefused_ = false;
  skippedIcon_ = 0;
  skippedType_ = 0;
  GameConfigure::shared().forSkipChapterReload();
}

void TaskManager::showChapterStartEffect() {
  platform::Dict effect;
  effect["eid"] = kChapterStartEffect;
  GameEffects::share()->showEffectsWithDict(effect, nullptr, {});
}

// ---- Present, sent by nothing in the game

bool TaskManager::checkHaskNextTask() const {
  // Only a running branch or hidden quest can answer false, when no quest follows it.
  if (!runingTask_) return true;
  const std::int32_t type = runingTask_->type();
  return (type != kTypeBranch && type != kTypeHidden) || runingTask_->getNextTaskId() != 0;
}

void TaskManager::checkShowChapter() {
  const platform::Value chapter = GameConfigure::shared().getChooseChapter();
  const std::int32_t startTid = platform::intValue(platform::get(chapter, "startTid"));
  for (const Ref<Task>& task : taskList_) {
    // The effect is for a chapter whose first quest has status 1 and is still at step 0.
    if (task->taskId() == startTid && task->step() == 0 && task->status() == 1) {
      showChapterStartEffect();
      return;
    }
  }
}

void TaskManager::stopTaskAndRemove(std::int32_t taskId) {
  GameConfigure::shared().removeUserTasksById(taskId);
  const auto it = std::find_if(taskList_.begin(), taskList_.end(),
                               [taskId](const Ref<Task>& task) { return task->taskId() == taskId; });
  if (it != taskList_.end()) {
    forgetTask(it->get());
    taskList_.erase(it);
  }
  // Only the first match was erased above, so a running quest that shares the task id is cleared
  // here.
  if (runingTask_ && runingTask_->taskId() == taskId) runingTask_ = nullptr;
}

void TaskManager::endShowTaskAlert() {
  if (!runingTask_) return;
  if (GameUI* ui = GameUI::existing()) ui->updateTaskInfo();
  // The quest is already the running one; this calls its start() again after the alert.
  didStartUserTask(runingTask_);
}

// ---- The tracker

void TaskManager::updateTracker(std::int32_t taskId, std::int32_t stepIcon, std::int32_t type) const {
  // Without a HUD the update is dropped, not kept for later. The callers pass an icon as the first
  // argument, and three zeros when no quest is to be shown.
  if (GameUI* ui = GameUI::existing()) ui->updateTaskStatus(taskId, stepIcon, type);
}
