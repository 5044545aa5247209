#include "engine/render/VxTextureCache.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "engine/render/VxShaderCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/vxMissingImages.h"
#include "engine/support/VxFileUtils.h"
#include "engine/support/vxThreadBlocks.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/gl/GLContext.h"
#include "platform/image/ImageDecoder.h"

namespace {

// Image files larger than this are not read (the decoders refuse pictures
// above 8192 pixels a side anyway).
constexpr std::size_t kMaxImageFileBytes = std::size_t{64} << 20;

Ref<VxTextureCache>& textureCacheInstance() {
  static Ref<VxTextureCache> cache;
  return cache;
}

bool isPVRPath(const std::string& path) {
  const std::string lower = platform::toLowerAscii(path);
  return platform::hasSuffix(lower, ".pvr") || platform::hasSuffix(lower, ".pvr.gz") ||
         platform::hasSuffix(lower, ".pvr.vxz");
}

// The director runs on the main thread: its running thread is the main loop.
platform::RunLoop& directorThread() { return platform::RunLoop::main(); }

VxTextureCache::ViewContextSource& viewContextSource() {
  static auto* source = new VxTextureCache::ViewContextSource();
  return *source;
}

}  // namespace

void VxTextureCache::setViewContextSource(ViewContextSource source) { viewContextSource() = std::move(source); }

VxTextureCache::VxTextureCache() = default;

VxTextureCache::~VxTextureCache() {
  // Every pending load holds the cache, so none is left: the queue's worker is
  // idle, and the loader context is no longer current there.
  loadingQueue_.reset();
  auxGLContext_.reset();
}

VxTextureCache* VxTextureCache::sharedTextureCache() {
  Ref<VxTextureCache>& cache = textureCacheInstance();
  if (!cache) {
    auto made = make<VxTextureCache>();
    if (made->init()) cache = made;
  }
  return cache.get();
}

void VxTextureCache::purgeSharedTextureCache() {
  // A load in flight holds the cache and draws on the loader's context: it
  // ends before the cache is let go, so that no GL work outlives the purge
  // (the director's end, a program's exit).
  if (Ref<VxTextureCache>& cache = textureCacheInstance()) cache->waitForLoads();
  textureCacheInstance().reset();
}

void VxTextureCache::waitForLoads() {
  if (loadingQueue_) loadingQueue_->sync([] {});
}

bool VxTextureCache::init() {
  loadingQueue_ = make<platform::DispatchQueue>(kLoadingQueueName);
  return true;
}

// ---- The table ----

Ref<VxTexture2D> VxTextureCache::cached(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto found = textures_.find(key);
  return found == textures_.end() ? nullptr : found->second;
}

Ref<VxTexture2D> VxTextureCache::store(const std::string& key, const Ref<VxTexture2D>& texture) {
  std::lock_guard lock(mutex_);
  auto [place, added] = textures_.try_emplace(key, texture);
  if (added) keys_.push_back(key);
  return place->second;
}

std::vector<Ref<VxTexture2D>> VxTextureCache::takeIf(
    const std::function<bool(const std::string&, const VxTexture2D&)>& drop) {
  std::vector<Ref<VxTexture2D>> taken;
  std::lock_guard lock(mutex_);
  std::erase_if(keys_, [&](const std::string& key) {
    auto found = textures_.find(key);
    if (!drop(key, *found->second)) return false;
    taken.push_back(std::move(found->second));
    textures_.erase(found);
    return true;
  });
  return taken;
}

Ref<VxTexture2D> VxTextureCache::textureForKey(const std::string& key) const { return cached(key); }

void VxTextureCache::removeAllTextures() {
  takeIf([](const std::string&, const VxTexture2D&) { return true; });
}

void VxTextureCache::removeUnusedTextures() {
  // Under the lock no other thread takes a new reference from the table, so a
  // count of 1 means that only the table holds the texture.
  takeIf([](const std::string&, const VxTexture2D& texture) { return texture.retainCount() == 1; });
}

void VxTextureCache::removeTexture(VxTexture2D* texture) {
  if (!texture) return;
  takeIf([texture](const std::string&, const VxTexture2D& stored) { return &stored == texture; });
}

void VxTextureCache::removeTextureForKey(const std::string& key) {
  takeIf([&key](const std::string& stored, const VxTexture2D&) { return stored == key; });
}

// ---- Synchronous loads ----

namespace {
VxMissingImageObserver& missingImageObserver() {
  static VxMissingImageObserver observer;
  return observer;
}
// Told on the main thread only: a load on the loading queue reports its
// failure when its delivery reaches the main thread.
Ref<VxTexture2D> reportMissing(const std::string& path) {
  if (missingImageObserver() && directorThread().isLoopThread()) missingImageObserver()(path);
  return nullptr;
}
}  // namespace

void vxSetMissingImageObserver(VxMissingImageObserver observer) {
  missingImageObserver() = std::move(observer);
}

