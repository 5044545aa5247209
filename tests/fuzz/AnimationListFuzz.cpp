// Animation lists from outside (formats 1 and 2), read by the animation cache
// against a sprite-frame cache that knows a few frames: reading never fails
// unsafely, every animation it keeps holds only frames the list names and the
// cache knows, and an animate action made from each one can be made, copied,
// reversed and stepped. No GL: the frames have no texture and the action runs
// on a plain node.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/actions/VxAnimate.h"
#include "engine/core/VxNode.h"
#include "engine/nodes/VxAnimation.h"
#include "engine/nodes/VxAnimationCache.h"
#include "engine/nodes/VxAnimationFrame.h"
#include "engine/nodes/VxSpriteFrame.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/PropertyList.h"
#include "tests/fuzz/FuzzInputFile.h"

namespace {

// The frames the seeds name.
constexpr const char* kFrameNames[] = {"walk-1.png", "walk-2.png", "walk-3.png"};

// A fresh shared sprite-frame cache with the known frames: sheets an earlier
// list named are forgotten, so that nothing grows from one input to the next.
void resetFrames() {
  VxSpriteFrameCache::purgeSharedSpriteFrameCache();
  VxSpriteFrameCache* frames = VxSpriteFrameCache::sharedSpriteFrameCache();
  float x = 0;
  for (const char* name : kFrameNames) {
    auto frame = make<VxSpriteFrame>();
    if (!frame->initWithTexture(nullptr, CGRect{{x, 0}, {16, 16}}, false, CGPointZero, CGSize{16, 16}))
      std::abort();
    frames->addSpriteFrame(frame, name);
    x += 16;
  }
}

bool isKnownFrame(const VxSpriteFrame* frame) {
  for (const char* name : kFrameNames) {
    if (VxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name) == frame) return true;
  }
  return false;
}

void exercise(const Ref<VxAnimation>& animation) {
  for (const auto& frame : animation->frames()) {
    if (!frame || !isKnownFrame(frame->spriteFrame())) std::abort();
  }
  static_cast<void>(animation->description());
  auto action = VxAnimate::actionWithAnimation(animation);
  if (!action) std::abort();
  auto node = VxNode::node();
  action->startWithTarget(node.get());
  for (float dt : {0.0f, 0.01f, 0.5f, 10.0f}) action->step(dt);
  action->stop();
  static_cast<void>(action->copy());
  static_cast<void>(action->reverse());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  VxFileUtils::sharedFileUtils()->setBundle(vxfuzz::useScratchFolders());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto value = platform::parsePropertyList(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value || !value->is_object()) return 0;
  const platform::Dict& list = value->as_object();
  resetFrames();

  // The whole list (sprite sheets it names are looked for in an empty bundle).
  auto cache = make<VxAnimationCache>();
  if (!cache->init()) std::abort();
  cache->addAnimationsWithDictionary(list);
  const platform::Dict& animations = platform::dictValue(platform::get(list, "animations"));
  if (cache->count() > animations.size()) std::abort();
  for (const auto& entry : animations) {
    if (VxAnimation* animation = cache->animationByName(std::string(entry.key()))) exercise(animation);
  }

  // Each format's reader on the same animations, whatever the list says.
  for (int format : {1, 2}) {
    auto direct = make<VxAnimationCache>();
    if (!direct->init()) std::abort();
    format == 1 ? direct->parseVersion1(animations) : direct->parseVersion2(animations);
    if (direct->count() > animations.size()) std::abort();
    for (const auto& entry : animations) {
      if (VxAnimation* animation = direct->animationByName(std::string(entry.key()))) exercise(animation);
    }
  }
  static_cast<void>(cache->description());
  return 0;
}
