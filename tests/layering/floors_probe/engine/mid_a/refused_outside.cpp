#include "engine/outside/sound.h"
