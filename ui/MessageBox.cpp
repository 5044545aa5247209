#include "ui/MessageBox.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "engine/core/VxResizeListener.h"
#include "engine/input/VxMenu.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/render/vxDrawingPrimitives.h"
#include "platform/foundation/Strings.h"
#include "ui/EventLayer.h"
#include "ui/RichTextLayout.h"
#include "ui/uiDevice.h"

namespace gameui {
namespace {

constexpr char kRowSeparator[] = "*";
constexpr char kSegmentSeparator[] = "|";
constexpr char kFieldSeparator[] = "#";
constexpr char kStepPrefix = '^';
// Numbers read from markup stop growing here, far beyond any real size or
// step, so that the arithmetic on them cannot overflow.
constexpr long long kNumberLimit = 1000000;

float gBorderWidth = MessageBox::kStartBorderWidth;

// The integer at the start of `text` as a text's integer value reads it:
// leading blanks, an optional sign, digits; 0 without any. Capped.
long long integerValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min(kNumberLimit, value * 10 + (text[i] - '0'));
  }
  return negative ? -value : value;
}

// One text segment's fields; a missing or empty field takes its default.
struct Segment {
  std::string text;
  _vxColor3B color{255, 255, 255};
  // Never negative: a label has no negative size.
  long long size = 0;
  std::string fontName = "Verdana-Bold";
  std::string action;
};

// `drawnScale`: the scale the segment's label is drawn at, on a phone.
Segment readSegment(std::string_view source, long long defaultSize, float drawnScale = 1) {
  const auto fields = platform::split(source, kFieldSeparator);
  Segment segment;
  segment.text = fields[0];
  if (fields.size() > 1 && !fields[1].empty()) segment.color = colorFromHexString(fields[1]);
  segment.size = defaultSize;
  if (fields.size() > 2 && !fields[2].empty()) segment.size = std::max(0LL, integerValue(fields[2]));
  if (fields.size() > 3 && !fields[3].empty()) {
    const long long index = integerValue(fields[3]);
    std::string named = index >= 0 && index <= 2 ? fontNameForIndex(static_cast<int>(index)) : std::string();
    if (!named.empty()) segment.fontName = std::move(named);
  }
  if (fields.size() > 4) segment.action = fields[4];
  // The label draws no smaller on a phone, nor smaller than readable at the
  // scale it is drawn at (in whole points); the box is measured by what it
  // draws.
  if (!onPad() && segment.size > 0) {
    const auto minimum = static_cast<long long>(std::ceil(VxLabelTTF::kMinPhoneFontPoints));
    const float raised = VxLabelTTF::raisedFontSize(static_cast<float>(segment.size), drawnScale);
    segment.size = std::max({segment.size, minimum, static_cast<long long>(std::ceil(raised))});
  }
  return segment;
}

// The scale `node` is drawn at (its own times every node's above it);
// nothing while one of them runs an action, as a label waits for it.
std::optional<float> restingDrawnScale(const VxNode* node) {
  float drawn = 1;
  for (; node; node = node->parent()) {
    if (node->numberOfRunningActions() > 0) return std::nullopt;
    drawn *= std::fabs(node->scaleY());
  }
  return drawn;
}

long long messageDefaultSize() { return onPad() ? 16 : 8; }
long long rowGap() { return onPad() ? 4 : 2; }

}  // namespace

float MessageBox::sharedBorderWidth() { return gBorderWidth; }
void MessageBox::setSharedBorderWidth(float width) { gBorderWidth = width; }

Ref<MessageBox> MessageBox::create(CGPoint offset, const _vxColor4B& boundColor,
                                   const _vxColor4B& background) {
  auto box = make<MessageBox>();
  if (!box->initWithColor(background, 0, 0)) return nullptr;
  box->setOffset(offset);
  box->setBoundColor(boundColor);
  return box;
}

Ref<MessageBox> MessageBox::create(CGPoint offset, const _vxColor4B& boundColor) {
  return create(offset, boundColor, _vxColor4B{0, 0, 0, 180});
}

