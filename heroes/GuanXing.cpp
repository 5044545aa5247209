#include "heroes/GuanXing.h"

#include "engine/core/VxDirector.h"

Ref<GuanXing> GuanXing::create() {
  Ref<GuanXing> panel = makeNode<GuanXing>();
  if (panel) panel->setContentSize(VxDirector::sharedDirector()->winSize());
  return panel;
}
