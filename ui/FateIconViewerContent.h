// The loader of a fate icon, shown once it has a parent.
#pragma once

#include <cstdint>
#include <string>

#include "ui/BaseLoaderViewerContent.h"

namespace gameui {

class FateIconViewerContent : public BaseLoaderViewerContent {
 public:
  static Ref<FateIconViewerContent> node() { return makeNode<FateIconViewerContent>(); }
  static Ref<FateIconViewerContent> create(std::int32_t fateId);
  static Ref<FateIconViewerContent> create(std::int32_t fateId, std::int32_t quality);
  void loadTargetFateIcon(std::int32_t fateId);
  // "soul%d.png" under type 32.
  void showFateIcon();
  void onEnter() override;

  std::int32_t fateId() const { return fateId_; }
  void setFateId(std::int32_t fateId) { fateId_ = fateId; }
  std::int32_t quality() const { return quality_; }
  // Stores the quality (0: the fate's static "quality", green without a
  // fate) and puts its looping glow behind the icon, in place of the glow
  // shown before: 2 blue, 3 purple, any other green.
  void setQuality(std::int32_t quality);
  // The glow folder of a quality.
  static std::string glowPath(std::int32_t quality);

 private:
  std::int32_t fateId_ = 0;
  std::int32_t quality_ = 0;
};

}  // namespace gameui
