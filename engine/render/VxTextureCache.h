#pragma once
// The single store of textures loaded from files, keyed by the file
// utilities' standardised, suffix-free form of the name, so that everything
// naming one picture shares one GL texture. Loads images and PVR files at
// once on request, or in the background on a serial loading queue under a
// second GL context that shares the view's objects, handing the texture back
// on the main thread; wraps decoded images under caller keys; drops textures
// that nothing else holds any more.
//
// Every operation may be called from the main thread or the loading queue: a
// lock guards the table. Textures are destroyed (their GL textures deleted)
// outside the lock, on the thread that drops the last reference.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Selector.h"

class VxTexture2D;

namespace platform {
class GLContext;
struct DecodedImage;
}  // namespace platform

class VxTextureCache : public platform::Object {
 public:
  using TextureBlock = std::function<void(VxTexture2D*)>;

  // The label of the serial queue asynchronous loads run on.
  static constexpr const char* kLoadingQueueName = "org.vexel.texturecacheloading";

  VxTextureCache();
  ~VxTextureCache() override;

  // The shared cache, made on first use; called on the main thread.
  static VxTextureCache* sharedTextureCache();
  // Releases the shared cache; the next sharedTextureCache makes a new one.
  // A load in flight ends first (its texture still reaches its caller).
  static void purgeSharedTextureCache();
  // Returns once every load queued so far has ended (its delivery waits on
  // the main thread).
  void waitForLoads();

  // The GL context of the director's view, which the loader's context shares
  // its textures with. The director installs it when it is made, since the
  // cache sits below it; without it asynchronous loads find no context.
  using ViewContextSource = std::function<platform::GLContext*()>;
  static void setViewContextSource(ViewContextSource source);

  // An empty table and the loading queue.
  virtual bool init();

  // The texture of an image file (PNG, JPEG, or PVR by its extension): the
  // cached one, or one loaded now and cached (the one cached meanwhile by an
  // overlapping load of the name, if any). Null when the name does not
  // resolve or the file cannot be decoded.
  Ref<VxTexture2D> addImage(const std::string& path);
  // The same for a PVR file (plain, ".pvr.gz" or ".pvr.vxz").
  Ref<VxTexture2D> addPVRImage(const std::string& path);

  // Hands the texture of `path` to the block: at once (on the calling thread)
  // when it is cached, otherwise on the main thread after a load on the loading
  // queue; null when the load failed. Queued requests call back in the order
  // they were made.
  void addImageAsync(const std::string& path, TextureBlock block);
  // The same with a target and selector; the target is held until called.
  void addImageAsync(const std::string& path, platform::Object* target, platform::Selector<VxTexture2D*> selector);

  // A texture for a decoded image. With a key, the texture already cached
  // under it (even for another image), or a new one cached under it; without
  // one, a new uncached texture each time.
  Ref<VxTexture2D> addCGImage(const platform::DecodedImage* image, const std::optional<std::string>& key);

  // The texture cached under exactly `key` (not standardised), or null.
  Ref<VxTexture2D> textureForKey(const std::string& key) const;
  // The keys of the cached textures, in the order they were stored.
  std::vector<std::string> keys() const;

  void removeAllTextures();
  // Drops every texture that only the cache holds.
  void removeUnusedTextures();
  // Drops the texture under every key it is stored under; null does nothing.
  void removeTexture(VxTexture2D* texture);
  // Drops the entry of exactly `key` (not standardised).
  void removeTextureForKey(const std::string& key);

  // "<VxTextureCache = 0x... | num of textures =  N | keys: (a, b)>".
  std::string description() const override;
  // Writes one line per texture and a total to the system log, each
  // beginning "Vexel: ".
  void dumpCachedTextureInfo() const;

 private:
  Ref<VxTexture2D> cached(const std::string& key) const;
  // Stores under `key` unless a texture is there already, and answers the
  // texture the table holds under it. Two loads of one name that overlap (one
  // on the loading queue, one on the main thread) both miss the table; the
  // later one then gets the first one's texture, and its own is released by
  // its caller, outside the lock.
  Ref<VxTexture2D> store(const std::string& key, const Ref<VxTexture2D>& texture);
  // Takes out, under the lock, the entries `drop` picks; the caller releases
  // them afterwards.
  std::vector<Ref<VxTexture2D>> takeIf(const std::function<bool(const std::string&, const VxTexture2D&)>& drop);
  // Queues a load whose result goes to `deliver` on the main thread.
  void loadAsync(const std::string& key, std::function<void(VxTexture2D*)> deliver);
  // The loader's GL context, made (on the main thread) from the director's
  // view's context the first time it is needed; null when it cannot be made.
  platform::GLContext* loaderContext();

  mutable std::mutex mutex_;  // guards textures_ and keys_
  std::unordered_map<std::string, Ref<VxTexture2D>> textures_;
  std::vector<std::string> keys_;  // the keys of textures_ in the order stored
  Ref<platform::DispatchQueue> loadingQueue_;
  std::unique_ptr<platform::GLContext> auxGLContext_;
  bool auxContextTried_ = false;
};
