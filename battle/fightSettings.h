#pragma once
// Settings of battles, read from the user defaults (their defaults are
// registered from the bundle's settings-defaults.json), each in one place.
// None is ever logged.

#include <cstddef>
#include <string>
#include <vector>

// "FightSubmissionPassPhrase": the pass phrase whose MD5 digest keys the
// cipher of battle submissions and replays.
std::string fightSubmissionPassPhrase();
// "FightReplayHosts": the host names a replay may be downloaded from. An
// empty list (the default) allows the host of the game's web server only.
std::vector<std::string> fightReplayHosts();
// "FightReplayMaxLength": the most bytes a downloaded replay may inflate to
// (default 16 MiB); a value below 1 counts as the default.
std::size_t fightReplayMaxLength();
// "FightMaxRounds": the most rounds one computed battle runs (default 200);
// a value below 1 counts as the default.
int fightMaxRounds();

inline constexpr std::size_t kFightDefaultReplayMaxLength = 16u << 20;
inline constexpr int kFightDefaultMaxRounds = 200;
