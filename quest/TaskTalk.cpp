#include "quest/TaskTalk.h"

#include "ui/AlertManager.h"

namespace {

bool talking = false;

}  // namespace

bool TaskTalk::isTalking() { return talking; }

void TaskTalk::setTalking(bool value) {
  const bool ended = talking && !value;
  talking = value;
  if (ended) gameui::AlertManager::shared()->checkStatus();
}
