#include "engine/high/moved_down.h"
