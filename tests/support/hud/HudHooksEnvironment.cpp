// Linked into the test executables that hold the HUD but start no client (the
// world's and the HUD's, the battle's, the quests', the stand-ins'): before
// the first test, the HUD fills the world's HUD hooks, as the client's start
// does, so that the world reaches whatever HUD a test or the code under test
// makes. The client's tests install them through installGameServices instead.

#include <gtest/gtest.h>

#include "hud/installHudHooks.h"

namespace {

class HudHooksEnvironment final : public ::testing::Environment {
  void SetUp() override { installHudHooks(); }
};

[[maybe_unused]] const ::testing::Environment* const hudHooksEnvironment =
    ::testing::AddGlobalTestEnvironment(new HudHooksEnvironment);

}  // namespace
