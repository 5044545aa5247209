// The loader of a quest icon; a name holding "/", "\\" or ".." names no file and shows nothing.
#pragma once

#include <string>

#include "ui/AnchoredViewerContent.h"

namespace gameui {

class TaskIconViewerContent : public AnchoredViewerContent {
 public:
  static Ref<TaskIconViewerContent> node() { return makeNode<TaskIconViewerContent>(); }
  static Ref<TaskIconViewerContent> create(const std::string& task);
  void showTask(const std::string& task);
  // "task_icon_%@.png" under type 35.
  void showTask();
  void onExit() override;
  const std::string& task() const { return task_; }
  VxSprite* icon() const { return picture_.get(); }

 private:
  std::string task_;
};

}  // namespace gameui