void MessageBox::message(const std::optional<std::string>& markup) {
  markup_ = markup;
  layoutScale_ = onPad() ? 1 : restingDrawnScale(this).value_or(1);
  layOut();
}

bool MessageBox::settleLayout() {
  if (!markup_ || onPad()) return false;
  const std::optional<float> drawn = restingDrawnScale(this);
  if (!drawn || *drawn == layoutScale_) return false;
  // Only a scale that raises some letters otherwise changes the layout.
  const CGSize before = calculate(*markup_);
  layoutScale_ = *drawn;
  const CGSize after = calculate(*markup_);
  if (before.width == after.width && before.height == after.height) return false;
  layOut();
  return true;
}

int MessageBox::leastReadableSize() const {
  float drawn = 1;
  for (const VxNode* node = this; node; node = node->parent()) drawn *= std::fabs(node->scaleY());
  return static_cast<int>(std::ceil(VxLabelTTF::leastReadableFontSize(drawn)));
}

void MessageBox::descendantResized(VxNode* /*node*/) {
  // One of its labels raised its letters for a scale the text was not laid
  // out for (the box entered the scene, a node above was scaled or came to
  // rest): the text is laid out for it, and the box's holder told when that
  // changed the box.
  if (settleLayout()) vxTellResized(this);
}

void MessageBox::setScale(float scale) {
  VxLayerColor::setScale(scale);
  if (settleLayout()) vxTellResized(this);
}

void MessageBox::setScaleY(float scale) {
  VxLayerColor::setScaleY(scale);
  if (settleLayout()) vxTellResized(this);
}

void MessageBox::layOut() {
  removeAllChildrenWithCleanup(true);
  if (!markup_) return;
  const std::string& markup = *markup_;
  lineH_ = 0;
  const CGSize text = calculate(markup);
  setContentSize(text);
  CGSize box;
  if (onPad()) {
    box = CGSize{text.width - adjustWidth_ + 2 * offset_.x, text.height - adjustHeight_ + 2 * offset_.y};
  } else {
    box = CGSize{text.width - adjustWidth_ / 2 + offset_.x / 2, text.height - adjustHeight_ / 2 + offset_.y};
  }
  setContentSize(box);

  // The rows hang from the pen. On a phone the box holds the margin once
  // across its height, half of it over the text and half under.
  CGPoint pen{offset_.x, box.height - (onPad() ? offset_.y : offset_.y / 2)};
  for (const std::string& row : platform::split(markup, kRowSeparator)) {
    if (row.empty()) continue;
    for (const std::string& segment : platform::split(row, kSegmentSeparator))
      pen = drawContent(segment, pen);
    pen.x = offset_.x;
    pen.y -= static_cast<float>(lineH_);
  }
}

void MessageBox::messageWithArray(const std::vector<std::string>& items) {
  if (items.empty()) return;
  std::string joined;
  for (const std::string& item : items) joined += item + kRowSeparator;
  joined.pop_back();
  message(joined);
}

void MessageBox::messageWithArgs(std::initializer_list<std::string> items) {
  messageWithArray(std::vector<std::string>(items));
}

CGSize MessageBox::calculate(const std::string& markup) const {
  double width = 0;
  double height = 0;
  for (const std::string& row : platform::split(markup, kRowSeparator)) {
    if (row.empty()) continue;
    double rowWidth = 0;
    std::optional<long long> rowHeight;  // none without any segment
    auto taller = [&rowHeight](long long value) {
      rowHeight = rowHeight ? std::max(*rowHeight, value) : value;
    };
    for (const std::string& source : platform::split(row, kSegmentSeparator)) {
      if (source.empty()) continue;
      if (source[0] == kStepPrefix) {
        taller(integerValue(std::string_view(source).substr(1)));
        continue;
      }
      const Segment segment = readSegment(source, messageDefaultSize(), layoutScale_);
      rowWidth +=
          static_cast<double>(platform::utf16Length(segment.text)) * static_cast<double>(segment.size);
      taller(segment.size);
    }
    width = std::max(width, rowWidth);
    height += static_cast<double>(rowHeight.value_or(0) + rowGap());
  }
  return CGSize{static_cast<float>(width), static_cast<float>(height)};
}

