/*
 * Shows a picture file inside a sprite, requesting the file first when it is not there and turning
 * an indicator meanwhile. showStill ties the steps together: it settles the last request, looks
 * for the file, then adds the picture or asks for it. The same call serves the first try and the
 * return from a request, told apart by the Completion value. helper_ is the request in progress;
 * leaving the scene or destruction detaches it.
 */
#include "ui/BaseLoaderViewerContent.h"

#include "engine/support/VxFileUtils.h"
#include "ui/AnimationPlayer.h"
#include "ui/uiDevice.h"

namespace gameui {

void IconLoadingViewer::onEnter() {
  VxSprite::onEnter();
  // Once: entering again keeps the one that turns.
  if (viewer_) return;
  viewer_ = AnimationPlayer::makeViewer();
  if (!viewer_) return;
  addChild(viewer_);
  viewer_->showAnimationByPathForever(kFramePath);
}

BaseLoaderViewerContent::~BaseLoaderViewerContent() { detachRequest(); }

bool BaseLoaderViewerContent::isPad() { return onPad(); }

// Keeps a name from reaching outside its folder: "a.png" passes, "a/b.png" and "..a" do not. The
// explicit length 3 keeps the zero byte in the set, which a plain literal would cut off.
bool BaseLoaderViewerContent::isPlainName(const std::string& name) {
  return !name.empty() && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
         name.find("..") == std::string::npos;
}

// Callers check loader_ first, since a second call would replace the pointer and leave the earlier
// indicator as a child.
void BaseLoaderViewerContent::showLoader() {
  loader_ = IconLoadingViewer::node();
  if (!loader_) return;
  const CGSize size = contentSize();
  loader_->setPosition(CGPoint{size.width / 2, size.height / 2});
  addChild(loader_, kLoaderZ, kLoaderTag);
}

void BaseLoaderViewerContent::showLoaderInContentCenter() {
  if (!loader_) showLoader();
}

void BaseLoaderViewerContent::showLoaderAddY(float dy) {
  // An indicator already shown stays where it is, so repeated calls do not add `dy` again. In a
  // 200 by 100 loader with `dy` 100 it stands at (100, 150).
  if (loader_) return;
  showLoader();
  if (loader_) loader_->setPosition(CGPoint{loader_->position().x, loader_->position().y + dy});
}

void BaseLoaderViewerContent::hideLoader() {
  if (!loader_) return;
  loader_->removeFromParentAndCleanup(true);
  loader_ = nullptr;
}

void BaseLoaderViewerContent::onExit() {
  detachRequest();
  VxSprite::onExit();
}

// Clearing helper_ lets onExit, the destructor and completeRequest each call this without freeing
// a request twice.
void BaseLoaderViewerContent::detachRequest() {
  if (!helper_) return;
  helper_->free();
  helper_ = nullptr;
}

BaseLoaderViewerContent::Completion BaseLoaderViewerContent::completeRequest() {
  if (!helper_) return Completion::None;
  // Read before detaching, which gives the helper up.
  const bool failed = helper_->isError();
  detachRequest();
  return failed ? Completion::Failed : Completion::Succeeded;
}

std::string BaseLoaderViewerContent::pathOf(int type, const std::string& name) {
  return gameHooks().resourcePath(type, name);
}

BaseLoaderViewerContent::Lookup BaseLoaderViewerContent::findOrRequest(const std::string& path,
                                                                       const std::string& fetch, int type,
                                                                       bool unzip,
                                                                       const platform::Selector<>& call,
                                                                       Completion completion) {
  if (path.empty()) return Lookup::Refused;
  if (VxFileUtils::hasFilePathByTarget(path)) return Lookup::Present;
  // The first lookup comes with None and requests. Success without a file requests once more; a
  // second such success ends in Failed, so a file that never appears cannot cause an endless round
  // of requests.
  if (completion == Completion::Succeeded) {
    // Called back without error, yet no file: once more, then no more.
    if (requestedAgain_) return Lookup::Failed;
    requestedAgain_ = true;
  }
  // Overwrites helper_, so an earlier request must have been settled through completeRequest, as
  // showStill does.
  helper_ = gameHooks().requestResource(fetch, unzip, type, this, call);
  return Lookup::Requested;
}

Ref<VxSprite> BaseLoaderViewerContent::addPicture(const std::string& path, Placement placement) {
  auto picture = VxSprite::spriteWithFile(path);
  if (!picture) return nullptr;
  const CGSize size = contentSize();
  switch (placement) {
    case Placement::Centred:
      picture->setPosition(CGPoint{size.width / 2, size.height / 2});
      break;
    case Placement::AtZero:
      picture->setPosition(CGPoint{0, 0});
      break;
    case Placement::StandingAtZero:
      // The middle of the picture's bottom edge sits on the point, so it stands upwards from
      // there.
      picture->setAnchorPoint(CGPoint{0.5f, 0});
      picture->setPosition(CGPoint{0, 0});
      break;
    case Placement::Origin:
      picture->setAnchorPoint(anchorPoint());
      picture->setPosition(CGPoint{0, 0});
      break;
  }
  addChild(picture);
  return picture;
}

BaseLoaderViewerContent::Outcome BaseLoaderViewerContent::showStill(const Still& still,
                                                                    Ref<VxSprite>* picture) {
  // Must come before the lookup, which needs to know whether a request has just succeeded.
  const Completion completion = completeRequest();
  if (completion == Completion::Failed) return Outcome::Failed;
  const std::string path = pathOf(still.type, still.name);
  switch (findOrRequest(path, path, still.type, false, still.call, completion)) {
    case Lookup::Present: {
      auto shown = addPicture(path, still.placement);
      if (picture) *picture = shown;
      if (still.indicator != Indicator::None) hideLoader();
      return Outcome::Shown;
    }
    case Lookup::Requested:
      if (still.indicator == Indicator::Centre) showLoaderInContentCenter();
      // Raised by 200 on a pad and 100 elsewhere, measured from the centre.
      if (still.indicator == Indicator::Raised) showLoaderAddY(isPad() ? 200 : 100);
      return Outcome::Downloading;
    case Lookup::Failed:
      return Outcome::Failed;
    case Lookup::Refused:
      break;
  }
  return Outcome::Refused;
}

}  // namespace gameui
