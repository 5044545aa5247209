/*
 * Fills the attribute sheet with labels from the bottom upwards and moves it with a single tagged
 * slide. showAttribute localises the texts and passes them to showAttributeLines, which rebuilds
 * every label. doEnter and doExit share restX_, the outer x an entry counts from, so a slide cut
 * short does not shift the next target. Visibility changes when an entry starts and when an exit
 * has run to its end.
 */
#include "heroes/RoleDescribetion.h"

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "engine/actions/VxCallFunc.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/render/vxDrawingPrimitives.h"
#include "platform/foundation/Strings.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

constexpr const char* kDescribetionFont = "Verdana-Bold";
const _vxColor3B kDescribetionLineColour{204, 204, 204};
const _vxColor3B kDescribetionTitleColour{204, 125, 14};

}  // namespace

Ref<RoleDescribetion> RoleDescribetion::showDescribetion() { return makeNode<RoleDescribetion>(); }

bool RoleDescribetion::init() {
  const bool pad = gameui::onPad();
  return initWithColor(_vxColor4B{0, 0, 0, 80}, pad ? 180.0f : 80.0f, pad ? 540.0f : 277.5f);
}

void RoleDescribetion::draw() {
  VxLayerColor::draw();
  const CGSize size = contentSize();
  vxPrimBoxFilled(CGPoint{0, 0}, CGPoint{size.width, size.height}, _vxColor4F{0, 0, 0, 180.0f / 255.0f});
  glLineWidth(1);
  vxPrimSetColorB(204, 125, 14, 168);
  vxPrimBoxOutline(CGPoint{0, 0}, CGPoint{size.width, size.height});
}

void RoleDescribetion::showAttribute(const platform::Value& attributes) {
  std::array<std::string, 21> texts;
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = gameui::localizedText(kAttributeKeys[i]);
  showAttributeLines(attributes, texts);
}

void RoleDescribetion::showAttributeLines(const platform::Value& attributes,
                                          const std::array<std::string, 21>& texts) {
  removeAllChildrenWithCleanup(true);
  const bool pad = gameui::onPad();
  const float x = pad ? 20.0f : 5.0f;
  const float step = pad ? 20.0f : 10.0f;
  float y = pad ? 30.0f : 20.0f;
  auto addLine = [&](const std::string& text, float size, const _vxColor3B& colour, float at) {
    Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, kDescribetionFont, size);
    if (!label) return;
    label->setColor(colour);
    label->setAnchorPoint(CGPoint{0, 0.5f});
    label->setPosition(CGPoint{x, at});
    addChild(label);
  };
  // y grows upwards, so the keys are laid from last to first and the first key ends up at the top.
  for (int entry = static_cast<int>(kAttributeKeys.size()) - 1; entry >= 0; --entry) {
    const std::vector<std::string> parts = platform::split(texts[static_cast<std::size_t>(entry)], '|');
    const int value = platform::intValue(platform::get(attributes, parts.front()));
    std::string line;
    // Only the presence of a third part matters, its text is not printed: "a|Crit|x" with value 12
    // gives "Crit  12.0%". The percent sign goes in as an argument, not as part of the format. Any
    // other number of parts gives no line and takes no height.
    if (parts.size() == 3) {
      line = gameui::formatText("%@  %.1f%@", {parts[1], static_cast<double>(value), std::string("%")});
    } else if (parts.size() == 2) {
      line = gameui::formatText("%@  %d", {parts[1], static_cast<long long>(value)});
    }
    if (!line.empty()) {
      addLine(line, pad ? 16.0f : 9.0f, kDescribetionLineColour, y);
      y += step;
    }
    // The gap comes after the line, so the groups are keys 20 to 12, 11 to 6 and 5 to 0.
    if (entry == 12 || entry == 6) y += step;
  }
  // y already stands one step above the top line, so the title is two steps over it: on the pad
  // with all lines shown, 470 and 510.
  addLine(gameui::localizedText(kTitleKey), pad ? 22.0f : 14.0f, kDescribetionTitleColour, y + step);
}

bool RoleDescribetion::stopSlide() {
  if (!getActionByTag(kSlideTag)) return false;
  stopActionByTag(kSlideTag);
  return true;
}

void RoleDescribetion::doEnter() {
  // During a slide the position is somewhere on the way, so the remembered x is used. Without a
  // slide the box is expected to rest outside: on the pad, 1024 leads to 1024 - 180 = 844.
  const float baseX = stopSlide() ? restX_ : position().x;
  restX_ = baseX;
  const float width = contentSize().width;
  const float toX = gameui::onPad() ? baseX - width : baseX - width - width / 2 - 4.5f;
  enterStarted();
  Ref<VxFiniteTimeAction> slide = VxMoveTo::actionWithDuration(kSlideSeconds, CGPoint{toX, position().y});
  slide->setTag(kSlideTag);
  runAction(slide);
}

void RoleDescribetion::doExit() {
  stopSlide();
  const float toX = parent() ? parent()->contentSize().width : position().x;
  // Set before the slide runs, so an entry that cuts it short counts from the edge.
  restX_ = toX;
  Ref<VxFiniteTimeAction> slide =
      VxSequence::actions(VxMoveTo::actionWithDuration(kSlideSeconds, CGPoint{toX, position().y}),
                          VxCallFunc::actionWithTarget(this, VX_SEL(RoleDescribetion::exitEnded)));
  // The tag is on the whole sequence, so stopping it also drops the call to exitEnded.
  slide->setTag(kSlideTag);
  runAction(slide);
}

void RoleDescribetion::actEnd() { setVisible(!visible()); }

// The toggle of each end, only where it leads to that end's look: an entry
// that cut an exit short finds the box still shown.
void RoleDescribetion::enterStarted() {
  if (!visible()) actEnd();
}

void RoleDescribetion::exitEnded() {
  if (visible()) actEnd();
}
