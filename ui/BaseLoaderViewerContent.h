#pragma once
// The base of the loaders of on-demand pictures. A loader names a picture's
// file, asks the resource loader (through the game hooks) for its path under
// a resource type, and shows the picture at once when the file is present;
// otherwise it requests the file, shows a turning indicator meanwhile (most
// loaders), and shows the picture when the request calls it back. The loader
// draws nothing itself: the picture, the indicator and any placeholder are
// its children.
//
// A request that calls back without error while the file is still missing
// is made again once; a second such callback counts as a failure, so a
// resource loader that reports success without a file cannot make a loader
// ask for ever. A loader that leaves the scene or goes while its request is
// pending detaches the request, which then never calls back.

#include <string>

#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Selector.h"
#include "ui/AnimationPlayer.h"
#include "ui/GameHooks.h"

namespace gameui {

// The turning indicator: on entering the scene (the first time) it adds a
// frame-animation viewer looping "images/animations/defaultItem/%d.png" at
// 0.125 s per frame, loaded in the background.
class IconLoadingViewer : public VxSprite {
 public:
  static constexpr const char* kFramePath = "images/animations/defaultItem/%d.png";

  static Ref<IconLoadingViewer> node() { return makeNode<IconLoadingViewer>(); }
  void onEnter() override;

  AnimationPlayer* viewer() const { return viewer_.get(); }

 private:
  Ref<AnimationPlayer> viewer_;
};

class BaseLoaderViewerContent : public VxSprite {
 public:
  // Child tags and z: the indicator; the fate-quality glow (a tag of its
  // own, so that neither is taken for the other); the figure placeholder.
  static constexpr int kLoaderTag = 100;
  static constexpr int kLoaderZ = 100;
  static constexpr int kGlowTag = 101;
  static constexpr int kGlowZ = -1;
  static constexpr int kPlaceholderTag = 123;

  ~BaseLoaderViewerContent() override;

  // A new indicator at the centre of the content size, z 100, tag 100.
  void showLoader();
  // showLoader unless an indicator is shown.
  void showLoaderInContentCenter();
  // Unless an indicator is shown: showLoader, then the indicator moves up by dy.
  void showLoaderAddY(float dy);
  // The indicator (when shown) leaves and is forgotten.
  void hideLoader();

  IconLoadingViewer* loader() const { return loader_.get(); }
  ResourceRequest* helper() const { return helper_.get(); }

  // A pending request is detached and forgotten.
  void onExit() override;

  // Whether a name taken from outside data may name a file: not empty, and
  // without "/", "\", ".." or a NUL byte.
  static bool isPlainName(const std::string& name);
  static bool isPad();

 protected:
  // How the show method's call ends a pending request.
  enum class Completion {
    None,       // no request was pending
    Succeeded,  // it called back without error
    Failed,     // it failed
  };
  // Reads the pending request's error flag, detaches it and forgets it.
  Completion completeRequest();

  // The relative path of a picture, or empty.
  static std::string pathOf(int type, const std::string& name);

  enum class Lookup {
    Present,    // the file is there
    Requested,  // a request is now pending
    Failed,     // the file is still missing after the one request made again
    Refused,    // no path (no folder for the type, or a refused name)
  };
  // Looks for `path` (a file or a folder) and, when it is missing, requests
  // `fetch` (tagged with `type`, unpacked when `unzip`, calling `call` back on
  // this loader).
  Lookup findOrRequest(const std::string& path, const std::string& fetch, int type, bool unzip,
                       const platform::Selector<>& call, Completion completion);

  // Where a still picture goes.
  enum class Placement {
    Centred,         // at the centre of the content size
    AtZero,          // centred on (0, 0)
    StandingAtZero,  // anchor (0.5, 0) at (0, 0)
    Origin,          // at (0, 0) with the loader's anchor point
  };
  // What a still-picture loader shows while downloading.
  enum class Indicator { None, Centre, Raised };
  enum class Outcome { Shown, Downloading, Failed, Refused };
  struct Still {
    int type = 0;
    std::string name;
    platform::Selector<> call;
    Placement placement = Placement::Centred;
    Indicator indicator = Indicator::Centre;
  };
  // The show method of a still picture, from the completion of a pending
  // request on: the picture shown (and the indicator hidden, for loaders
  // that show one), or requested with the indicator shown; a failure is the
  // caller's to handle. `picture` receives the picture added.
  Outcome showStill(const Still& still, Ref<VxSprite>* picture = nullptr);
  // A sprite of the file placed as asked and added; none when it does not load.
  Ref<VxSprite> addPicture(const std::string& path, Placement placement);

 private:
  void detachRequest();

  Ref<IconLoadingViewer> loader_;
  Ref<ResourceRequest> helper_;
  bool requestedAgain_ = false;
};

}  // namespace gameui
