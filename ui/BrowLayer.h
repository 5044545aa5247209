#pragma once
// The emoticon layer of a rich text: an animated sprite at each emoticon
// placement, from the shared chat frame list (frames "face<N>_<i>.png", i from
// 1 up to the first missing one, 0.1 s a frame, for ever). The sprites are
// made at the first entry only; a later entry keeps them.
//
// The chat frame list is shared by every emoticon layer and the chat panel: it
// is loaded by the first user and unloaded when the last one lets go, so one
// layer leaving the screen does not pull the frames from the others.

#include <optional>
#include <string>
#include <vector>

#include "engine/input/VxLayer.h"
#include "ui/RichTextLayout.h"

namespace gameui {

class ChatFrameList {
 public:
  static constexpr const char* kPath = "images/ui/chat/texture.plist";
  // Loads the list for one more user (again when its frames went missing).
  static void retain();
  // Drops one user; the last one unloads the list.
  static void release();
  static int users();
};

class BrowLayer : public VxLayer {
 public:
  static Ref<BrowLayer> create(CGSize size, std::optional<std::vector<EmoticonPlacement>> brows, int clip);

  void onEnter() override;
  void onExit() override;

  // The emoticon side in points, and the raise of its sprite above the line.
  static float spriteRaise(bool pad) { return pad ? 5.0f : 2.5f; }

  const std::optional<std::vector<EmoticonPlacement>>& brows() const { return brows_; }
  void setBrows(std::optional<std::vector<EmoticonPlacement>> brows) { brows_ = std::move(brows); }
  float clipHeight() const { return clipHeight_; }
  void setClipHeight(float clip) { clipHeight_ = clip; }

 private:
  std::optional<std::vector<EmoticonPlacement>> brows_;
  float clipHeight_ = 0;
  bool holdsFrames_ = false;
};

}  // namespace gameui
