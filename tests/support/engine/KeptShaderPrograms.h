#pragma once
// The engine's built-in shader programs compiled once per test executable.
//
// Every drawing test ends with the shared director purged, and with it the
// shader cache, so the next test's cache would compile and link the same
// built-in programs again, and the GL would compile their variants again at
// the first draws. Once kept, each new shader cache built while the process's
// headless context is current gets, for each built-in key, a new VxGLProgram
// sharing a GL program made on that context by the first cache: a new object
// with no uniform value recorded, on a GL program whose uniforms are put back
// to zero (as a program just linked has them). A cache built on any other
// context, or while a program of an earlier cache that shares the kept one is
// still held, builds its own programs, as without this.
//
// HeadlessDirector keeps them in SetUp; a fixture of its own that draws on
// HeadlessGL's context calls keepBuiltinShaderPrograms() before its first
// draw. VxShaderCacheTest checks the default build path with this left off.

namespace vxtest {

// Installs the built-in program source on the shader cache; caches built
// from then on share the kept programs.
void keepBuiltinShaderPrograms();

// Puts back the default: each cache compiles its own built-in programs. The
// programs kept so far stay for the next keepBuiltinShaderPrograms().
void stopKeepingBuiltinShaderPrograms();

}  // namespace vxtest
