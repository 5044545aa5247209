/*
 * Keeps animations by name in one shared cache and fills it from property lists. A file is read
 * into a dictionary, the sprite sheets it names are loaded, and its format number then picks one
 * of two parsers. Both parsers look frames up by name in the shared sprite frame cache and store
 * their results through addAnimation. Lookups return plain pointers, so the map's own references
 * are what keeps the animations alive.
 */
#include "engine/nodes/VxAnimationCache.h"

#include <fmt/format.h>

#include <optional>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/nodes/VxSpriteFrame.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/PropertyList.h"

namespace {
// One slot for both the getter and the purge, created on first use.
Ref<VxAnimationCache>& animationCacheInstance() {
  static Ref<VxAnimationCache> cache;
  return cache;
}
}  // namespace

VxAnimationCache::VxAnimationCache() = default;
VxAnimationCache::~VxAnimationCache() = default;

VxAnimationCache* VxAnimationCache::sharedAnimationCache() {
  auto& cache = animationCacheInstance();
  // Also true after a purge: the next call builds an empty cache and registers the purge hook
  // again.
  if (!cache) {
    auto made = make<VxAnimationCache>();
    if (made->init()) cache = made;
    VxDirector::registerPurgeHook({kVxPurgeRankAnimations, "animations", &purgeSharedAnimationCache});
  }
  return cache.get();
}

// Drops the slot's reference, so a pointer from sharedAnimationCache should be fetched anew and
// not kept across a purge.
void VxAnimationCache::purgeSharedAnimationCache() { animationCacheInstance().reset(); }

bool VxAnimationCache::init() {
  // Room for 20 entries up front, not a limit.
  animations_.reserve(20);
  return true;
}

void VxAnimationCache::addAnimation(const Ref<VxAnimation>& animation, const std::string& name) {
  // With null kept out of the map, a null from animationByName means that the name is unknown. A
  // name already present gets the new animation in place of the old.
  if (!animation) return;
  animations_[name] = animation;
}

void VxAnimationCache::removeAnimationByName(const std::string& name) { animations_.erase(name); }

// The pointer is not retained for the caller: wrap it in a Ref if it must outlive a removal or
// replacement of that name.
VxAnimation* VxAnimationCache::animationByName(const std::string& name) const {
  auto found = animations_.find(name);
  return found == animations_.end() ? nullptr : found->second.get();
}

void VxAnimationCache::addAnimationsWithFile(const std::string& plist) {
  auto path = VxFileUtils::sharedFileUtils()->fullPathForFilename(plist);
  // A file that is not found, cannot be read or has no dictionary at its root leaves the cache as
  // it was.
  if (!path) return;
  auto list = platform::readPropertyList(*path);
  if (!list || !list->is_object()) return;
  addAnimationsWithDictionary(list->as_object());
}

void VxAnimationCache::addAnimationsWithDictionary(const platform::Dict& dictionary) {
  const platform::Value& animations = platform::get(dictionary, "animations");
  if (!animations.is_object()) return;

  // Without properties the layout counts as format 1; with them their format value decides. Any
  // number other than 1 or 2 adds no animation, though the sheets are still loaded.
  int format = 1;
  const platform::Value& properties = platform::get(dictionary, "properties");
  if (!properties.is_null()) format = platform::intValue(platform::get(properties, "format"));

  // Must come before the parsers, which look up the frames at once and skip the names they do not
  // find.
  for (const auto& sheet : platform::listValue(platform::get(properties, "spritesheets"))) {
    if (!sheet.is_string()) continue;
    VxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(platform::stringValue(sheet));
  }

  switch (format) {
    case 1:
      parseVersion1(animations.as_object());
      break;
    case 2:
      parseVersion2(animations.as_object());
      break;
    default:
      break;
  }
}

// In this layout each animation has a list of frame names and one delay. Every frame counts 1
// unit, so the delay serves as the seconds per unit, with 1 loop. Five names of which two are
// unknown, at delay 0.1, give 3 frames and 0.3 seconds.
void VxAnimationCache::parseVersion1(const platform::Dict& animations) {
  VxSpriteFrameCache* frameCache = VxSpriteFrameCache::sharedSpriteFrameCache();
  for (const auto& entry : animations) {
    const platform::Value& names = platform::get(entry.value(), "frames");
    if (!names.is_array()) continue;
    float delay = platform::floatValue(platform::get(entry.value(), "delay"));

    VxAnimation::FrameList frames;
    for (const auto& name : names.as_array()) {
      if (!name.is_string()) continue;
      Ref<VxSpriteFrame> spriteFrame(frameCache->spriteFrameByName(platform::stringValue(name)));
      if (!spriteFrame) continue;
      frames.push_back(VxAnimationFrame::frameWithSpriteFrame(spriteFrame, 1, std::nullopt));
    }
    // With no frame left nothing is stored, and an animation already held under this name remains.
    if (frames.empty()) continue;
    addAnimation(VxAnimation::animationWithAnimationFrames(frames, delay, 1), std::string(entry.key()));
  }
}

// In this layout each frame is a dictionary with its own length in units. A frame of 2 units at
// 0.1 seconds per unit lasts 0.2 seconds.
void VxAnimationCache::parseVersion2(const platform::Dict& animations) {
  VxSpriteFrameCache* frameCache = VxSpriteFrameCache::sharedSpriteFrameCache();
  for (const auto& entry : animations) {
    const platform::Value& animation = entry.value();
    const platform::Value& loopsValue = platform::get(animation, "loops");
    bool restoreOriginalFrame = platform::boolValue(platform::get(animation, "restoreOriginalFrame"));
    const platform::Value& frameDicts = platform::get(animation, "frames");
    if (!frameDicts.is_array()) continue;

    VxAnimation::FrameList frames;
    for (const auto& frameDict : frameDicts.as_array()) {
      const platform::Value& name = platform::get(frameDict, "spriteframe");
      if (!name.is_string()) continue;
      Ref<VxSpriteFrame> spriteFrame(frameCache->spriteFrameByName(platform::stringValue(name)));
      if (!spriteFrame) continue;
      float delayUnits = platform::floatValue(platform::get(frameDict, "delayUnits"));
      std::optional<platform::Dict> userInfo;
      const platform::Value& notification = platform::get(frameDict, "notification");
      // Copied into the frame's user info; without a dictionary here the frame has none.
      if (notification.is_object()) userInfo = notification.as_object();
      frames.push_back(VxAnimationFrame::frameWithSpriteFrame(spriteFrame, delayUnits, std::move(userInfo)));
    }

    float delayPerUnit = platform::floatValue(platform::get(animation, "delayPerUnit"));
    // A missing loops entry means 1, while a 0 written in the file is kept as 0.
    std::uint32_t loops =
        loopsValue.is_null() ? 1u : static_cast<std::uint32_t>(platform::intValue(loopsValue));
    auto made = VxAnimation::animationWithAnimationFrames(frames, delayPerUnit, loops);
    if (!made) continue;
    // Set after creation, because the initialiser clears the flag.
    made->setRestoreOriginalFrame(restoreOriginalFrame);
    addAnimation(made, std::string(entry.key()));
  }
}

std::string VxAnimationCache::description() const {
  return fmt::format("<{} = {} | num of animations =  {}>", className(), static_cast<const void*>(this),
                     animations_.size());
}
