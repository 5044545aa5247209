#include "engine/high/top.h"

#include <vector>

#include "engine/low/base.h"
#include "engine/mid_a/earlier.h"
#include "engine/mid_b/later.h"