Ref<VxTexture2D> VxTextureCache::addImage(const std::string& path) {
  VxFileUtils* files = VxFileUtils::sharedFileUtils();
  const std::string key = files->standarizePath(path);
  if (key.empty()) return reportMissing(path);
  if (auto texture = cached(key)) return texture;

  vxResolutionType resolution = kVxResolutionUnknown;
  const auto fullPath = files->fullPathForFilename(key, &resolution);
  if (!fullPath) return reportMissing(path);
  if (isPVRPath(*fullPath)) return addPVRImage(key);

  const auto bytes = platform::readFileLimited(*fullPath, kMaxImageFileBytes);
  if (!bytes) return reportMissing(path);
  const auto image = platform::decodeImage(platform::asView(*bytes));
  if (!image) return reportMissing(path);
  auto texture = VxTexture2D::textureWithCGImage(&*image, resolution);
  if (!texture) return reportMissing(path);
  return store(key, texture);
}

Ref<VxTexture2D> VxTextureCache::addPVRImage(const std::string& path) {
  const std::string key = VxFileUtils::sharedFileUtils()->standarizePath(path);
  if (key.empty()) return nullptr;
  if (auto texture = cached(key)) return texture;
  auto texture = VxTexture2D::textureWithPVRFile(key);
  if (!texture) return nullptr;
  return store(key, texture);
}

Ref<VxTexture2D> VxTextureCache::addCGImage(const platform::DecodedImage* image,
                                            const std::optional<std::string>& key) {
  if (key) {
    if (auto texture = cached(*key)) return texture;
  }
  auto texture = VxTexture2D::textureWithCGImage(image, kVxResolutionUnknown);
  if (texture && key) return store(*key, texture);
  return texture;
}

// ---- Asynchronous loads ----

platform::GLContext* VxTextureCache::loaderContext() {
  if (auxGLContext_ || auxContextTried_) return auxGLContext_.get();
  // The shared context is made where the view's context is current.
  if (!directorThread().isLoopThread()) return nullptr;
  auxContextTried_ = true;
  platform::GLContext* main = viewContextSource() ? viewContextSource()() : nullptr;
  if (!main || !main->isCurrent()) {
    // A view may come later; try again then.
    auxContextTried_ = false;
    return nullptr;
  }
  // Textures made on the loader thread take their program from the shader
  // cache: build it here, on the main context, before the first load.
  VxShaderCache::sharedShaderCache();
  auxGLContext_ = main->createSharedContext();
  return auxGLContext_.get();
}

void VxTextureCache::loadAsync(const std::string& key, std::function<void(VxTexture2D*)> deliver) {
  platform::GLContext* context = loaderContext();
  Ref<VxTextureCache> self(this);
  loadingQueue_->async([self, context, key, deliver = std::move(deliver)]() mutable {
    Ref<VxTexture2D> texture;
    if (context && context->makeCurrent()) {
      texture = self->addImage(key);
      // The upload must be complete before the main context uses the texture.
      glFlush();
      context->releaseCurrent();
    }
    // Nothing of the request stays on this thread: the cache and the texture
    // are released on the main thread, where their GL objects belong.
    performBlock(
        &directorThread(),
        [self = std::move(self), texture = std::move(texture), key = std::move(key), deliver = std::move(deliver)] {
          if (!texture) reportMissing(key);
          deliver(texture.get());
        },
        false);
  });
}

void VxTextureCache::addImageAsync(const std::string& path, TextureBlock block) {
  const std::string key = VxFileUtils::sharedFileUtils()->standarizePath(path);
  if (auto texture = key.empty() ? nullptr : cached(key)) {
    if (block) block(texture.get());
    return;
  }
  loadAsync(key, [block = std::move(block)](VxTexture2D* texture) {
    if (block) block(texture);
  });
}

void VxTextureCache::addImageAsync(const std::string& path, platform::Object* target,
                                   platform::Selector<VxTexture2D*> selector) {
  Ref<platform::Object> held(target);
  addImageAsync(path, [held, selector = std::move(selector)](VxTexture2D* texture) { selector(held.get(), texture); });
}

// ---- Listings ----

std::vector<std::string> VxTextureCache::keys() const {
  std::lock_guard lock(mutex_);
  return keys_;
}

std::string VxTextureCache::description() const {
  std::lock_guard lock(mutex_);
  const std::string keys = "(" + platform::join(keys_, ", ") + ")";
  return fmt::format("<{} = {} | num of textures =  {} | keys: {}>", className(), static_cast<const void*>(this),
                     textures_.size(), keys);
}

void VxTextureCache::dumpCachedTextureInfo() const {
  std::lock_guard lock(mutex_);
  std::uint64_t totalBytes = 0;
  long count = 0;
  for (const std::string& key : keys_) {
    const VxTexture2D& texture = *textures_.at(key);
    const std::uint64_t bpp = texture.bitsPerPixelForFormat();
    const std::uint64_t bytes = bpp * texture.pixelsWide() * texture.pixelsHigh() / 8;
    totalBytes += bytes;
    ++count;
    fmt::print(stderr, "Vexel: \"{}\"\trc={}\tid={}\t{} x {}\t@ {} bpp =>\t{} KB\n", key, texture.retainCount(),
               texture.name(), texture.pixelsWide(), texture.pixelsHigh(), bpp, bytes / 1024);
  }
  fmt::print(stderr, "Vexel: VxTextureCache dumpDebugInfo:\t{} textures,\tfor {} KB ({:.2f} MB)\n", count,
             totalBytes / 1024, static_cast<double>(totalBytes) / (1024.0 * 1024.0));
}
