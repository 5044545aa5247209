/*
 * Passes each guild question on to a function held in one static struct, testing first that it is
 * set, so an unfilled link answers false, null or does nothing.
 */
#include "dungeons/DungeonsGuildLink.h"

namespace gamedungeons {

GuildLink& guildLink() {
  static GuildLink link;
  return link;
}

bool guildIsMember() { return guildLink().isMember && guildLink().isMember(); }

void guildShowWindow() {
  if (guildLink().showGuildWindow) {
    guildLink().showGuildWindow();
  }
}

VxNode* guildWindowNode() { return guildLink().guildWindow ? guildLink().guildWindow() : nullptr; }

bool guildPracticeTeamOpen() { return guildLink().isPracticeTeamOpen && guildLink().isPracticeTeamOpen(); }

}  // namespace gamedungeons
