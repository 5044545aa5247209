#pragma once
// MessageBox: a translucent colour layer outlined by a thin border, used by
// many panels as a framed backdrop, which can also show a few rows of styled
// labels from a small markup:
//   rows separated by "*" (an empty row is skipped), segments by "|";
//   a segment "^N" sets the row's step to N; any other segment is fields
//   separated by "#": text, colour (hex, white by default), size in points
//   (kept on every device, but at least 9 on a phone, the smallest a label
//   draws there; 16 on a pad and 8 elsewhere by default) and font
//   index (0 Verdana-Bold, 1 Marker Felt, 2 STHeitiTC-Medium).
// One label per segment, no wrapping. A row steps down by the step set last
// in it (a text segment sets its size plus 4 on a pad, plus 2 elsewhere).
// An empty segment is skipped. The labels of a row hang from its top; the
// text keeps the offset as a margin from the border: on a pad on each side,
// on a phone once across the height, half over the text and half under.
//
// On a phone a text drawn below its size (the box, or a node above it,
// scaled down) is laid out with the letters raised, in whole points, to the
// size a label raises them to at that scale, so that each label's cell holds
// its letters and the box holds its rows. The scale is read when the text is
// set, and again when the box enters the scene, when it is scaled, and when
// one of its labels raises its letters by itself (a node above scaled or
// come to rest): a scale that raises the letters otherwise lays the text out
// again, and the box's holder is told (vxTellResized) when the box took
// a new size. Nothing is measured while drawing.
//
// The border width is one value shared by every box: 1 at start, 3.3 from
// the first box that enters the screen on a device other than a pad.
//
// create(markup, target, selector) is a separate service: a one-line row of
// labels in which a segment with a fifth field (its action) is underlined and
// sends the selector to the target, with the tapped item whose user object is
// the action (a LinkAction), when tapped.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/VxResizeListener.h"
#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenuItem.h"

namespace gameui {

class MessageBox : public VxLayerColor, public VxResizeListener {
 public:
  static constexpr float kStartBorderWidth = 1.0f;
  static constexpr float kPhoneBorderWidth = 3.3f;

  static Ref<MessageBox> node() { return makeNode<MessageBox>(); }
  // A box of the background colour, size 0 x 0.
  static Ref<MessageBox> create(CGPoint offset, const _vxColor4B& boundColor, const _vxColor4B& background);
  // The same on black at alpha 180.
  static Ref<MessageBox> create(CGPoint offset, const _vxColor4B& boundColor);
  // The one-line row of labels and links.
  static Ref<VxNode> create(const std::string& markup, platform::Object* target,
                            const VxMenuItem::Action& selector);

  // Removes every child (with cleanup); for a text, sizes the box and lays the
  // text out.
  void message(const std::optional<std::string>& markup);
  // Lays the text out again when the scale the box is drawn at now raises
  // its letters otherwise than the layout did; true when it did (the box's
  // size may have changed).
  bool settleLayout();
  // The least size in whole points whose letters read at the scale the box
  // is drawn at now (its own times every node's above it), as its labels
  // raise theirs: for a text written to that size before it is set.
  int leastReadableSize() const;
  // The items, each followed by "*", without the last one; nothing for none.
  void messageWithArray(const std::vector<std::string>& items);
  void messageWithArgs(std::initializer_list<std::string> items);
  // The text's estimated size (width, height) before margins.
  CGSize calculate(const std::string& markup) const;
  // Lays one segment out at the pen; answers the next pen point.
  CGPoint drawContent(const std::optional<std::string>& segment, CGPoint pen);

  void draw() override;
  void descendantResized(VxNode* node) override;
  void setScale(float scale) override;
  void setScaleY(float scale) override;
  void onEnter() override;
  void onExit() override;

  CGPoint offset() const { return offset_; }
  void setOffset(CGPoint offset) { offset_ = offset; }
  _vxColor4B boundColor() const { return boundColor_; }
  void setBoundColor(const _vxColor4B& color) { boundColor_ = color; }
  float AdjustWidth() const { return adjustWidth_; }
  void setAdjustWidth(float value) { adjustWidth_ = value; }
  float AdjustHeight() const { return adjustHeight_; }
  void setAdjustHeight(float value) { adjustHeight_ = value; }
  bool isDown() const { return isDown_; }
  void setIsDown(bool value) { isDown_ = value; }
  std::int32_t lineH() const { return lineH_; }

  // The border width every box draws with.
  static float sharedBorderWidth();
  static void setSharedBorderWidth(float width);

 private:
  void layOut();

  std::optional<std::string> markup_;
  // The scale the text was laid out for.
  float layoutScale_ = 1;
  CGPoint offset_{};
  _vxColor4B boundColor_{0, 0, 0, 0};
  float adjustWidth_ = 0;
  float adjustHeight_ = 0;
  bool isDown_ = false;
  std::int32_t lineH_ = 0;
};

}  // namespace gameui
