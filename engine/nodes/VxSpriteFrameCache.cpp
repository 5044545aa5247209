// VxSpriteFrameCache: sheet reading, aliases and removal.

#include "engine/nodes/VxSpriteFrameCache.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/render/VxTexture2D.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/GeometryText.h"
#include "platform/foundation/PathNames.h"
#include "platform/foundation/PropertyList.h"

namespace {

// Holds the cache's own reference to the shared instance. Callers get a plain pointer from it, so
// one kept across a purge must be asked for again unless the caller holds its own reference.
Ref<VxSpriteFrameCache> spriteFrameCacheInstance;

// A value that is not a string reads as empty text, so a field of the wrong type is handled just
// like an empty one.
std::string textOf(const platform::Value& dict, const char* key) {
  const platform::Value& v = platform::get(dict, key);
  return v.is_string() ? std::string(v.as_string()) : std::string();
}

// The sheet named `plist`, resolved by the file utilities; nothing when it
// cannot be found or read, or is not a dictionary.
std::optional<platform::Dict> readSheet(const std::string& plist) {
  auto path = VxFileUtils::sharedFileUtils()->fullPathForFilename(plist);
  if (!path) return std::nullopt;
  auto value = platform::readPropertyList(*path);
  if (!value || !value->is_object()) return std::nullopt;
  return value->as_object();
}

}  // namespace

VxSpriteFrameCache::VxSpriteFrameCache() = default;
VxSpriteFrameCache::~VxSpriteFrameCache() = default;

VxSpriteFrameCache* VxSpriteFrameCache::sharedSpriteFrameCache() {
  if (!spriteFrameCacheInstance) {
    auto cache = make<VxSpriteFrameCache>();
    if (cache->init()) spriteFrameCacheInstance = cache;
    // Registered when the cache is made, so a run that never asks for it adds no hook.
    VxDirector::registerPurgeHook({kVxPurgeRankSpriteFrames, "sprite frames", &purgeSharedSpriteFrameCache});
  }
  return spriteFrameCacheInstance.get();
}

void VxSpriteFrameCache::purgeSharedSpriteFrameCache() { spriteFrameCacheInstance = nullptr; }

// The reserved numbers are only starting room, not limits: the containers grow past them.
bool VxSpriteFrameCache::init() {
  spriteFrames_.clear();
  spriteFrames_.reserve(100);
  spriteFramesAliases_.clear();
  spriteFramesAliases_.reserve(10);
  loadedFilenames_.clear();
  loadedFilenames_.reserve(30);
  return true;
}

// ---- Adding

