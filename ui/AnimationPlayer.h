#pragma once
// AnimationPlayer: a sprite that plays frame animations, the base of the
// world's frame-animation viewer (`AnimationViewer`, world/) and of the
// toolkit's own players (`ClickAnimation`). A frame animation is a folder of
// pictures named by a format with one integer ("%d.png"): 0, 1, 2, ... up to
// the first missing one. Frames are kept in the engine's sprite-frame cache
// under their relative path (folder + name), so each picture is decoded once.
//
// The toolkit makes the world's viewer through the `makeAnimationViewer`
// hook (ui/GameHooks.h); until the world installs it, the hook makes a plain
// AnimationPlayer, which already plays as the world's viewer does.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/VxFiniteTimeAction.h"
#include "engine/nodes/VxSprite.h"
#include "engine/nodes/VxSpriteFrame.h"

namespace gameui {

class AnimationPlayer : public VxSprite {
 public:
  using Frames = std::vector<Ref<VxSpriteFrame>>;

  // At most this many frames are read from one folder (indices 0 to 32766).
  static constexpr int kMaxFrames = 32767;
  // Seconds per frame of looping effects.
  static constexpr float kEffectDelay = 0.125f;

  static Ref<AnimationPlayer> node() { return makeNode<AnimationPlayer>(); }
  // A new viewer of the world (the `makeAnimationViewer` hook).
  static Ref<AnimationPlayer> makeViewer();

  // The frames folder + `name` applied to 0, 1, 2, ... up to the first that
  // is neither in the sprite-frame cache nor a file, loaded now and cached. A
  // name without exactly one "%d" (and no other conversion) gives none.
  static Frames loadFileByFileFullPath(const std::string& folder, const std::string& name);
  // The file name of frame `index` of a name format; empty when the format
  // is not one "%d" (with "%%" for a percent sign).
  static std::string frameName(const std::string& format, int index);

  // Nothing for an empty list; otherwise stops the node's actions, shows the
  // first frame and, with two or more frames, loops them for ever.
  virtual void playAnimation(const Frames& frames, float delay);
  // Nothing for an empty list; otherwise shows the first frame, stops the
  // node's actions and, with two or more frames, plays them once followed by
  // `call` (when given).
  virtual void playAnimation(const Frames& frames, float delay, const Ref<VxFiniteTimeAction>& call);
  // Loads the frames of a frame path (a folder followed by "/%d.png") in the
  // background and, once all are loaded, loops them at 0.125 s per frame;
  // nothing when the folder has none. A newer call drops a load still
  // running; a load that ends after the node has gone delivers nothing.
  // Frames that arrive while the node is off the scene wait for it to enter
  // (as the engine keeps a node's actions paused until then); its cleanup
  // drops the load and the frames that wait, so that nothing is added to an
  // action manager for a node that has left for good.
  virtual void showAnimationByPathForever(const std::string& path);

  // Whether a background load is running (tests).
  virtual bool isLoading() const { return load_ != nullptr; }

  void onEnter() override;
  void cleanup() override;

 private:
  struct Load;
  void frameLoaded(const std::shared_ptr<Load>& load, std::size_t slot, const std::string& key,
                   VxTexture2D* texture);
  void finishLoad(const std::shared_ptr<Load>& load);

  std::shared_ptr<Load> load_;
  // A finished load's frames that wait for the node to enter the scene.
  Frames waitingFrames_;
};

}  // namespace gameui
