/*
 * Keeps a stack of held controllers and starts the game's scene from the director's reshape
 * callback. The constructor puts in the root and popping stops at one entry, so the stack is never
 * empty and both ends can be read without a check.
 */
#include "main/MyNavigationController.h"

#include "app/SNSHelper.h"
#include "world/Game.h"

MyNavigationController::MyNavigationController(platform::Object* root) { stack_.emplace_back(root); }

platform::Object* MyNavigationController::visibleViewController() const { return stack_.back().get(); }

platform::Object* MyNavigationController::rootViewController() const { return stack_.front().get(); }

void MyNavigationController::pushViewController(platform::Object* controller) {
  // Null is ignored, so it cannot become the visible controller.
  if (controller) stack_.emplace_back(controller);
}

void MyNavigationController::popViewController() {
  if (stack_.size() > 1) stack_.pop_back();
}

int MyNavigationController::supportedInterfaceOrientations() const {
  SNSHelper::updateOrientation();
  return UIInterfaceOrientationMaskLandscape;
}

bool MyNavigationController::shouldAutorotateToInterfaceOrientation(int orientation) {
  SNSHelper::updateOrientation();
  return orientation == UIInterfaceOrientationLandscapeLeft ||
         orientation == UIInterfaceOrientationLandscapeRight;
}

void MyNavigationController::directorDidReshapeProjection(VxDirector* director) {
  // Tested before Game::shared() is asked, so a reshape during play leaves the running scene
  // alone.
  if (!director || director->runningScene()) return;
  director->runWithScene(Ref<VxScene>(Game::shared()));
}
