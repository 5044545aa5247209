/*
 * Calls from low up into high, whose value comes from low.
 */
#include "high/high.h"
int lowCallsHigh() { return highValue(); }
