/*
 * Adds the core and foundation values: 4 + 1 gives 5.
 */
#include "engine/sound/sound.h"
#include "engine/core/core.h"
#include "platform/foundation/foundation.h"
int soundValue() { return coreValue() + foundationValue(); }
