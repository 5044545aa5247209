// What installGameServices connects: the hooks the application layer calls
// (the loading screens, the settings window) reach the floors above it.

#include <gtest/gtest.h>

#include "app/AppHooks.h"
#include "main/installGame.h"

TEST(GameServicesTest, TheApplicationsHooksAreFilled) {
  installGameServices();
  const gameapp::AppHooks& hooks = gameapp::appHooks();
  // The loading screens empty the chat strip's text line through this one.
  ASSERT_TRUE(hooks.clearChatText);
  hooks.clearChatText();  // no HUD yet: nothing to clear, and no fault
  EXPECT_TRUE(hooks.stopTask);
  EXPECT_TRUE(hooks.showReporter);
}
