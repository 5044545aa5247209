/*
 * Declares highValue(), which rests on lowValue() and is called from includes_high.cpp.
 */
#pragma once
int highValue();
