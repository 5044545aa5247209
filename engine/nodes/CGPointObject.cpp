/*
 * Fills the record with its ratio and offset; the child pointer stays null until setChild is
 * called.
 */
#include "engine/nodes/CGPointObject.h"

Ref<CGPointObject> CGPointObject::pointWithCGPoint(const CGPoint& ratio, const CGPoint& offset) {
  auto point = make<CGPointObject>();
  return point->initWithCGPoint(ratio, offset) ? point : nullptr;
}

bool CGPointObject::initWithCGPoint(const CGPoint& ratio, const CGPoint& offset) {
  ratio_ = ratio;
  offset_ = offset;
  return true;
}
