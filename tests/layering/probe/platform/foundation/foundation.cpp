/*
 * Returns the constant 1 that the gl and sound values add to.
 */
#include "platform/foundation/foundation.h"
int foundationValue() { return 1; }
