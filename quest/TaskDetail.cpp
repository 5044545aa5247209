/*
 * Shows one quest in a pane whose labels and button are created once in init() and refilled by
 * each setTask(). Name and description come from the quest's own info, while the required level
 * and the rewards are looked up in GameDB. Reward text is parsed into currency rows, which are
 * rebuilt for each quest. The button closes the quest window and hands the quest to TaskManager.
 * The busy flag it sets is shared with TaskDetailList, which ignores selections while it is on.
 */
#include "quest/TaskDetail.h"

#include <GLES2/gl2.h>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/render/vxDrawingPrimitives.h"
#include "quest/Task.h"
#include "quest/TaskList.h"
#include "quest/TaskManager.h"
#include "quest/TaskPanel.h"
#include "quest/taskPanelState.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

float taskDetailByDevice(float pad, float phone) { return gameui::onPad() ? pad : phone; }

// The text of a number's leading digits as a level, if any.
std::optional<std::int32_t> taskDetailLeadingNumber(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  // Nine digits reach at most 999999999, which fits in 32 bits; ten might not, so longer numbers
  // give nothing, as does text that starts with no digit.
  if (end == 0 || end > 9) return std::nullopt;
  std::int32_t value = 0;
  // For "12:1" the scan stops at the colon with end at 2, and value goes from 0 to 1 to 12.
  for (std::size_t i = 0; i < end; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

}  // namespace

// The header only declares Task, so the constructor and destructor stand here, where Ref<Task> has
// the complete type.
TaskDetail::TaskDetail() = default;
TaskDetail::~TaskDetail() = default;

bool TaskDetail::init() {
  const bool pad = gameui::onPad();
  if (!VxLayerColor::initWithColor(TaskList::kFill, pad ? 420 : 231, pad ? 488 : 274)) return false;
  titleLabel_ = VxLabelTTF::labelWithString("", "Helvetica-Bold", taskDetailByDevice(22, 13));
  mainLockLabel_ = VxLabelTTF::labelWithString("", "Helvetica-Bold", taskDetailByDevice(16, 10));
  detailLabel_ = VxLabelTTF::labelWithString("", "Helvetica-Bold", taskDetailByDevice(16, 10),
                                             pad ? CGSize{380, 65} : CGSize{240, 245}, 0);
  rewardLabel_ = VxLabelTTF::labelWithString(gameui::localizedText("task_award"), "Helvetica-Bold",
                                             taskDetailByDevice(22, 13));
  rewardInfoLabel_ = VxLabelTTF::labelWithString("", "Helvetica-Bold", taskDetailByDevice(16, 10),
                                                 pad ? CGSize{380, 60} : CGSize{205, 36}, 0);
  // setTask() uses these labels without testing them, so a missing one fails the whole view.
  if (!titleLabel_ || !mainLockLabel_ || !detailLabel_ || !rewardLabel_ || !rewardInfoLabel_) return false;
  titleLabel_->setAnchorPoint(CGPoint{0, 0.5f});
  titleLabel_->setPosition(pad ? CGPoint{27, 450} : CGPoint{13, 252});
  titleLabel_->setColor(kTitleColour);
  addChild(titleLabel_);
  mainLockLabel_->setAnchorPoint(CGPoint{0, 0.5f});
  mainLockLabel_->setColor(kLockColour);
  mainLockLabel_->setVisible(false);
  addChild(mainLockLabel_);
  // Anchored at its top left corner, so the description's box hangs down from this point.
  detailLabel_->setAnchorPoint(CGPoint{0, 1});
  detailLabel_->setPosition(pad ? CGPoint{27, 425} : CGPoint{13, 242});
  detailLabel_->setColor(kDescriptionColour);
  addChild(detailLabel_);
  rewardLabel_->setAnchorPoint(CGPoint{0, 0.5f});
  rewardLabel_->setPosition(pad ? CGPoint{27, 214} : CGPoint{13, 107});
  rewardLabel_->setColor(kTitleColour);
  addChild(rewardLabel_);
  // Under the caption, where the first currency row would stand.
  rewardInfoLabel_->setAnchorPoint(CGPoint{0, 1});
  rewardInfoLabel_->setPosition(pad ? CGPoint{27, 194} : CGPoint{13.5f, 97});
  rewardInfoLabel_->setColor(kDescriptionColour);
  rewardInfoLabel_->setVisible(false);
  addChild(rewardInfoLabel_);

  const std::string base = kFindRoadImage;
  Ref<VxMenuItemImage> button = VxMenuItemImage::itemWithNormalImage(base + "_1.png", base + "_2.png", this,
                                                                     VX_SEL(TaskDetail::findRoadTapped));
  findRoadMenu_ = VxMenu::node();
  // setTask() also uses the menu untested, so it is required. The button is not: if its image item
  // cannot be made, the view works without it.
  if (!findRoadMenu_) return false;
  findRoadMenu_->setPosition(CGPoint{0, 0});
  if (button) {
    button->setPosition(pad ? CGPoint{215, 68} : CGPoint{107, 34});
    if (!pad) button->setScale(1.3f);
    findRoadMenu_->addChild(button);
    findRoadButton_ = button;
  }
  addChild(findRoadMenu_);
  return true;
}

void TaskDetail::draw() {
  // The base fill comes first; drawn after the outline, it would cover it.
  VxLayerColor::draw();
  glLineWidth(1);
  vxPrimSetColorF(TaskList::kOutline.r, TaskList::kOutline.g, TaskList::kOutline.b, TaskList::kOutline.a);
  const CGSize size = contentSize();
  vxPrimBoxOutline(CGPoint{0, 0}, CGPoint{size.width, size.height});
}

// Walks the clauses between bars: "item:3|level:12:1" skips "item", then reads 12 from "12:1". The
// first "level" clause decides even when it has no number, so "level:x|level:5" gives nothing. A
// clause without a colon is passed over.
std::optional<std::int32_t> TaskDetail::levelOfUnlock(const std::string& unlock) {
  std::string_view rest = unlock;
  while (true) {
    const std::size_t bar = rest.find('|');
    // For the last clause bar is npos, and substr then takes all that is left.
    const std::string_view clause = rest.substr(0, bar);
    if (!clause.empty()) {
      const std::size_t colon = clause.find(':');
      if (colon != std::string_view::npos && clause.substr(0, colon) == "level")
        return taskDetailLeadingNumber(clause.substr(colon + 1));
    }
    if (bar == std::string_view::npos) return std::nullopt;
    rest = rest.substr(bar + 1);
  }
}

// An example: [{"t":"i","i":2,"c":50},{"t":"i","i":7,"c":1}] gives the single pair {2, 50},
// because 7 is above kLastRewardKind.
std::vector<std::pair<int, int>> TaskDetail::currencyRewards(const platform::Value& rewardRow) {
  std::vector<std::pair<int, int>> rows;
  const platform::Value& text = platform::get(rewardRow, "reward");
  if (!text.is_string()) return rows;
  boost::system::error_code error;
  // With an error code passed in, bad JSON is reported through it instead of being thrown.
  const platform::Value parsed = boost::json::parse(text.get_string(), error);
  if (error || !parsed.is_array()) return rows;
  for (const platform::Value& entry : parsed.get_array()) {
    if (platform::stringValue(platform::get(entry, "t")) != "i") continue;
    const std::int64_t kind = platform::intValue(platform::get(entry, "i"));
    // The range is tested on the 64-bit value, so the narrowing to int below cannot change it.
    if (kind < kFirstRewardKind || kind > kLastRewardKind) continue;
    rows.emplace_back(static_cast<int>(kind), platform::intValue(platform::get(entry, "c")));
  }
  return rows;
}

void TaskDetail::removeRewardRows() {
  // Each row leaves the view before its reference is dropped; clearing the vector alone would
  // leave the rows on screen, held by their parent.
  for (const Ref<gameui::GameMoney>& row : rewardRows_) row->removeFromParentAndCleanup(true);
  rewardRows_.clear();
}

void TaskDetail::setTask(Task* task) {
  if (!task) {
    setVisible(false);
    return;
  }
  // Held by reference so that findRoadTapped() still has the quest after the list that supplied it
  // is rebuilt.
  task_ = Ref<Task>(task);
  setVisible(true);
  const bool pad = gameui::onPad();
  const platform::Value info = platform::Value(task->taskInfo());
  titleLabel_->setString(platform::stringValue(platform::get(info, "name")));
  mainLockLabel_->setVisible(false);
  const bool unlocked = task->isUnlock();
  findRoadMenu_->setVisible(unlocked);
  // Only a locked main quest can show a level. The rule is read from the database row, and a
  // missing database, rule or level leaves the label hidden.
  if (!unlocked && task->type() == TaskPanel::kMainType) {
    const Ref<GameDB> db = GameDB::shared();
    const platform::Value row =
        db ? db->getTaskInfo(TaskPanel::kMainType, task->taskId()) : platform::Value();
    const std::optional<std::int32_t> level =
        levelOfUnlock(platform::stringValue(platform::get(row, "unlock")));
    // With a rule level of 12, a player at level 9 sees the label and a player at level 12 does
    // not.
    if (level && GameConfigure::shared().getPlayerLevel() < *level) {
      mainLockLabel_->setString(gameui::localizedFormat("task_level", {static_cast<long long>(*level)}));
      // The label follows the name, so this needs the title's new text to be set already: on a
      // phone, a title at x 13 and 80 wide puts it at 13 + 80 + 5 = 98.
      const CGPoint title = titleLabel_->position();
      mainLockLabel_->setPosition(
          CGPoint{title.x + titleLabel_->contentSize().width + (pad ? 10.0f : 5.0f), title.y});
      mainLockLabel_->setVisible(true);
    }
  }
  detailLabel_->setString(platform::stringValue(platform::get(info, "info")));
  detailLabel_->setColor(kDescriptionColour);

  // Every row of the quest shown before goes, however many it had.
  removeRewardRows();
  rewardInfoLabel_->setVisible(false);
  // The caption is hidden up front, so the return below for a missing database leaves no caption
  // without rewards.
  rewardLabel_->setVisible(false);
  const Ref<GameDB> db = GameDB::shared();
  if (!db) return;
  const platform::Value reward = db->getRewardInfo(platform::intValue(platform::get(info, "rid")));
  // Counts the rows actually made, so an entry whose node fails leaves no gap in positions or
  // tags.
  int index = 0;
  for (const auto& [kind, count] : currencyRewards(reward)) {
    Ref<gameui::GameMoney> row = gameui::GameMoney::node();
    if (!row) continue;
    row->setType(kind);
    row->setMoneyValue(count);
    row->setAnchorPoint(CGPoint{0, 0.5f});
    // Rows go downwards: the third one, index 2, stands at 180 - 54 = 126 on a pad and at 90 - 27
    // = 63 on a phone.
    row->setPosition(pad ? CGPoint{27, 180 - 27.0f * static_cast<float>(index)}
                         : CGPoint{13.5f, 90 - 13.5f * static_cast<float>(index)});
    addChild(row, kRewardZ, kFirstRewardTag + index);
    rewardRows_.push_back(row);
    ++index;
  }
  // A reward of things other than currencies is named by its row's text.
  const std::string named = rewardRows_.empty() ? platform::stringValue(platform::get(reward, "info")) : "";
  if (!named.empty()) {
    rewardInfoLabel_->setString(named);
    rewardInfoLabel_->setVisible(true);
  }
  rewardLabel_->setVisible(!rewardRows_.empty() || !named.empty());
}

void TaskDetail::findRoadTapped(platform::Object* /*sender*/) {
  if (questwindow::taskPanelBusy() || !task_) return;
  // Set before the window is removed, so a second tap is ignored. Unlike
  // TaskDetailList::selected(), this method does not clear it.
  questwindow::setTaskPanelBusy(true);
  // The window and this view may go with the removal.
  const Ref<TaskDetail> keep(this);
  // A reference of its own keeps the quest for checkTask(), whatever the removal does to task_.
  const Ref<Task> quest = task_;
  if (gameui::Window* host = gameui::Window::existing()) host->removeWindow(TaskPanel::kWindowType);
  if (TaskManager* manager = TaskManager::shared()) manager->checkTask(quest->userTaskId());
}
