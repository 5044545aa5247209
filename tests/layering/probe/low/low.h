/*
 * Declares lowValue(), the end of the chain that high.cpp calls.
 */
#pragma once
int lowValue();
