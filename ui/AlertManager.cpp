// Skeleton: the alert queue is being built; nothing shows.
#include "ui/AlertManager.h"

#include "engine/input/VxLayerColor.h"

namespace gameui {

void AlertManager::setNpcAlertMaker(NpcAlertMaker) {}
void AlertManager::setTaskAlertMaker(TaskAlertMaker) {}
AlertManager* AlertManager::shared() {
  static Ref<AlertManager> manager = make<AlertManager>();
  return manager.get();
}
void AlertManager::stopAll() {}
bool AlertManager::hasAlertShared() { return false; }
void AlertManager::showMessage(const std::string&, platform::Object*, const Call&, float) {}
void AlertManager::showMessageWithConfirm(const std::string&, platform::Object*, const Call&) {}
void AlertManager::showMessageWithCanel(const std::string&, platform::Object*, const Call&) {}
void AlertManager::showMessage(const std::string&, platform::Object*, const Call&, const Call&) {}
MessageAlert* AlertManager::showMessage(const std::string&, platform::Object*, const Call&, const Call&,
                                        VxNode*) {
  return nullptr;
}
void AlertManager::showUrgentMessage(const std::string&, platform::Object*, const Call&, const Call&) {}
MessageAlert* AlertManager::showUrgentMessage(const std::string&, platform::Object*, const Call&,
                                              const Call&, VxNode*) {
  return nullptr;
}
MessageAlert* AlertManager::showMessageWithSettingFormFather(const std::string&, platform::Object*,
                                                             const Call&, const Call&,
                                                             const std::string&, const std::string&,
                                                             VxNode*) {
  return nullptr;
}
MessageAlert* AlertManager::showMessageWithSetting(const std::string&, platform::Object*, const Call&,
                                                   const std::string&, const std::string&) {
  return nullptr;
}
MessageAlert* AlertManager::showUrgentMessageWithSetting(const std::string&, platform::Object*,
                                                         const Call&, const std::string&,
                                                         const std::string&) {
  return nullptr;
}
MessageAlert* AlertManager::showError(const std::string&, platform::Object*, const Call&, VxNode*) {
  return nullptr;
}
void AlertManager::showNPCMessage(const std::string&, std::int32_t, platform::Object*, const Call&,
                                  const Call&) {}
void AlertManager::showTaskAlert(const Ref<platform::Object>&, platform::Object*, const Call&, bool) {}
void AlertManager::showReceiveItem(const platform::Dict&) {}
void AlertManager::showReceiveItemWithArray(const platform::List&) {}
std::string AlertManager::receiveItemText(const platform::Dict&) { return {}; }
void AlertManager::addAlert(const Ref<GameAlert>&) {}
void AlertManager::checkAlert() {}
void AlertManager::remove() {}
void AlertManager::closeAlert() {}
void AlertManager::checkStatus() {}
bool AlertManager::hasAlert() const { return false; }
bool AlertManager::alertEnter(VxNode*) { return false; }
AlertManager::~AlertManager() = default;
void AlertManager::endEnter(VxNode*) {}

}  // namespace gameui
