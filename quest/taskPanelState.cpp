/*
 * Keeps two process-wide values behind plain accessors, starting as not busy and type 0, with no
 * locking of their own.
 */
#include "quest/taskPanelState.h"

namespace questwindow {

namespace {
bool questWindowBusyFlag = false;
int questWindowSelectedType = 0;
}  // namespace

bool taskPanelBusy() { return questWindowBusyFlag; }
void setTaskPanelBusy(bool busy) { questWindowBusyFlag = busy; }

int selectedTaskType() { return questWindowSelectedType; }
void setSelectedTaskType(int type) { questWindowSelectedType = type; }

}  // namespace questwindow
