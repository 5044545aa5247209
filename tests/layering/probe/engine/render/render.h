/*
 * Declares renderValue(), which core.cpp calls and render.cpp builds on glValue().
 */
#pragma once
int renderValue();
