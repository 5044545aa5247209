#pragma once
// What the heroes' installer (installHeroesUiHooks) sets process-wide, kept
// as a fixture found it and put back after its test. A fixture that installs
// it holds one as a member.

#include "heroes/GuanXingRoom.h"
#include "heroes/installHeroesUiHooks.h"
#include "items/CharacterPanelLink.h"
#include "tests/support/KeptGlobals.h"

namespace heroestest {

class KeptHeroesHooks : public vxtest::KeptGlobals {
 public:
  KeptHeroesHooks() {
    keepPanelMakers(heroesWindowMakers());
    keepPanelMakers(std::vector<int>{GuanXingRoom::kWindowType});
    onRestore([saved = CharacterPanelLink::equipingProbe()] { CharacterPanelLink::setEquipingProbe(saved); });
  }
};

}  // namespace heroestest
