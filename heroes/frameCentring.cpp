#include "heroes/frameCentring.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Geometry.h"
#include "ui/RuleButton.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

namespace {

CGRect frameCentringUnion(const std::vector<CGRect>& boxes) {
  CGRect out = boxes.front();
  for (const CGRect& r : boxes) out = platform::rectUnion(out, r);
  return out;
}

// Whether `a` moved by `move` comes nearer than `clear` to `b`.
bool frameCentringNear(const CGRect& a, CGPoint move, const CGRect& b, float clear) {
  const float x0 = a.origin.x + move.x, y0 = a.origin.y + move.y;
  return x0 < b.origin.x + b.size.width + clear && b.origin.x < x0 + a.size.width + clear &&
         y0 < b.origin.y + b.size.height + clear && b.origin.y < y0 + a.size.height + clear;
}

// The move along one axis, drawn back toward 0, that keeps a button from
// `low` to `high` `clear` off a part from `partLow` to `partHigh`; `move`
// itself when no such move lies between 0 and it.
float frameCentringAxis(float move, float low, float high, float partLow, float partHigh, float clear) {
  const float back = move < 0 ? partHigh + clear - low : partLow - clear - high;
  if (move < 0 ? (back > move && back <= 0) : (back < move && back >= 0))
    return move < 0 ? std::ceil(back) : std::floor(back);
  return move;
}

}  // namespace

CGPoint heroesFrameMove(CGSize window, const std::vector<CGRect>& parts, const std::vector<CGRect>& buttons,
                        float clear) {
  if (parts.empty()) return CGPoint{0, 0};
  const CGRect all = frameCentringUnion(parts);
  CGPoint move{std::round(all.origin.x + all.size.width / 2 - window.width / 2),
               std::round(all.origin.y + all.size.height / 2 - window.height / 2)};
  for (const CGRect& button : buttons) {
    for (const CGRect& part : parts) {
      if (frameCentringNear(button, CGPoint{0, 0}, part, clear) ||
          !frameCentringNear(button, move, part, clear))
        continue;
      const float x = frameCentringAxis(move.x, button.origin.x, button.origin.x + button.size.width,
                                        part.origin.x, part.origin.x + part.size.width, clear);
      const float y = frameCentringAxis(move.y, button.origin.y, button.origin.y + button.size.height,
                                        part.origin.y, part.origin.y + part.size.height, clear);
      // Up and down first: the frame keeps a band along its top for the
      // caption and the buttons anyway; across only when that cannot help.
      if (y != move.y) {
        move.y = y;
      } else {
        move.x = x;
      }
    }
  }
  return move;
}

void heroesCentreFrameOnParts(gameui::WindowComponent& window, const std::vector<CGRect>& parts,
                              float clear) {
  if (parts.empty()) return;
  std::vector<CGRect> buttons;
  for (VxNode* button :
       {static_cast<VxNode*>(window.closeButton()), static_cast<VxNode*>(window.ruleButton())}) {
    if (button) buttons.push_back(button->boundingBox());
  }
  const CGSize size = window.contentSize();
  const CGPoint move = heroesFrameMove(size, parts, buttons, clear);
  // A box of the parts' size whose middle lies where the frame's is to go.
  const CGRect all = frameCentringUnion(parts);
  window.centreFrameOn(CGRect{
      CGPoint{size.width / 2 + move.x - all.size.width / 2, size.height / 2 + move.y - all.size.height / 2},
      all.size});
}
