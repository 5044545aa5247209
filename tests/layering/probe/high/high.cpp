/*
 * Adds one to the low value, so highValue() returns 2.
 */
#include "high/high.h"
#include "low/low.h"
int highValue() { return lowValue() + 1; }
