#pragma once
// CarViewerContent: the animated figure of a mount. The figure is the frame
// folder "car%d" under resource type 21 (with a sub-folder per direction for
// mounts that turn); while its pack downloads the loader shows the
// placeholder "images/defaultCar.png". The world reads the rider's height and
// shadow size from it.

#include <cstdint>
#include <string>

#include "ui/BaseLoaderViewerContent.h"

namespace gameui {

class CarViewerContent : public BaseLoaderViewerContent {
 public:
  static constexpr const char* kPlaceholder = "images/defaultCar.png";

  static Ref<CarViewerContent> node() { return makeNode<CarViewerContent>(); }

  // Stores the mount, direction and scale, reads "offset", "isshadow",
  // "high" and "isDir" of the mount's static row (0 without one), and shows.
  void loadTargetCar(std::int32_t carId, std::int32_t dir, std::int32_t scaleX);
  // The figure when its folder is there, else its pack requested (also the
  // request's callback).
  void showCar();
  // Only for another direction: stores both and updateViewer.
  void updateDir(std::int32_t dir, std::int32_t scaleX);
  // A mount that turns ("isDir" 1) loops the frames of its direction.
  void updateViewer();
  // The figure's folder.
  std::string getPath() const;

  std::int32_t carOffset() const { return carOffset_; }
  void setCarOffset(std::int32_t offset) { carOffset_ = offset; }
  std::int32_t inSkyHigh() const { return inSkyHigh_; }
  void setInSkyHigh(std::int32_t high) { inSkyHigh_ = high; }
  std::int32_t shadowSize() const { return shadowSize_; }
  void setShadowSize(std::int32_t size) { shadowSize_ = size; }
  std::int32_t roleDir() const { return roleDir_; }
  std::int32_t scaleXValue() const { return scaleX_; }
  std::int32_t isDir() const { return isDir_; }
  AnimationPlayer* car() const { return car_.get(); }

 private:
  std::int32_t car_id_ = 0;
  std::int32_t roleDir_ = 0;
  std::int32_t scaleX_ = 0;
  Ref<AnimationPlayer> car_;
  std::int32_t isDir_ = 0;
  std::int32_t carOffset_ = 0;
  std::int32_t inSkyHigh_ = 0;
  std::int32_t shadowSize_ = 0;
};

}  // namespace gameui
