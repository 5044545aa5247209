#pragma once
// Reporting of pending OpenGL errors.

namespace platform {

// Reads one pending error of the current GL context. When there is one, prints
// "OpenGL error 0x%04X in %s %d" and a newline to standard output with the
// error code, `operation` and `line`, and answers true; otherwise prints
// nothing and answers false.
bool checkGLError(const char* operation, int line);

}  // namespace platform
