// Skeleton: toasts are being built; nothing shows.
#include "ui/ShowItem.h"

namespace gameui {

void ShowItem::showItemAct(const std::string&) {}
void ShowItem::showErrorAct(const platform::Value&) {}
void ShowItem::showErrorAct(int) {}
void ShowItem::PlayAct() {}
void ShowItem::checkNext() {}
void ShowItem::tipsFinlish(VxNode*) {}
void ShowItem::removeAllTips() {}
void ShowItem::stopAll() {}
int ShowItem::tipsSlot() { return 0; }
int ShowItem::tipsOnScreen() { return 0; }
bool ShowItem::tipsFull() { return false; }
std::size_t ShowItem::queuedCount() { return 0; }
bool ShowItem::isPlayPending() { return false; }
float ShowItem::riseHeight(int) { return 0; }

}  // namespace gameui
