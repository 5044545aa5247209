/*
 * Supplies the default reverse, whose null result callers must check for.
 */
#include "engine/actions/VxFiniteTimeAction.h"

Ref<VxFiniteTimeAction> VxFiniteTimeAction::reverse() const { return nullptr; }
