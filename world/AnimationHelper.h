#pragma once
// AnimationHelper: one background load of a frame folder. The frame path is
// a folder followed by a name format with one integer ("fx/spark/%d.png");
// frames 0, 1, 2, ... up to the first that is neither in the sprite-frame
// cache nor a file are collected: cached ones at once, the others as the
// texture cache's background loader decodes them (its completions come on
// the main thread). Once every frame found is in, the result selector is
// called on the target with the frames in folder order, and the load leaves
// the list of live loads, which keeps it alive until then.
//
// The target is not held: a target that has gone, or that detached itself
// (setTarget(nullptr)), receives nothing; the load still completes and fills
// the caches. A load that needs no decoding (every frame cached, or no frame
// at all) delivers before the starting call returns.
//
// Main thread only.

#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/WeakRef.h"
#include "ui/AnimationPlayer.h"

class VxTexture2D;

class AnimationHelper : public platform::Object {
 public:
  using Frames = gameui::AnimationPlayer::Frames;
  using Result = platform::Selector<const Frames&>;

  // The highest tag; the load after the one with it is tagged 1.
  static constexpr int kMaxTag = 32767;

  // Starts the load of a frame path and returns it.
  static Ref<AnimationHelper> loadFileByFileFullPath(const std::string& path, platform::Object* target,
                                                     const Result& result);
  // The same for a folder and a name format, joined as they stand.
  static Ref<AnimationHelper> loadFileByFileFullPath(const std::string& folder, const std::string& name,
                                                     platform::Object* target, const Result& result);

  // The loads not complete yet, oldest first.
  static const std::vector<Ref<AnimationHelper>>& liveLoads();
  // Every load whose target is `target` forgets it (it will deliver nothing).
  static void detachTarget(const platform::Object* target);
  // Tests: the tag counter starts again after `lastTag` (0: the next load is
  // tagged 1), and the live list is emptied.
  static void resetForTesting(int lastTag = 0);

  // Scans the frame path: collects the cached frames, hands the files to the
  // background loader and delivers when nothing is left to wait for.
  void loadFileByFileFullPath(const std::string& path);
  // Delivers when every frame found is in (nothing otherwise).
  void checkComplete();
  // Drops the frames collected.
  void removeFrames();

  int tag() const { return tag_; }
  Ref<platform::Object> target() const { return target_.lock(); }
  void setTarget(platform::Object* target) { target_ = target; }
  const Result& result() const { return result_; }
  void setResult(const Result& result) { result_ = result; }
  int maxCount() const { return maxCount_; }
  bool isComplete() const { return isComplete_; }
  // The frames collected so far, folder order, a null slot for each still
  // decoding.
  const Frames& frames() const { return frames_; }

 private:
  void frameLoaded(std::size_t slot, const std::string& key, VxTexture2D* texture);

  int tag_ = 0;
  platform::WeakRef<platform::Object> target_;
  Result result_;
  int maxCount_ = 0;
  int collected_ = 0;
  bool scanning_ = false;
  bool isComplete_ = false;
  Frames frames_;
};
