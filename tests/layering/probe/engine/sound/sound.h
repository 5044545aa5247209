/*
 * Declares soundValue(), which draws on core yet is called from includes_sound.cpp.
 */
#pragma once
int soundValue();
