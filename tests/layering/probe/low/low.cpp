/*
 * Returns the constant 1 that highValue() adds to, calling nothing.
 */
#include "low/low.h"
int lowValue() { return 1; }