void VxSpriteFrameCache::addSpriteFramesWithDictionaryTextureReference(const platform::Dict& dictionary,
                                                                       const TextureReference& texture) {
  // Turns each entry of "frames" into one frame stored under the entry's key. The format decides
  // which fields are read, and `texture` decides whether the frame gets a texture, a file name or
  // neither. A sheet without a metadata dictionary is read as format 0.
  const platform::Value& metadata = platform::get(dictionary, "metadata");
  const int format = metadata.is_object() ? platform::intValue(platform::get(metadata, "format")) : 0;
  // Other format numbers have no known frame layout: their frames are skipped.
  if (format < 0 || format > 3) return;

  const platform::Dict& frames = platform::dictValue(platform::get(dictionary, "frames"));
  for (const auto& entry : frames) {
    const platform::Value& f = entry.value();
    // An entry that is not a dictionary is passed over alone; the rest of the sheet still loads.
    if (!f.is_object()) continue;
    const std::string name(entry.key());

    CGRect rect{};
    bool rotated = false;
    CGPoint offset{};
    CGSize originalSize{};
    // Format 0 spells out each number in its own field and has no rotation, so `rotated` stays
    // false.
    if (format == 0) {
      auto num = [&](const char* key) { return platform::floatValue(platform::get(f, key)); };
      rect = CGRect{{num("x"), num("y")}, {num("width"), num("height")}};
      offset = CGPoint{num("offsetX"), num("offsetY")};
      // Read as integers; some tools write negative original sizes.
      auto whole = [&](const char* key) {
        return static_cast<float>(std::fabs(static_cast<double>(platform::intValue(platform::get(f, key)))));
      };
      originalSize = CGSize{whole("originalWidth"), whole("originalHeight")};
    } else if (format == 1 || format == 2) {
      rect = platform::rectFromString(textOf(f, "frame"));
      // Formats 1 and 2 differ only here: a "rotated" field in a format 1 sheet is ignored.
      rotated = format == 2 && platform::boolValue(platform::get(f, "rotated"));
      offset = platform::pointFromString(textOf(f, "offset"));
      originalSize = platform::sizeFromString(textOf(f, "sourceSize"));
    } else {
      const CGSize spriteSize = platform::sizeFromString(textOf(f, "spriteSize"));
      const CGRect textureRect = platform::rectFromString(textOf(f, "textureRect"));
      // Only the origin of "textureRect" counts; the size comes from "spriteSize". An origin of
      // (10, 20) with a sprite size of 64 x 32 gives the rectangle (10, 20, 64, 32), whatever size
      // "textureRect" itself states.
      rect = CGRect{textureRect.origin, spriteSize};
      rotated = platform::boolValue(platform::get(f, "textureRotated"));
      offset = platform::pointFromString(textOf(f, "spriteOffset"));
      originalSize = platform::sizeFromString(textOf(f, "spriteSourceSize"));
      for (const platform::Value& alias : platform::listValue(platform::get(f, "aliases"))) {
        // An alias points to a frame's name, not to the frame, so it follows whichever frame is
        // stored under that name later. An alias declared again points to the newest name.
        if (alias.is_string()) spriteFramesAliases_[std::string(alias.as_string())] = name;
      }
    }

    auto frame = make<VxSpriteFrame>();
    // The five-argument forms take pixels, so the sheet's numbers are handed over unscaled and the
    // frame derives its values in points.
    if (const auto* filename = std::get_if<std::string>(&texture)) {
      frame->initWithTextureFilename(*filename, rect, rotated, offset, originalSize);
    } else if (const auto* tex = std::get_if<Ref<VxTexture2D>>(&texture)) {
      frame->initWithTexture(*tex, rect, rotated, offset, originalSize);
    } else {
      frame->initWithTexture(nullptr, rect, rotated, offset, originalSize);
    }
    // A frame of the same name from an earlier sheet is replaced; code that still holds the
    // earlier frame keeps that one.
    spriteFrames_[name] = frame;
  }
}

void VxSpriteFrameCache::addSpriteFramesWithDictionary(const platform::Dict& dictionary,
                                                       const std::string& textureFilename) {
  addSpriteFramesWithDictionaryTextureReference(dictionary, TextureReference(textureFilename));
}

void VxSpriteFrameCache::addSpriteFramesWithDictionary(const platform::Dict& dictionary,
                                                       const Ref<VxTexture2D>& texture) {
  addSpriteFramesWithDictionaryTextureReference(dictionary,
                                                texture ? TextureReference(texture) : TextureReference());
}

void VxSpriteFrameCache::addSpriteFramesWithFileTextureReference(const std::string& plist,
                                                                 const TextureReference& texture) {
  // The first load decides the texture: a later call for the same sheet name with another texture
  // returns here and changes nothing.
  if (loadedFilenames_.contains(plist)) return;
  if (auto sheet = readSheet(plist)) addSpriteFramesWithDictionaryTextureReference(*sheet, texture);
  // Recorded even when nothing was read, which spares a new file search on each call. A sheet that
  // appears later loads only once its name is forgotten, for example through
  // removeSpriteFramesFromFile.
  loadedFilenames_.insert(plist);
}

void VxSpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
  if (loadedFilenames_.contains(plist)) return;
  if (auto sheet = readSheet(plist)) {
    // The path is built from `plist` as given, not from its resolved path. For "ui/hero.plist", a
    // texture named "atlas.png" gives "ui/atlas.png", and no name gives "ui/hero.png".
    const std::string named = textOf(platform::get(*sheet, "metadata"), "textureFileName");
    // Named beside the sheet, or the sheet's own name with the extension "png".
    const std::string texturePath =
        named.empty() ? platform::appendingPathExtension(platform::deletingPathExtension(plist), "png")
                      : platform::appendingPathComponent(platform::deletingLastPathComponent(plist), named);
    addSpriteFramesWithDictionaryTextureReference(*sheet, TextureReference(texturePath));
  }
  loadedFilenames_.insert(plist);
}

void VxSpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                                 const std::string& textureFilename) {
  addSpriteFramesWithFileTextureReference(plist, TextureReference(textureFilename));
}

void VxSpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const Ref<VxTexture2D>& texture) {
  addSpriteFramesWithFileTextureReference(plist, texture ? TextureReference(texture) : TextureReference());
}

void VxSpriteFrameCache::addSpriteFrame(const Ref<VxSpriteFrame>& frame, const std::string& frameName) {
  if (frame) spriteFrames_[frameName] = frame;
}

VxSpriteFrame* VxSpriteFrameCache::spriteFrameByName(const std::string& name) const {
  // A frame's own name wins over an alias spelled the same. The returned pointer carries no
  // reference, so the caller must retain a frame it wants to keep beyond a removal.
  if (auto it = spriteFrames_.find(name); it != spriteFrames_.end()) return it->second.get();
  auto alias = spriteFramesAliases_.find(name);
  if (alias == spriteFramesAliases_.end()) return nullptr;
  // The alias may outlive its frame, since several removals leave aliases in place; the second
  // lookup then gives null.
  auto it = spriteFrames_.find(alias->second);
  return it == spriteFrames_.end() ? nullptr : it->second.get();
}

// ---- Removing

void VxSpriteFrameCache::removeSpriteFrames() {
  spriteFrames_.clear();
  spriteFramesAliases_.clear();
  loadedFilenames_.clear();
}

void VxSpriteFrameCache::removeUnusedSpriteFrames() {
  // The names are copied first because erasing from the map while walking it would invalidate the
  // loop's iterator.
  std::vector<std::string> names;
  names.reserve(spriteFrames_.size());
  for (const auto& [name, frame] : spriteFrames_) names.push_back(name);

  bool removed = false;
  for (const auto& name : names) {
    auto it = spriteFrames_.find(name);
    // A count of 1 is the map's own reference, so nothing else holds the frame.
    if (it != spriteFrames_.end() && it->second->retainCount() == 1) {
      spriteFrames_.erase(it);
      removed = true;
    }
  }
  // Without this, asking for the sheet again would return early and the erased frames would stay
  // missing. When nothing was erased, the names are kept and no sheet is read twice.
  if (removed) loadedFilenames_.clear();
}

void VxSpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
  if (name.empty()) return;
  if (auto alias = spriteFramesAliases_.find(name); alias != spriteFramesAliases_.end()) {
    // The frame goes first: `alias->second` is its name and lives in the entry that the next line
    // destroys. Other aliases of the same frame stay and then find nothing.
    spriteFrames_.erase(alias->second);
    spriteFramesAliases_.erase(alias);
  } else {
    spriteFrames_.erase(name);
  }
  // Which sheet the frame came from is not known: every sheet loads again.
  loadedFilenames_.clear();
}

void VxSpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
  // The sheet is read again to learn its frame names. If it can no longer be read, its frames
  // stay, yet the sheet name is still forgotten.
  if (auto sheet = readSheet(plist)) removeSpriteFramesFromDictionary(*sheet);
  loadedFilenames_.erase(plist);
}

void VxSpriteFrameCache::removeSpriteFramesFromDictionary(const platform::Dict& dictionary) {
  std::vector<std::string> names;
  for (const auto& entry : platform::dictValue(platform::get(dictionary, "frames"))) {
    std::string name(entry.key());
    if (spriteFrames_.contains(name)) names.push_back(std::move(name));
  }
  for (const auto& name : names) spriteFrames_.erase(name);
}

void VxSpriteFrameCache::removeSpriteFramesFromTexture(const VxTexture2D* texture) {
  std::vector<std::string> names;
  for (const auto& [name, frame] : spriteFrames_) {
    // For a frame known by file name, texture() asks the texture cache, so this search is more
    // than a comparison of pointers. A null `texture` matches the frames that have none.
    if (frame->texture().get() == texture) names.push_back(name);
  }
  for (const auto& name : names) spriteFrames_.erase(name);
}

std::string VxSpriteFrameCache::description() const {
  return fmt::format("<{} = {} | num of sprite frames =  {}>", className(), static_cast<const void*>(this),
                     spriteFrames_.size());
}
