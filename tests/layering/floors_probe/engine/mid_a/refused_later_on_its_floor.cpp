#include "engine/mid_b/later.h"
