#pragma once
// The HUD root lives in hud/; this header keeps the older include path
// working for the code that still uses it.

#include "hud/GameUI.h"
