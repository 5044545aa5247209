#pragma once
// What the dungeons ask of the guild, which lies above them and fills these
// when it is installed. Unset, each answers as if the player had no guild.

#include <functional>

class VxNode;

namespace gamedungeons {

struct GuildLink {
  // Whether the player belongs to a guild (the guild map's own check).
  std::function<bool()> isMember;
  // Opens the guild window, creating it when absent.
  std::function<void()> showGuildWindow;
  // Whether the guild practice team screen exists.
  std::function<bool()> isPracticeTeamOpen;
  // The guild window, made and shown when absent (null when it cannot be).
  std::function<VxNode*()> guildWindow;
};

GuildLink& guildLink();

// The link's answers, with the defaults above when a function is unset.
bool guildIsMember();
void guildShowWindow();
bool guildPracticeTeamOpen();
VxNode* guildWindowNode();

}  // namespace gamedungeons
