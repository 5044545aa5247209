#include "ui/CarViewerContent.h"

#include <fmt/format.h>

namespace gameui {

namespace {

constexpr int kMountType = 21;

}  // namespace

void CarViewerContent::loadTargetCar(std::int32_t carId, std::int32_t dir, std::int32_t scaleX) {
  car_id_ = carId;
  roleDir_ = dir;
  scaleX_ = scaleX;
  const platform::Dict row = gameHooks().staticRow("car", carId);
  carOffset_ = platform::intValue(platform::get(row, "offset"));
  shadowSize_ = platform::intValue(platform::get(row, "isshadow"));
  inSkyHigh_ = platform::intValue(platform::get(row, "high"));
  isDir_ = platform::intValue(platform::get(row, "isDir"));
  showCar();
}

std::string CarViewerContent::getPath() const { return pathOf(kMountType, fmt::format("car{}", car_id_)); }

void CarViewerContent::showCar() {
  const Completion completion = completeRequest();
  if (completion == Completion::Failed) return;  // the placeholder stays
  const std::string folder = getPath();
  switch (findOrRequest(folder, folder + ".qy", kMountType, true, VX_SEL(CarViewerContent::showCar),
                        completion)) {
    case Lookup::Present: {
      removeChildByTag(kPlaceholderTag, true);
      if (car_) car_->removeFromParentAndCleanup(true);
      car_ = AnimationPlayer::makeViewer();
      if (!car_) return;
      const float k = isPad() ? 1.0f : 0.5f;
      car_->setAnchorPoint(CGPoint{0.5f, 0});
      // High raises the figure and offset lowers it, both halved off the pad: high 40 and offset
      // 10 give y 15, or 30 on a pad.
      car_->setPosition(CGPoint{0, static_cast<float>(inSkyHigh_) * k - static_cast<float>(carOffset_) * k});
      addChild(car_);
      if (isDir_ != 0) {
        updateViewer();
      } else {
        car_->showAnimationByPathForever(folder + "/%d.png");
      }
      return;
    }
    case Lookup::Requested:
      if (!getChildByTag(kPlaceholderTag)) {
        if (auto placeholder = VxSprite::spriteWithFile(kPlaceholder)) {
          placeholder->setAnchorPoint(CGPoint{0.5f, 1});
          addChild(placeholder, 0, kPlaceholderTag);
        }
      }
      return;
    case Lookup::Failed:
    case Lookup::Refused:
      return;
  }
}

void CarViewerContent::updateDir(std::int32_t dir, std::int32_t scaleX) {
  if (dir == roleDir_) return;
  roleDir_ = dir;
  scaleX_ = scaleX;
  updateViewer();
}

void CarViewerContent::updateViewer() {
  // car_ is null until the folder has been found; a direction set earlier stays in roleDir_ and is
  // used when showCar builds the player.
  if (!car_ || isDir_ != 1) return;
  car_->showAnimationByPathForever(fmt::format("{}/{}/%d.png", getPath(), roleDir_));
}

}  // namespace gameui
