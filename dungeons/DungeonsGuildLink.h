#pragma once
// What the dungeons ask of the guild, which lies above them and fills these
// when it is installed. Unset, each answers as if the player had no guild.

#include <functional>

namespace gamedungeons {

struct GuildLink {
  // Whether the player belongs to a guild (the guild map's own check).
  std::function<bool()> isMember;
  // Opens the guild window, creating it when absent.
  std::function<void()> showGuildWindow;
  // Whether the guild practice team screen exists.
  std::function<bool()> isPracticeTeamOpen;
};

GuildLink& guildLink();

// The link's answers, with the defaults above when a function is unset.
bool guildIsMember();
void guildShowWindow();
bool guildPracticeTeamOpen();

}  // namespace gamedungeons
