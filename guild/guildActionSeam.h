#pragma once
// Where the activities page starts a guild map action (1 cat, 3 the map
// only, 4 engraving, 5 guild boss).

void startGuildMapAction(int action);
// The last action asked for (tests).
int lastGuildMapAction();
