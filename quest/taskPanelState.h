#pragma once
// State shared by the quest window and its bounty board (one quest window at
// a time): whether a tap of either is being handled or a request of theirs
// waits (further taps are ignored meanwhile), and the quest type whose page
// the window shows (0 while no window is open; the board's cards react only
// on the bounty page, type 3).

namespace questwindow {

bool taskPanelBusy();
void setTaskPanelBusy(bool busy);

int selectedTaskType();
void setSelectedTaskType(int type);

}  // namespace questwindow
