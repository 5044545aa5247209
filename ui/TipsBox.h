#pragma once
// A self-removing notice: a box with a text that is added to the window
// layer (Window::shared) at z 2147483646, rises for a moment and removes
// itself. Every maker only makes the box; the box puts itself on screen.

#include <optional>
#include <string>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"

class VxLabelTTF;

namespace gameui {

class TipsBox : public VxLayerColor {
 public:
  static constexpr int kZ = 2147483646;  // the largest int less 1
  static constexpr const char* kFontName = "Verdana-Bold";
  static constexpr float kFontSize = 16;
  // A one-line text this wide or wider is wrapped into a box 350 wide.
  static constexpr float kWrapWidth = 300;

  static Ref<TipsBox> node() { return makeNode<TipsBox>(); }
  // The box with the localised "tips_box_no_material".
  static Ref<TipsBox> create();
  static Ref<TipsBox> createWithString(const std::string& text);
  // A width and a height of 0 fit the box to the text; otherwise the box
  // has that size with the text at its centre.
  static Ref<TipsBox> createWithString(const std::string& text, float width, float height);
  // A rich text (StringSprite markup, 400 pad points wide) at the window's
  // centre or centred on `position`; it rises 130 points in 1.5 s.
  static Ref<TipsBox> showMessage(const std::optional<std::string>& markup);
  static Ref<TipsBox> showMessage(const std::optional<std::string>& markup, CGPoint position);

  bool initWithMessage(const std::optional<std::string>& markup, CGPoint position);
  // Plain text, centred on the screen; it rises 150 points in 1.2 s.
  bool initWithString(const std::string& text, float width, float height);

  // Leaves the parent with clean-up.
  void actionDone();

  VxLabelTTF* tipsLabel() const { return tipsLabel_.get(); }
  void setTipsLabel(const Ref<VxLabelTTF>& label) { tipsLabel_ = label; }

 private:
  // Rises by `by` in `seconds` (ease-out, rate 2), then actionDone.
  void rise(float seconds, CGPoint by);
  // Adds the box to the window layer.
  void putOnWindow();

  Ref<VxLabelTTF> tipsLabel_;
};

}  // namespace gameui
