#include "engine/mid_a/earlier.h"
