/*
 * Builds the built-in GL programs from a table and hands out programs by key. sharedShaderCache
 * makes the cache, or finishes one that was made before a GL context was current. Two locks are at
 * work: one guards the shared instance and its pending flag, the other a cache's own table, and
 * where both are held the shared one is taken first. Neither can be taken twice by the same
 * thread, which decides where each is released.
 */
#include "engine/render/VxShaderCache.h"

#include <mutex>

#include "engine/render/vxShaders.h"
#include "platform/gl/GLContext.h"

namespace {

// Never destroyed: its programs must not be deleted at exit, after the GL
// driver may have shut down.
Ref<VxShaderCache>& shaderCacheInstance() {
  static auto* cache = new Ref<VxShaderCache>();
  return *cache;
}

// Textures made on the loader thread look their program up here too.
std::mutex& sharedCacheMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

VxShaderCache::BuiltinProgramSource& builtinProgramSource() {
  static auto* source = new VxShaderCache::BuiltinProgramSource();
  return *source;
}

struct BuiltinProgram {
  // The sources are held as addresses of their pointers, so the text itself is looked up when a
  // program is built.
  const char* key;
  const GLchar* const* vertexSource;
  const GLchar* const* fragmentSource;
  // Attribute names and indices, as the sources declare them.
  struct Attribute {
    const char* name;
    GLuint index;
  };
  Attribute attributes[3];
  // How many of the three attributes are real. Building stops there, before the empty entries,
  // whose null names cannot be turned into strings.
  int attributeCount;
  // The fragment is the vertex colour times the texel.
  bool colourTimesTexel = false;
};

// GLSL names are case-sensitive: the last entry has a_texcoord where the others have a_texCoord.
const BuiltinProgram kBuiltinPrograms[] = {
    {kVxShader_PositionTextureColor, &vxPositionTextureColor_vert, &vxPositionTextureColor_frag,
     {{"a_position", kVxAttribPosition}, {"a_color", kVxAttribColor}, {"a_texCoord", kVxAttribTexCoord}},
     3,
     true},
    {kVxShader_PositionTextureColorAlphaTest, &vxPositionTextureColor_vert, &vxPositionTextureColorAlphaTest_frag,
     {{"a_position", kVxAttribPosition}, {"a_color", kVxAttribColor}, {"a_texCoord", kVxAttribTexCoord}}, 3},
    {kVxShader_PositionColor, &vxPositionColor_vert, &vxPositionColor_frag,
     {{"a_position", kVxAttribPosition}, {"a_color", kVxAttribColor}, {}}, 2},
    {kVxShader_PositionTexture, &vxPositionTexture_vert, &vxPositionTexture_frag,
     {{"a_position", kVxAttribPosition}, {"a_texCoord", kVxAttribTexCoord}, {}}, 2},
    {kVxShader_PositionTexture_uColor, &vxPositionTexture_uColor_vert, &vxPositionTexture_uColor_frag,
     {{"a_position", kVxAttribPosition}, {"a_texCoord", kVxAttribTexCoord}, {}}, 2},
    {kVxShader_PositionTextureA8Color, &vxPositionTextureA8Color_vert, &vxPositionTextureA8Color_frag,
     {{"a_position", kVxAttribPosition}, {"a_color", kVxAttribColor}, {"a_texCoord", kVxAttribTexCoord}}, 3},
    {kVxShader_Position_uColor, &vxPosition_uColor_vert, &vxPosition_uColor_frag,
     {{"a_position", kVxAttribPosition}, {}, {}}, 1},
    {kVxShader_PositionLengthTextureColor, &vxPositionLengthTextureColor_vert, &vxPositionLengthTextureColor_frag,
     {{"a_position", kVxAttribPosition}, {"a_color", kVxAttribColor}, {"a_texcoord", kVxAttribTexCoord}}, 3},
};

}  // namespace

VxShaderCache* VxShaderCache::sharedShaderCache() {
  // Held while the built-in programs are built, so a second thread waits for a complete set. The
  // program source and anything it calls must therefore not call sharedShaderCache, or the thread
  // would wait for itself.
  std::lock_guard lock(sharedCacheMutex());
  auto& cache = shaderCacheInstance();
  if (!cache) {
    auto made = make<VxShaderCache>();
    // A cache whose init fails is not kept, so this call answers null and the next one tries
    // again.
    if (made->init()) cache = made;
  } else if (cache->defaultsPending_ && platform::GLContext::anyCurrent()) {
    cache->loadDefaultShaders();
  }
  // The pointer carries no reference: after a purge it is good only while something else holds the
  // cache.
  return cache.get();
}

void VxShaderCache::purgeSharedShaderCache() {
  // Locals are destroyed in reverse order, so this must stay declared above the lock for the cache
  // and its programs to be released after unlocking.
  Ref<VxShaderCache> dropped;  // released outside the lock
  std::lock_guard lock(sharedCacheMutex());
  dropped.swap(shaderCacheInstance());
}

bool VxShaderCache::init() {
  {
    // The scope ends before the built-in programs are loaded, because addProgram takes the same
    // lock for each one.
    std::lock_guard lock(mutex_);
    programs_.clear();
    programs_.reserve(10);
  }
  if (platform::GLContext::anyCurrent()) {
    loadDefaultShaders();
  } else {
    defaultsPending_ = true;
  }
  return true;
}

void VxShaderCache::setBuiltinProgramSource(BuiltinProgramSource source) {
  // Affects later loads only; programs already stored stay as they are.
  builtinProgramSource() = std::move(source);
}

void VxShaderCache::loadDefaultShaders() {
  // Cleared before building, so a program that fails is not tried again at every later lookup.
  defaultsPending_ = false;
  const BuiltinProgramSource& source = builtinProgramSource();
  for (const auto& builtin : kBuiltinPrograms) {
    const std::function<Ref<VxGLProgram>()> build = [&builtin]() -> Ref<VxGLProgram> {
      auto program = VxGLProgram::programWithVertexShaderByteArray(*builtin.vertexSource, *builtin.fragmentSource);
      if (!program) return nullptr;
      for (int i = 0; i < builtin.attributeCount; ++i) {
        // Attribute bindings take effect at the next link, so they all come before it.
        program->addAttribute(builtin.attributes[i].name, builtin.attributes[i].index);
      }
      if (!program->link()) return nullptr;
      // Uniform locations exist only once the program is linked.
      program->updateUniforms();
      program->setFragmentIsColourTimesTexel(builtin.colourTimesTexel);
      return program;
    };
    // A failed build arrives as null, which addProgram ignores, and the loop goes on to the other
    // programs.
    addProgram(source ? source(builtin.key, build) : build(), builtin.key);
  }
}

Ref<VxGLProgram> VxShaderCache::programForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto found = programs_.find(key);
  // The reference is copied while the lock is held, so the caller's program survives if its entry
  // is replaced afterwards.
  return found == programs_.end() ? nullptr : found->second;
}

void VxShaderCache::addProgram(const Ref<VxGLProgram>& program, const std::string& key) {
  if (!program) return;
  std::lock_guard lock(mutex_);
  programs_[key] = program;
}
