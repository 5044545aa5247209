// The older class-level accessors of the director's scheduler, action manager
// and touch dispatcher.

#include "engine/core/VxActionManager.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxScheduler.h"
#include "engine/core/VxTouchDispatcher.h"

VxScheduler* VxScheduler::sharedScheduler() { return VxDirector::sharedDirector()->scheduler(); }

VxActionManager* VxActionManager::sharedManager() { return VxDirector::sharedDirector()->actionManager(); }

VxTouchDispatcher* VxTouchDispatcher::sharedDispatcher() {
  return VxDirector::sharedDirector()->touchDispatcher();
}
