/*
 * Passes on soundValue() from core, while sound.cpp itself calls coreValue().
 */
#include "engine/sound/sound.h"
int coreCallsSound() { return soundValue(); }
