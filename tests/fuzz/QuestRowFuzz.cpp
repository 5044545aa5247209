// A quest from a row whose parts come from the input: the step script text,
// the unlock rule and a dialogue line, split at the first two NUL bytes.
// Whatever they hold, the quest reads its script without failing, every
// step it loads (in range, past the end and before the start) is an object
// whose action is what the quest reports, the next action of the last step
// is 0, the unlock rule answers, and the dialogue line's tags are replaced
// without growing the line (the name is shorter than its tag).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/GameConfigure.h"
#include "platform/foundation/Value.h"
#include "quest/Task.h"

namespace {

void questRowCheck(bool condition) {
  if (!condition) std::abort();
}

platform::Value& questRowFuzzRow() {
  static platform::Value row;
  return row;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  GameConfigure::StaticRows rows;
  rows.task = [](std::int64_t type, std::int64_t id) {
    return type == 1 && id == 1 ? questRowFuzzRow() : platform::Value();
  };
  GameConfigure::shared().setStaticRows(std::move(rows));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t first = input.find('\0');
  const std::string_view scriptText = input.substr(0, first);
  std::string_view unlockText;
  std::string_view message;
  if (first != std::string_view::npos) {
    const std::string_view rest = input.substr(first + 1);
    const std::size_t second = rest.find('\0');
    unlockText = rest.substr(0, second);
    if (second != std::string_view::npos) message = rest.substr(second + 1);
  }

  questRowFuzzRow() = platform::Dict{{"type", 1}, {"step", std::string(scriptText)}, {"unlock", std::string(unlockText)}};
  const Ref<Task> task = Task::TaskWithData(platform::Dict{{"id", 9}, {"tid", 1}, {"step", 0}});
  const std::int32_t count = task->stepCount();
  const std::int32_t last = count < 0 ? 0 : (count > 64 ? 64 : count);
  for (std::int32_t step = -1; step <= last + 1; ++step) {
    task->setStep(step);
    task->loadStepData();
    questRowCheck(task->runingStepData().is_object());
    questRowCheck(task->currentAction() == platform::intValue(platform::get(task->runingStepData(), "action")));
    if (std::int64_t{step} + 1 >= count) questRowCheck(task->getNextAction() == 0);
    (void)task->getStageId();
    (void)task->getLatelyMoveStepData();
    (void)Task::stepTile(platform::get(task->runingStepData(), "data"));
  }
  (void)task->isUnlock();

  for (const std::int32_t sex : {0, 1, 2}) {
    const std::string shown = Task::replaceTextTags(message, "Li", sex);
    questRowCheck(shown.size() <= message.size());
  }
  questRowFuzzRow() = platform::Value();
  return 0;
}
