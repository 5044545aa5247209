#pragma once
// AnimationViewer: the world's frame-animation viewer, the sprite that steps
// through a folder of numbered pictures, and the base of the world's figures
// (NPC, role and monster figures, effects). It plays as the toolkit's base
// does (gameui::AnimationPlayer: the synchronous folder loader, play for
// ever, once followed by an action) and adds:
// - background loads through AnimationHelper that play as loaded, for ever,
//   or once before the viewer leaves; a newer load replaces one still
//   pending, whose frames never reach the viewer;
// - play-once variants that, with a single frame, show it and run their
//   closing step one frame time later (so that callers waiting for the end
//   go on); an empty list still plays nothing and runs nothing;
// - its own removal, which tells a target first (not held: a target that has
//   gone is not called);
// - the placeholder picture, and the step every figure takes to show
//   itself: a figure names its pack; the viewer shows the pack's folder
//   when it is on the device, or asks for the pack and shows the figure
//   again when it arrives (a pending download is dropped when the viewer
//   leaves).
// The toolkit makes it through the `makeAnimationViewer` hook, which
// installWorldUiHooks sets.

#include <string>

#include "engine/actions/VxFiniteTimeAction.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/WeakRef.h"
#include "ui/AnimationPlayer.h"
#include "ui/GameHooks.h"
#include "world/AnimationHelper.h"

class VxSprite;

class AnimationViewer : public gameui::AnimationPlayer {
 public:
  using RemoveCall = platform::Selector<AnimationViewer*>;

  // Seconds per frame of a play-once-and-remove.
  static constexpr float kCleanDelay = 0.08f;
  // The figures' placeholder and its tag.
  static constexpr const char* kPlaceholderFile = "images/defaultViewer.png";
  static constexpr int kPlaceholderTag = 123;

  static Ref<AnimationViewer> node() { return makeNode<AnimationViewer>(); }

  // Whether frame 0 of a frame path (folder + "%d.png") is in the
  // sprite-frame cache or is a file.
  static bool checkHasAnimation(const std::string& path);

  using AnimationPlayer::playAnimation;
  // Loops the frames at 0.125 s per frame; nothing for an empty list. The
  // figures play their own way.
  virtual void playAnimation(const Frames& frames);
  // Plays once at 0.125 s per frame, then `call`.
  void playAnimation(const Frames& frames, const Ref<VxFiniteTimeAction>& call);
  // Nothing for an empty list; otherwise shows the first frame, stops the
  // node's actions and plays the frames once followed by `call`: a single
  // frame stays for one frame time before `call`.
  void playAnimation(const Frames& frames, float delay, const Ref<VxFiniteTimeAction>& call) override;
  // Plays once at 0.08 s per frame, then leaves its parent (with cleanup).
  void playAnimationAndClean(const Frames& frames);

  // Load a frame path in the background, then: playAnimation(frames) (a
  // figure's own playing applies); loop at 0.125 s; play once at 0.08 s and
  // leave. The last two do nothing for a folder without frames.
  void showAnimationByPath(const std::string& path);
  void showAnimationByPathForever(const std::string& path) override;
  void showAnimationByPathOne(const std::string& path);
  // Their results.
  void didLoadAnimation(const Frames& frames);
  void didLoadAnimationForever(const Frames& frames);
  void didLoadAnimationOne(const Frames& frames);

  // Detaches a pending load, tells the target (removeCall with the viewer),
  // and leaves the parent with cleanup.
  void remove();
  // Every load still pending for this viewer forgets it.
  void checkRemoveHelp();

  Ref<platform::Object> target() const { return target_.lock(); }
  void setTarget(platform::Object* target) { target_ = target; }
  const RemoveCall& removeCall() const { return removeCall_; }
  void setRemoveCall(const RemoveCall& call) { removeCall_ = call; }
  // The load this viewer waits for, or none.
  Ref<AnimationHelper> help() const;
  bool isLoading() const override;
  // Whether a figure waits for its pack's download.
  bool isWaitingForPack() const { return !download_.expired(); }

  void onExit() override;

 protected:
  // The placeholder: added (once) at (0, -y of the viewer), anchor (0.5, 0),
  // tag 123; removed. None when its picture does not load.
  VxSprite* showPlaceholder();
  void removePlaceholder();
  VxSprite* placeholder() const;
  // The height a figure claims while its placeholder stands: the
  // placeholder's, plus 5 (10 on a pad), plus |its y| in whole points.
  static float placeholderHeight(const VxSprite* placeholder);

  // The figures' pack step. A figure names its pack: the resource type and
  // the name under it ("npc_3"), an empty name when it has no figure to show.
  virtual int figureType() const { return 0; }
  virtual std::string figureName() const { return {}; }
  // Shows the figure, after its pack's download when afterDownload. With no
  // figure to show, a pending download is dropped and showNoFigure() called.
  // A pending download that failed ends here: the placeholder stays. When
  // the figure's folder is on the device, showFigureFolder(its path);
  // otherwise its pack (path + ".qy", unpacked) is asked for, whose
  // download's end calls showFigure(true), and showNoFigure() is called.
  // Nothing is asked when this call is that end already (a pack that came
  // without its folder counts as failed: asking again would fetch it for
  // ever) or when the path is empty.
  void showFigure(bool afterDownload);
  // The figure's folder is on the device ("images/npcs/npc_3").
  virtual void showFigureFolder(const std::string& /*path*/) {}
  // There is no figure to show yet: none at all, or its pack is asked for.
  virtual void showNoFigure() {}
  // The resource path of a name under a type ("images/npcs/npc_3").
  static std::string resourcePath(int type, const std::string& name);
  // The load the viewer now waits for (not held).
  void setHelp(const Ref<AnimationHelper>& load);

 private:
  platform::WeakRef<platform::Object> target_;
  RemoveCall removeCall_;
  platform::WeakRef<AnimationHelper> help_;
  platform::WeakRef<gameui::ResourceRequest> download_;

  // The pending download ends: answers true when it failed; it is freed and
  // forgotten in any case.
  bool forgetDownload();
  // The pending download is freed (it calls nothing) and forgotten.
  void freeDownload();
  void packArrived() { showFigure(true); }
};
