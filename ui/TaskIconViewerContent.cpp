#include "ui/TaskIconViewerContent.h"

#include "ui/iconLoaderSupport.h"

namespace gameui {

using namespace iconloader;

Ref<TaskIconViewerContent> TaskIconViewerContent::create(const std::string& task) {
  auto loader = node();
  if (loader) loader->showTask(task);
  return loader;
}

void TaskIconViewerContent::showTask(const std::string& task) {
  task_ = task;
  showTask();
}

void TaskIconViewerContent::showTask() {
  removeChildByTag(kPlaceholderTag, true);
  // The name comes from data: it names a file of the folder or nothing.
  if (!isPlainName(task_)) return;
  showStill({kTaskIconType, "task_icon_" + task_ + ".png",
             showCall(&TaskIconViewerContent::showTask, "showTask"), Placement::Origin, Indicator::None},
            &picture_);
}

void TaskIconViewerContent::onExit() {
  task_.clear();
  AnchoredViewerContent::onExit();
}

}  // namespace gameui
