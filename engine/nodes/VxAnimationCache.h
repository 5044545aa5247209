#pragma once
// The shared store of named animations, filled by hand or from animation
// property lists (formats 1 and 2), which load the sprite sheets they name
// into the shared sprite frame cache first.

#include <cstddef>
#include <string>
#include <unordered_map>

#include "engine/nodes/VxAnimation.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class VxAnimationCache : public platform::Object {
 public:
  VxAnimationCache();
  ~VxAnimationCache() override;

  // The shared cache, made on first use.
  static VxAnimationCache* sharedAnimationCache();
  // Releases the shared cache; the next sharedAnimationCache makes an empty one.
  static void purgeSharedAnimationCache();

  virtual bool init();

  // Stores the animation under the name, replacing any; a null animation is
  // refused.
  void addAnimation(const Ref<VxAnimation>& animation, const std::string& name);
  // Nothing when the name is unknown.
  void removeAnimationByName(const std::string& name);
  // Null when the name is unknown.
  VxAnimation* animationByName(const std::string& name) const;

  // Reads the property list found by the file utilities under `plist` and
  // adds its animations; nothing when it is missing or unreadable.
  void addAnimationsWithFile(const std::string& plist);
  // Loads the sheets under "properties"/"spritesheets", then reads the
  // "animations" by the list's format (1 without "properties"; anything but
  // 1 or 2 adds nothing).
  void addAnimationsWithDictionary(const platform::Dict& dictionary);
  // Format 1: frame names and one "delay"; animations with no known frame are
  // skipped.
  void parseVersion1(const platform::Dict& animations);
  // Format 2: frame dictionaries with delay units and notification info;
  // stored even without frames.
  void parseVersion2(const platform::Dict& animations);

  std::size_t count() const { return animations_.size(); }

  // "<VxAnimationCache = 0x... | num of animations =  3>".
  std::string description() const override;

 private:
  std::unordered_map<std::string, Ref<VxAnimation>> animations_;
};
