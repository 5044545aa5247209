#include "engine/high/top.h"
