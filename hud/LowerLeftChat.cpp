#include "hud/LowerLeftChat.h"

#include "hud/GameUI.h"

LowerLeftChat* LowerLeftChat::share() {
  GameUI* hud = GameUI::existing();
  return hud ? hud->chat() : nullptr;
}
