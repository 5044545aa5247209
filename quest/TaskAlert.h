#pragma once
// A quest's notice, queued by the alert queue: a line about the quest and an
// OK button. OK, or a tap anywhere, sends the call to the target, so that
// the quest goes on however the notice is dismissed.

#include "quest/FramedAlert.h"

class TaskAlert : public FramedAlert {
 public:
  static Ref<TaskAlert> node() { return makeNode<TaskAlert>(); }

  bool init() override;

  platform::Object* task() const { return task_.get(); }
  void setTask(const Ref<platform::Object>& task) { task_ = task; }
  bool bNeedInfo() const { return needInfo_; }
  void setBNeedInfo(bool needInfo) { needInfo_ = needInfo; }

 protected:
  std::vector<Button> makeButtons() override;
  void tappedOutside() override { send(call()); }

 private:
  Ref<platform::Object> task_;
  bool needInfo_ = false;
};
