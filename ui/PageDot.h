#pragma once
// The row of page dots under a paged panel or the bag: a background bar
// (tag 111), one dot per page (tags 113, 114, ...) centred on the node's
// origin, and a marker (tag 112) on the current page's dot. The node draws no
// texture of its own.
//
// The background and the marker are added when the row enters the scene, at
// the origin; a row that enters again keeps the ones it has (with their
// stretch and place) instead of gaining a second pair.

#include <cstdint>

#include "engine/nodes/VxSprite.h"

namespace gameui {

class PageDot : public VxSprite {
 public:
  static constexpr int kBackTag = 111;
  static constexpr int kMarkerTag = 112;
  static constexpr int kFirstDotTag = 113;
  static constexpr int kBackZ = 0;
  static constexpr int kDotZ = 1;
  static constexpr int kMarkerZ = 2;
  static constexpr const char* kBackImage = "images/ui/panel/pageBack.png";
  static constexpr const char* kMarkerImage = "images/ui/panel/pagePos02.png";
  static constexpr const char* kDotImage = "images/ui/panel/pagePos01.png";

  PageDot() = default;

  static Ref<PageDot> node();

  // Adds the background and the marker when the row has none.
  void onEnter() override;

  // Replaces the dots by n dots twice the dot image's width apart (whole
  // points), centred on the origin, and puts the marker on the first.
  void setDotCount(std::uint32_t count);
  std::uint32_t dotCount() const { return dotCount_; }
  // The marker onto dot i; nothing when there is no such dot.
  void setIndex(std::uint32_t index);
  // A new background stretched to width x height, centred on the origin;
  // without the image, no background.
  void setSize(float width, float height);
  // A new background at the image's size times the scales, centred on the
  // origin.
  void setSizeWithScale(float scaleX, float scaleY);
  // The background's size; the node's own before there is a background.
  CGSize contentSize() const override;

 private:
  // The background image as a sprite at z 0 with tag 111 (replacing the one
  // present), or null when the image does not load.
  Ref<VxSprite> newBackground();

  std::uint32_t dotCount_ = 0;
};

}  // namespace gameui
