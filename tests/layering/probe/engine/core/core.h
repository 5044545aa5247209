/*
 * Declares coreValue(), which core.cpp builds on the render value.
 */
#pragma once
int coreValue();