CGPoint MessageBox::drawContent(const std::optional<std::string>& source, CGPoint pen) {
  // An empty segment has nothing to show and sets no step.
  if (!source || source->empty()) return pen;
  if ((*source)[0] == kStepPrefix) {
    lineH_ = static_cast<std::int32_t>(integerValue(std::string_view(*source).substr(1)));
    return pen;
  }
  const Segment segment = readSegment(*source, messageDefaultSize(), layoutScale_);
  lineH_ = static_cast<std::int32_t>(segment.size + rowGap());
  const auto size = static_cast<float>(segment.size);
  const float width = static_cast<float>(platform::utf16Length(segment.text)) * size;
  if (auto label = VxLabelTTF::labelWithString(segment.text, segment.fontName, size)) {
    label->setColor(segment.color);
    label->setDimensions(CGSize{width, size});
    label->setAnchorPoint(CGPoint{0, 0});
    label->setVerticalAlignment(kVxAlignMiddle);
    label->setHorizontalAlignment(kVxAlignLeft);
    label->setPosition(CGPoint{pen.x, pen.y - size});
    addChild(label, 0);
  }
  return CGPoint{pen.x + width, pen.y};
}

void MessageBox::draw() {
  VxLayerColor::draw();
  glLineWidth(gBorderWidth);
  vxPrimSetColorB(boundColor_.r, boundColor_.g, boundColor_.b, boundColor_.a);
  const CGSize size = contentSize();
  vxPrimBoxOutline(CGPoint{0, 0}, CGPoint{size.width, size.height});
}

void MessageBox::onEnter() {
  VxLayerColor::onEnter();
  if (!onPad()) gBorderWidth = kPhoneBorderWidth;
  // A text set before the box entered the scene was laid out for the nodes
  // above it then.
  if (settleLayout()) vxTellResized(this);
}

void MessageBox::onExit() { VxLayerColor::onExit(); }

Ref<VxNode> MessageBox::create(const std::string& markup, platform::Object* target,
                               const VxMenuItem::Action& selector) {
  auto row = VxNode::node();
  if (!row) return nullptr;
  const bool pad = onPad();
  long long x = 0;
  float lastHeight = 0;
  for (const std::string& source : platform::split(markup, kSegmentSeparator)) {
    if (source.empty()) continue;
    const Segment segment = readSegment(source, pad ? 4 : 2);
    auto label =
        VxLabelTTF::labelWithString(segment.text, segment.fontName, static_cast<float>(segment.size));
    if (!label) continue;
    label->setColor(segment.color);
    label->setPosition(CGPoint{static_cast<float>(x), 0});
    const CGSize size = label->contentSize();
    if (!segment.action.empty()) {
      auto item = VxMenuItem::itemWithTarget(target, selector);
      auto menu = VxMenu::menuWithItems({});
      if (item && menu) {
        menu->setPosition(CGPoint{0, 0});
        item->setUserObject(make<LinkAction>(segment.action));
        item->setContentSize(size);
        item->setPosition(CGPoint{size.width / 2, size.height / 2});
        menu->addChild(item);
        label->addChild(menu);
      }
      const _vxColor4B underlineColor{segment.color.r, segment.color.g, segment.color.b, 100};
      if (auto underline = VxLayerColor::layerWithColor(underlineColor, size.width, 2)) {
        underline->setPosition(CGPoint{0, -2});
        label->addChild(underline);
      }
    }
    row->addChild(label);
    x += static_cast<long long>(size.width + (pad ? 5.0f : 2.5f));
    lastHeight = size.height;
  }
  row->setContentSize(CGSize{static_cast<float>(x), std::trunc(lastHeight)});
  return row;
}

}  // namespace gameui
