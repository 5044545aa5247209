#pragma once
// What stands on a screen in place of a picture that has not come: the
// loaders' turning ring, a loader's downloading figure, or a world figure's
// grey statue (its viewer keeps the statue when its pack fails to come). The
// layout check judges these as placeholders, and the tests that keep
// pictures of screens refuse to keep one that still shows any
// (FinishedPicture.h, which also reads a loader that shows no picture).

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/VxNode.h"
#include "engine/nodes/VxLabelProtocol.h"
#include "engine/nodes/VxSprite.h"
#include "engine/support/VxArray.h"
#include "platform/foundation/PendingDispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/ActiveHttp.h"
#include "ui/BaseLoaderViewerContent.h"
#include "world/AnimationHelper.h"
#include "world/AnimationViewer.h"

namespace vxtest {

// What `node` itself stands in for, or nullptr when it is no placeholder.
inline const char* placeholderKind(VxNode* node) {
  if (!node) return nullptr;
  if (dynamic_cast<gameui::IconLoadingViewer*>(node)) return "the downloading spinner";
  if (node->tag() == gameui::BaseLoaderViewerContent::kPlaceholderTag &&
      dynamic_cast<gameui::BaseLoaderViewerContent*>(node->parent())) {
    return "the downloading figure";
  }
  if (node->tag() == AnimationViewer::kPlaceholderTag && dynamic_cast<VxSprite*>(node) &&
      dynamic_cast<AnimationViewer*>(node->parent())) {
    return "the figure's grey statue";
  }
  return nullptr;
}

// The node a placeholder is named by: the loader or viewer that shows it
// (the spinner's holder for a spinner).
inline VxNode* placeholderOwner(VxNode* node) { return node && node->parent() ? node->parent() : node; }

struct ShownPlaceholder {
  VxNode* node = nullptr;
  std::string what;
};

// The placeholders under `root` (itself included) on visible branches, each
// as "<kind> in <owner's class> tag <tag>".
inline void collectPlaceholders(VxNode* root, std::vector<ShownPlaceholder>& out) {
  if (!root || !root->visible()) return;
  if (const char* kind = placeholderKind(root)) {
    VxNode* owner = placeholderOwner(root);
    out.push_back(
        {root, std::string(kind) + " in " + owner->className() + " tag " + std::to_string(owner->tag())});
  }
  if (const VxArray* kids = root->children()) {
    for (std::uint32_t i = 0; i < kids->count(); ++i)
      collectPlaceholders(dynamic_cast<VxNode*>(kids->objectAtIndex(i)), out);
  }
}

inline std::vector<ShownPlaceholder> placeholdersUnder(VxNode* root) {
  std::vector<ShownPlaceholder> out;
  collectPlaceholders(root, out);
  return out;
}

// One line naming every placeholder under `root`; empty when none shows.
inline std::string placeholderLines(VxNode* root) {
  std::string lines;
  for (const ShownPlaceholder& shown : placeholdersUnder(root)) lines += "\n  " + shown.what;
  return lines;
}

// Whether a picture or figure on `node`'s visible branches still waits for
// its file: a ring shown (whether or not its request is still pending), a
// loader with a request out, a figure waiting for its pack.
inline bool waitsForDownload(VxNode* node) {
  if (!node || !node->visible()) return false;
  if (dynamic_cast<gameui::IconLoadingViewer*>(node)) return true;
  if (auto* picture = dynamic_cast<gameui::BaseLoaderViewerContent*>(node); picture && picture->helper())
    return true;
  if (auto* figure = dynamic_cast<AnimationViewer*>(node); figure && figure->isWaitingForPack()) return true;
  if (!node->children()) return false;
  for (std::uint32_t i = 0; i < node->children()->count(); ++i) {
    if (waitsForDownload(dynamic_cast<VxNode*>(node->children()->objectAtIndex(i)))) return true;
  }
  return false;
}

// Whether the screen under `scene` has settled: no figure's frames are being
// read and nothing waits for its download.
inline bool downloadsSettled(VxNode* scene) {
  return AnimationHelper::liveLoads().empty() && !waitsForDownload(scene);
}

// For a test on the virtual clock without the stand-in's servers: draws
// `scene` (a picture made at its first drawing asks for its file then), lets
// the work that answers in real time land (files read and frames loaded in
// the background) and calls `step` for a frame of virtual time between, until
// the screen has settled; false after `bound` seconds of real time.
inline bool settleDownloads(VxNode* scene, const std::function<void()>& step, double bound = 30.0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(bound);
  const auto busy = [] { return platform::pendingDispatchTasks() > 0 || platform::activeHttpRequests() > 0; };
  for (;;) {
    scene->visit();
    if (!busy() && downloadsSettled(scene)) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (busy()) {
      platform::RunLoop::main().runUntil([&] { return !busy(); }, 0.01);
    } else {
      step();
    }
  }
}

// The nodes of type T under `root` (itself included) on visible branches.
template <typename T>
void collectNodesOf(VxNode* root, std::vector<T*>& out) {
  if (!root || !root->visible()) return;
  if (auto* found = dynamic_cast<T*>(root)) out.push_back(found);
  if (const VxArray* kids = root->children()) {
    for (std::uint32_t i = 0; i < kids->count(); ++i)
      collectNodesOf(dynamic_cast<VxNode*>(kids->objectAtIndex(i)), out);
  }
}
template <typename T>
std::vector<T*> nodesOf(VxNode* root) {
  std::vector<T*> out;
  collectNodesOf(root, out);
  return out;
}

// Whether a picture loader shows a picture of its own: a visible sprite on
// its visible branches (a button made of its picture holds it as a child)
// with a texture that is none of its spinner, glow or placeholder (a loader
// whose file never came shows nothing at all).
inline bool showsPicture(gameui::BaseLoaderViewerContent* loader) {
  if (!loader) return false;
  const std::function<bool(VxNode*)> shows = [&](VxNode* node) {
    if (!node || !node->children()) return false;
    for (std::uint32_t i = 0; i < node->children()->count(); ++i) {
      auto* child = dynamic_cast<VxNode*>(node->children()->objectAtIndex(i));
      if (!child || !child->visible() || placeholderKind(child)) continue;
      const int tag = child->tag();
      if (node == loader &&
          (tag == gameui::BaseLoaderViewerContent::kLoaderTag || tag == gameui::BaseLoaderViewerContent::kGlowTag))
        continue;
      // A count or a name on the loader is no picture.
      if (dynamic_cast<VxLabelProtocol*>(child)) continue;
      auto* sprite = dynamic_cast<VxSprite*>(child);
      if ((sprite && sprite->texture()) || shows(child)) return true;
    }
    return false;
  };
  return shows(loader);
}

}  // namespace vxtest
