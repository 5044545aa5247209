#pragma once
// One option of the bag filter's drop-down: a highlight image (shown while
// pressed) and the filter's name (white while pressed, grey otherwise). A
// release inside calls the target once with the option's filter index; the
// target and selector are cleared by that call.

#include <cstdint>

#include "items/CSizer.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/WeakRef.h"

class VxLabelTTF;

class SizerMumber : public CSizer {
 public:
  static constexpr int kHighlightTag = 3008;
  static constexpr int kHighlightZ = 0;
  static constexpr int kLabelTag = 78;
  static constexpr int kLabelZ = 2;
  static constexpr const char* kHighlightImage = "images/ui/panel/filterItem.png";
  using Call = platform::Selector<std::int32_t>;

  static Ref<SizerMumber> node() { return makeNode<SizerMumber>(); }

  // The highlight (scaled 1.6 on the phone), hidden; the content size is
  // its scaled size.
  bool init() override;
  static float getFontSize();
  // Stores the index; the label shows the name of indexes 1 to 5.
  void setType(std::int32_t index);

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

  std::int32_t type() const { return type_; }
  Ref<platform::Object> target() const { return target_.lock(); }
  void setTarget(platform::Object* target) { target_ = target; }
  const Call& call() const { return call_; }
  void setCall(const Call& call) { call_ = call; }
  VxLabelTTF* label() const { return text_; }
  VxSprite* highlight() const { return background_; }

 private:
  void showPressed(bool pressed);

  std::int32_t type_ = 0;
  VxSprite* background_ = nullptr;
  VxLabelTTF* text_ = nullptr;
  platform::WeakRef<platform::Object> target_;
  Call call_;
};
