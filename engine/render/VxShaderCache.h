#pragma once
// The shader programs by key: the eight built-in programs (keys
// kVxShader_...), built when the cache is made, and any program added later.
// One shared cache, made on first use on the thread of the main GL context;
// lookups are safe from the texture loader's thread too. Programs cannot be
// built without a current GL context: a cache made before there is one
// builds its built-in programs at the first sharedShaderCache once there is.

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/render/VxGLProgram.h"
#include "platform/foundation/Object.h"

class VxShaderCache : public platform::Object {
 public:
  VxShaderCache() = default;

  // The shared cache, made (with its built-in programs) on first use.
  static VxShaderCache* sharedShaderCache();
  // Drops the shared cache; the next sharedShaderCache builds a new one.
  static void purgeSharedShaderCache();
  // The same as purgeSharedShaderCache.
  static void purgeSharedTextureCache() { purgeSharedShaderCache(); }

  // Where loadDefaultShaders gets each built-in program: by default it calls
  // `build`, which compiles and links the program. A process that makes and
  // drops many caches on one GL context may answer programs that share GL
  // programs it keeps (VxGLProgram::programSharing) rather than compile the
  // same sources again. An empty source puts the default back.
  using BuiltinProgramSource =
      std::function<Ref<VxGLProgram>(const std::string& key, const std::function<Ref<VxGLProgram>()>& build)>;
  static void setBuiltinProgramSource(BuiltinProgramSource source);

  // An empty table, then loadDefaultShaders when a GL context is current
  // (else at the first sharedShaderCache after one is).
  virtual bool init();
  // Builds the built-in programs and stores each under its key. A program
  // that does not build (logged by VxGLProgram) is left out.
  void loadDefaultShaders();

  // The program stored under `key`, or null.
  Ref<VxGLProgram> programForKey(const std::string& key) const;
  // Stores the program under `key`, replacing any other; null is refused.
  void addProgram(const Ref<VxGLProgram>& program, const std::string& key);

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Ref<VxGLProgram>> programs_;
  // init found no current GL context: the built-in programs are still to be
  // built. Read and written under the shared cache's lock.
  bool defaultsPending_ = false;
};
