#include "tests/layout/LayoutProbe.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <typeinfo>

#include "engine/core/VxNode.h"
#include "engine/core/vxVisitObserver.h"
#include "engine/input/VxLayerColor.h"
#include "engine/input/vxDrawnBox.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxScissorStack.h"
#include "engine/render/VxTexture2D.h"
#include "engine/support/VxArray.h"
#include "platform/text/FontRasterizer.h"
#include "tests/support/Contrast.h"
#include "ui/StringSprite.h"

namespace vxlayout {

Box Box::intersect(const Box& o) const {
  return Box{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

std::string Box::text() const {
  return fmt::format("({:.0f},{:.0f} {:.0f}x{:.0f})", x0, y0, width(), height());
}

std::string Finding::line() const {
  std::string out = kind + ": " + node + " " + box.text();
  if (!detail.empty()) out += " " + detail;
  return out;
}

bool isAllowed(const Finding& finding, const std::vector<Allowance>& allowances) {
  return std::any_of(allowances.begin(), allowances.end(), [&](const Allowance& a) {
    return a.kind == finding.kind && finding.node.find(a.nodeHas) != std::string::npos &&
           finding.detail.find(a.otherHas) != std::string::npos;
  });
}

namespace {

Box boxOf(VxNode* node, float x0, float y0, float x1, float y1) {
  const CGPoint corners[4] = {node->convertToWorldSpace({x0, y0}), node->convertToWorldSpace({x1, y0}),
                              node->convertToWorldSpace({x0, y1}), node->convertToWorldSpace({x1, y1})};
  Box box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const CGPoint& c : corners) {
    box.x0 = std::min(box.x0, c.x);
    box.y0 = std::min(box.y0, c.y);
    box.x1 = std::max(box.x1, c.x);
    box.y1 = std::max(box.y1, c.y);
  }
  return box;
}

// How many world points one point of the node's own space is, upright.
float worldScaleY(VxNode* node) {
  const CGPoint a = node->convertToWorldSpace({0, 0});
  const CGPoint b = node->convertToWorldSpace({0, 1});
  return std::hypot(b.x - a.x, b.y - a.y);
}

std::vector<VxNode*> childrenOf(VxNode* node) {
  std::vector<VxNode*> out;
  if (!node->children()) return out;
  for (std::uint32_t i = 0; i < node->children()->count(); ++i) {
    if (auto* child = dynamic_cast<VxNode*>(node->children()->objectAtIndex(i))) out.push_back(child);
  }
  return out;
}

bool isAncestor(VxNode* maybe, VxNode* node) {
  for (VxNode* p = node ? node->parent() : nullptr; p; p = p->parent()) {
    if (p == maybe) return true;
  }
  return false;
}

// A label's letter size and box in points of its own space: a shadowed
// label (VxLabelFX) keeps both in pixels.
struct LabelMeasures {
  float fontSize;
  CGSize box;
};
LabelMeasures measuresOf(VxLabelTTF* label) {
  const float perPoint =
      dynamic_cast<VxLabelFX*>(label) && vxContentScaleFactor > 0 ? vxContentScaleFactor : 1.0f;
  return {label->fontSize() / perPoint,
          CGSize{label->dimensions().width / perPoint, label->dimensions().height / perPoint}};
}

// The share of the narrow gaps between a rimmed label's strokes (runs of
// up to three unlit pixels between lit ones, across and down, as its plain
// letters draw them) that its rim closes, when
// drawn `pixelsPerPoint` device pixels a point. A rim as wide as those gaps
// runs the strokes into one another: the words read as smudges however
// many pixels they have. A gap is closed when the rimmed letters cover it
// in colours too like the letters' own (under kMinContrast, the label's
// tint over both): a rim that stands off its letters, black round bright
// green, leaves a dark line between the strokes it fills between, and they
// still read apart. Nothing for a label without a rim, text or usable
// font, or with under eight such gaps.
std::optional<float> gapsFilledByRim(VxLabelTTF* label, float pixelsPerPoint) {
  if (!label->isStrokeEnabled() || label->strokeSize() <= 0) return std::nullopt;
  const std::string text = label->string();
  if (text.empty()) return std::nullopt;
  const float unit =
      dynamic_cast<VxLabelFX*>(label) && vxContentScaleFactor > 0 ? vxContentScaleFactor : 1.0f;
  platform::TextStyle plain;
  plain.fontName = label->fontName();
  plain.fontSize = label->fontSize() / unit * pixelsPerPoint;
  platform::FontRasterizer& fonts = platform::FontRasterizer::shared();
  if (plain.fontSize < 1 || !fonts.resolveFont(plain.fontName)) return std::nullopt;
  platform::TextStyle rimmed = plain;
  rimmed.stroke.enabled = true;
  rimmed.stroke.width = label->strokeSize() / unit * pixelsPerPoint;
  // The letters and the rim in the colours the label shows them in.
  const _vxColor3B tint = label->displayedColor();
  _vxColor3B fill = label->fontFillColor();
  if (auto* fx = dynamic_cast<VxLabelFX*>(label)) {
    fill = _vxColor3B{fx->fillColor().r, fx->fillColor().g, fx->fillColor().b};
  }
  const auto tinted = [&](const _vxColor3B& c) {
    return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(c.r * tint.r / 255),
                                       static_cast<std::uint8_t>(c.g * tint.g / 255),
                                       static_cast<std::uint8_t>(c.b * tint.b / 255)};
  };
  const auto lettersColour = tinted(fill);
  const auto rimColour = tinted(label->strokeColor());
  const auto asText = [](const std::array<std::uint8_t, 3>& c) {
    return platform::TextColor{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1};
  };
  rimmed.fill = asText(lettersColour);
  rimmed.stroke.color = asText(rimColour);
  const auto size = fonts.measure(text, plain);
  if (!size || size->width <= 0 || size->height <= 0) return std::nullopt;
  const int margin = static_cast<int>(std::ceil(rimmed.stroke.width)) + 2;
  const int w = static_cast<int>(std::ceil(size->width)) + 2 * margin;
  const int h = static_cast<int>(std::ceil(size->height)) + 2 * margin;
  const platform::Rect box{{static_cast<float>(margin), static_cast<float>(margin)}, *size};
  auto letters = platform::TextBitmap::make(w, h, platform::TextPixelFormat::Alpha8);
  auto withRim = platform::TextBitmap::make(w, h, platform::TextPixelFormat::Rgba8Premultiplied);
  if (!letters || !withRim || !fonts.draw(text, plain, box, *letters) ||
      !fonts.draw(text, rimmed, box, *withRim))
    return std::nullopt;
  const auto lit = [&](int x, int y) { return letters->pixels[static_cast<std::size_t>(y * w + x)] >= 128; };
  const auto closed = [&](int x, int y) {
    const std::uint8_t* p = &withRim->pixels[static_cast<std::size_t>(y * w + x) * 4];
    if (p[3] < 192) return false;
    const std::uint8_t shown[3] = {static_cast<std::uint8_t>(p[0] * 255 / p[3]),
                                   static_cast<std::uint8_t>(p[1] * 255 / p[3]),
                                   static_cast<std::uint8_t>(p[2] * 255 / p[3])};
    return vxtest::contrast(shown, lettersColour.data()) < kMinContrast;
  };
  constexpr int kNarrowGap = 3;
  std::size_t gaps = 0, filled = 0;
  // One line of pixels: `at(i)` gives the pixel i along it.
  const auto scan = [&](int length, const auto& at) {
    int lastLit = -1;
    for (int i = 0; i < length; ++i) {
      const auto [x, y] = at(i);
      if (!lit(x, y)) continue;
      const int gap = i - lastLit - 1;
      if (lastLit >= 0 && gap >= 1 && gap <= kNarrowGap) {
        ++gaps;
        bool shut = true;
        for (int j = lastLit + 1; j < i && shut; ++j) {
          const auto [gx, gy] = at(j);
          shut = closed(gx, gy);
        }
        if (shut) ++filled;
      }
      lastLit = i;
    }
  };
  for (int y = 0; y < h; ++y) scan(w, [y](int i) { return std::pair{i, y}; });
  for (int x = 0; x < w; ++x) scan(h, [x](int i) { return std::pair{x, i}; });
  // A few gaps (a short number, a sign) make too rough a share to judge.
  if (gaps < 8) return std::nullopt;
  return static_cast<float>(filled) / static_cast<float>(gaps);
}

// The text a label needs, laid out as its texture is (word wrap within the
// box's width), in points; nothing when the font cannot be used.
std::optional<CGSize> measuredText(VxLabelTTF* label, const std::string& text) {
  const float scale = vxContentScaleFactor > 0 ? vxContentScaleFactor : 1.0f;
  const LabelMeasures m = measuresOf(label);
  platform::TextStyle style;
  style.fontName = label->fontName();
  style.fontSize = m.fontSize * scale;
  style.lineBreak = platform::LineBreakMode::WordWrap;
  const auto size = platform::FontRasterizer::shared().measure(text, style, {m.box.width * scale, 0});
  if (!size) return std::nullopt;
  return CGSize{size->width / scale, size->height / scale};
}
std::optional<CGSize> measuredText(VxLabelTTF* label) { return measuredText(label, label->string()); }

// A label drawn twice, the second copy a shadow or an outline: its sibling
// of the same text.
bool hasTwin(VxLabelTTF* label) {
  if (!label->parent()) return false;
  for (VxNode* sibling : childrenOf(label->parent())) {
    auto* other = dynamic_cast<VxLabelTTF*>(sibling);
    if (other && other != label && other->string() == label->string()) return true;
  }
  return false;
}

// A text as findings quote it: one line, cut before a whole character.
std::string quoted(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  if (text.size() > 40) {
    std::size_t cut = 40;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text = text.substr(0, cut) + "...";
  }
  return "\"" + text + "\"";
}

int colourDistance(const std::uint8_t* p, const std::uint8_t c[3]) {
  return std::abs(p[0] - c[0]) + std::abs(p[1] - c[1]) + std::abs(p[2] - c[2]);
}

std::string demangled(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  std::string out = status == 0 && name ? name.get() : type.name();
  // The class without its namespace: findings name what a developer greps.
  if (const auto colon = out.rfind("::"); colon != std::string::npos) out = out.substr(colon + 2);
  return out;
}

}  // namespace

std::string LayoutProbe::nameOf(VxNode* node) {
  std::string name = demangled(typeid(*node));
  if (node->tag() != kVxNoTag) name += fmt::format("#{}", node->tag());
  if (auto* label = dynamic_cast<VxLabelTTF*>(node)) name += " " + quoted(label->string());
  return name;
}

void LayoutProbe::observe(VxNode* node, void* context) {
  auto* probe = static_cast<LayoutProbe*>(context);
  Box visible{0, 0, probe->screen_.width, probe->screen_.height};
  if (VxScissorStack::isClipping()) {
    const CGRect clip = VxScissorStack::current();
    visible = visible.intersect(
        Box{clip.origin.x, clip.origin.y, clip.origin.x + clip.size.width, clip.origin.y + clip.size.height});
  }
  probe->seen_[node] = Seen{probe->count_++, visible};
}

void LayoutProbe::capture(VxNode* scene) {
  seen_.clear();
  boxes_.clear();
  count_ = 0;
  vxSetVisitObserver(&LayoutProbe::observe, this);
  scene->visit();
  vxSetVisitObserver(nullptr, nullptr);
}

Box LayoutProbe::visibleFor(VxNode* node) const {
  for (VxNode* n = node; n; n = n->parent()) {
    if (auto it = seen_.find(n); it != seen_.end()) return it->second.clip;
  }
  return Box{};
}

Box LayoutProbe::lettersBox(VxNode* node) const {
  Box box = drawnBox(node);
  auto* label = dynamic_cast<VxLabelTTF*>(node);
  if (!label || box.empty()) return box;
  // A one-line text's blanks at either end advance the pen but draw
  // nothing.
  const std::string& text = label->string();
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t last = text.find_last_not_of(' ');
  if (first == std::string::npos || text.find('\n') != std::string::npos ||
      (first == 0 && last + 1 == text.size()))
    return box;
  const auto whole = measuredText(label, text);
  const auto before = measuredText(label, text.substr(0, first) + "x");
  const auto letter = measuredText(label, "x");
  const auto after = measuredText(label, "x" + text.substr(last + 1));
  if (!whole || !before || !letter || !after || whole->width <= 0) return box;
  // The blanks' advance, on the screen.
  const float perPoint = box.width() / whole->width;
  const float lead = first > 0 ? std::max(before->width - letter->width, 0.0f) * perPoint : 0.0f;
  const float trail = last + 1 < text.size() ? std::max(after->width - letter->width, 0.0f) * perPoint : 0.0f;
  if (lead + trail >= box.width()) return box;
  return Box{box.x0 + lead, box.y0, box.x1 - trail, box.y1};
}

Box LayoutProbe::drawnBox(VxNode* node) const {
  // Measuring a label's text is the costly part of a reading: once a frame.
  if (auto it = boxes_.find(node); it != boxes_.end()) return it->second;
  const Box box = measureDrawnBox(node);
  boxes_[node] = box;
  return box;
}

Box LayoutProbe::measureDrawnBox(VxNode* node) const {
  const CGSize size = node->contentSize();
  if (auto* label = dynamic_cast<VxLabelTTF*>(node)) {
    if (label->string().empty() || label->displayedOpacity() == 0) return Box{};
    const CGSize dims = measuresOf(label).box;
    if (dims.width <= 0 || dims.height <= 0) {
      // The texture is the text with room for a shadow or a stroke around it.
      const auto text = measuredText(label);
      if (!text) return boxOf(node, 0, 0, size.width, size.height);
      const float w = std::min(text->width, size.width), h = std::min(text->height, size.height);
      return boxOf(node, (size.width - w) / 2, (size.height - h) / 2, (size.width + w) / 2,
                   (size.height + h) / 2);
    }
    const auto text = measuredText(label);
    if (!text) return boxOf(node, 0, 0, dims.width, dims.height);
    const float w = std::min(text->width, dims.width);
    const float h = std::min(text->height, dims.height);
    const float x = label->horizontalAlignment() == kVxAlignCentre  ? (dims.width - w) / 2
                    : label->horizontalAlignment() == kVxAlignRight ? dims.width - w
                                                                    : 0.0f;
    const float y = label->verticalAlignment() == kVxAlignMiddle   ? (dims.height - h) / 2
                    : label->verticalAlignment() == kVxAlignBottom ? 0.0f
                                                                   : dims.height - h;
    return boxOf(node, x, y, x + w, y + h);
  }
  // Any other picture, colour or atlas: what the engine says it draws.
  const CGRect drawn = vxDrawnBox(*node);
  return Box{drawn.origin.x, drawn.origin.y, drawn.origin.x + drawn.size.width,
             drawn.origin.y + drawn.size.height};
}

std::string LayoutProbe::pathOf(VxNode* node, const std::vector<VxNode*>& roots) const {
  std::vector<std::string> parts;
  for (VxNode* n = node->parent(); n; n = n->parent()) {
    // Only the named steps: classes of the game, not the engine's plain nodes.
    const std::string name = demangled(typeid(*n));
    if (name != "VxNode" && name != "VxLayer" && name.rfind("Vx", 0) != 0) parts.push_back(name);
    if (std::find(roots.begin(), roots.end(), n) != roots.end()) break;
  }
  std::string path;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) path += *it + ">";
  return path + nameOf(node);
}

bool LayoutProbe::reached(VxNode* node) const {
  for (VxNode* n = node; n; n = n->parent()) {
    if (seen_.count(n)) return true;
  }
  return false;
}

std::optional<std::uint32_t> LayoutProbe::orderOf(VxNode* node) const {
  const auto it = seen_.find(node);
  if (it == seen_.end()) return std::nullopt;
  return it->second.order;
}

Box LayoutProbe::contentBox(VxNode* node) {
  const CGSize size = node->contentSize();
  return boxOf(node, 0, 0, size.width, size.height);
}

float LayoutProbe::letterScale(VxNode* node) { return worldScaleY(node); }

float LayoutProbe::fontPoints(VxNode* node) {
  auto* label = dynamic_cast<VxLabelTTF*>(node);
  return label ? measuresOf(label).fontSize : 0.0f;
}

std::vector<LayoutProbe::Drawn> LayoutProbe::drawnUnder(const std::vector<VxNode*>& roots) const {
  std::vector<Drawn> out;
  std::function<void(VxNode*)> walk = [&](VxNode* node) {
    if (!node->visible()) return;
    auto reachedAt = seen_.end();
    for (VxNode* n = node; n && reachedAt == seen_.end(); n = n->parent()) reachedAt = seen_.find(n);
    if (reachedAt == seen_.end()) return;
    const Box box = drawnBox(node);
    if (!box.empty()) {
      const auto own = seen_.find(node);
      out.push_back({node, box, reachedAt->second.clip,
                     own != seen_.end() ? own->second.order : reachedAt->second.order});
    }
    for (VxNode* child : childrenOf(node)) walk(child);
  };
  for (VxNode* root : roots) {
    if (root) walk(root);
  }
  std::stable_sort(out.begin(), out.end(), [](const Drawn& a, const Drawn& b) { return a.order < b.order; });
  return out;
}

std::vector<LayoutProbe::Shade> LayoutProbe::shadesUnder(const std::vector<VxNode*>& roots) const {
  std::vector<Shade> out;
  const Box screen{0, 0, screen_.width, screen_.height};
  for (const Drawn& d : drawnUnder(roots)) {
    auto* colour = dynamic_cast<VxLayerColor*>(d.node);
    if (!colour) continue;
    const auto opacity = colour->displayedOpacity();
    const auto tint = colour->displayedColor();
    if (opacity < kShadeLeastOpacity || opacity > kShadeMostOpacity ||
        std::max({tint.r, tint.g, tint.b}) > kShadeBrightest) {
      continue;
    }
    const Box box = d.box.intersect(d.visible).intersect(screen);
    if (box.area() >= kShadeLeastShare * screen.area()) out.push_back({box, d.order});
  }
  return out;
}

bool LayoutProbe::shadedBy(const Box& box, std::uint32_t order, const std::vector<Shade>& shades,
                           std::uint32_t before) {
  if (box.empty()) return false;
  return std::any_of(shades.begin(), shades.end(), [&](const Shade& shade) {
    return shade.order > order && shade.order < before && box.intersect(shade.box).area() * 2 >= box.area();
  });
}

std::vector<Finding> LayoutProbe::judge(const std::vector<VxNode*>& roots) const {
  struct Drawn {
    VxNode* node;
    VxLabelTTF* label;
    Box box;
    Box visible;
    std::uint32_t order;
    std::string name;
  };
  std::vector<Drawn> drawn;
  std::vector<Finding> findings;
  const float tol = kTolerance;

  std::function<void(VxNode*)> walk = [&](VxNode* node) {
    if (!node->visible()) return;
    // A node the frame did not reach (its root not on the scene) is not seen.
    auto reached = seen_.end();
    for (VxNode* n = node; n && reached == seen_.end(); n = n->parent()) reached = seen_.find(n);
    if (reached == seen_.end()) return;
    const Box box = drawnBox(node);
    if (!box.empty()) {
      drawn.push_back({node, dynamic_cast<VxLabelTTF*>(node), box, reached->second.clip,
                       reached->second.order, pathOf(node, roots)});
    }
    for (VxNode* child : childrenOf(node)) walk(child);
  };
  for (VxNode* root : roots) {
    if (root) walk(root);
  }

  const Box screen{0, 0, screen_.width, screen_.height};
  for (const Drawn& d : drawn) {
    const Box& b = d.box;
    const Box& v = d.visible;
    const bool clipped = v.width() < screen.width() - tol || v.height() < screen.height() - tol;
    // Wholly outside what can be seen: nothing of it shows (a parked drawer,
    // a row scrolled away).
    if (b.intersect(v).empty()) continue;
    const bool spansX = b.x0 <= v.x0 + tol && b.x1 >= v.x1 - tol;
    const bool spansY = b.y0 <= v.y0 + tol && b.y1 >= v.y1 - tol;
    // A clip cuts pictures by design (lists, scroll views): a picture may
    // cross a clip's edge that lies inside the screen, as nothing of it shows
    // past there, but not one that lies on the screen's. Text a clip cuts is
    // a line a player cannot read.
    Box edge = v;
    if (clipped && !d.label) {
      constexpr float far = std::numeric_limits<float>::max();
      if (v.x0 > screen.x0 + tol) edge.x0 = -far;
      if (v.x1 < screen.x1 - tol) edge.x1 = far;
      if (v.y0 > screen.y0 + tol) edge.y0 = -far;
      if (v.y1 < screen.y1 - tol) edge.y1 = far;
    }
    const bool outX = !spansX && (b.x0 < edge.x0 - tol || b.x1 > edge.x1 + tol);
    const bool outY = !spansY && (b.y0 < edge.y0 - tol || b.y1 > edge.y1 + tol);
    if (outX || outY) {
      findings.push_back({"outside", d.name, b, "visible " + v.text()});
    }
    if (d.label) {
      const float letters = measuresOf(d.label).fontSize * worldScaleY(d.node);
      if (letters < kMinFontPoints) {
        findings.push_back({"tiny text", d.name, b, fmt::format("letters {:.1f} pt", letters)});
      }
      if (VxTexture2D* texture = d.label->texture()) {
        const CGSize points = texture->contentSize();
        const float perPoint = points.height > 0 ? texture->contentSizeInPixels().height / points.height : 0;
        const float shown = perPoint / std::max(worldScaleY(d.node), 0.01f);
        if (shown < 0.75f * static_cast<float>(scale_)) {
          findings.push_back({"blurred text", d.name, b, fmt::format("{:.1f} pixels a point", shown)});
        } else if (const auto filled =
                       gapsFilledByRim(d.label, static_cast<float>(scale_) * worldScaleY(d.node));
                   filled && *filled > kMaxGapsFilledByRim) {
          // Sharp pixels, but a rim as wide as the gaps between the letters'
          // strokes runs them together: the words read as smudges all the same.
          findings.push_back(
              {"blurred text", d.name, b,
               fmt::format("its rim closes {:.0f}% of the gaps between its strokes", 100 * *filled)});
        }
      }
      const CGSize dims = measuresOf(d.label).box;
      if (dims.width > 0 && dims.height > 0) {
        if (const auto text = measuredText(d.label)) {
          // A line's height holds the font's gaps above and below its
          // letters: a box a little lower than a line still shows it whole.
          const float lineGap = std::max(tol, 0.25f * measuresOf(d.label).fontSize);
          if (text->height > dims.height + lineGap || text->width > dims.width + tol) {
            findings.push_back({"text cut", d.name, b,
                                fmt::format("text {:.0f}x{:.0f} in box {:.0f}x{:.0f}", text->width,
                                            text->height, dims.width, dims.height)});
          }
        }
      }
    }
  }

  // Pairs: labels over labels, pictures drawn over a label's text; not the
  // page under a dialog's shade against the dialog drawn over it.
  const std::vector<Shade> shades = shadesUnder(roots);
  const auto apart = [&](const Drawn& a, const Drawn& b) {
    const Drawn& first = a.order <= b.order ? a : b;
    const Drawn& last = a.order <= b.order ? b : a;
    return shadedBy(first.box.intersect(first.visible), first.order, shades, last.order);
  };
  for (const Drawn& l : drawn) {
    if (!l.label) continue;
    const Box text = l.box.intersect(l.visible);
    if (text.empty()) continue;
    for (const Drawn& o : drawn) {
      if (&o == &l || isAncestor(o.node, l.node) || isAncestor(l.node, o.node)) continue;
      const Box over = text.intersect(o.box).intersect(o.visible);
      if (over.width() <= 2 || over.height() <= 2 || apart(l, o)) continue;
      if (o.label) {
        if (&o < &l) continue;  // each pair once
        // A shadow or outline drawn as a second label of the same text.
        if (o.label->string() == l.label->string() && std::fabs(o.box.x0 - l.box.x0) <= 3 &&
            std::fabs(o.box.y0 - l.box.y0) <= 3) {
          continue;
        }
        findings.push_back({"labels overlap", l.name, l.box, "with " + o.name + " " + o.box.text()});
        continue;
      }
      if (o.order <= l.order) continue;  // drawn under the label
      auto* rgba = dynamic_cast<VxRGBAProtocol*>(o.node);
      if (rgba && rgba->displayedOpacity() < 128) continue;
      if (over.area() > kCoversLabelShare * text.area()) {
        findings.push_back({"covers label", l.name, l.box, "by " + o.name + " " + o.box.text()});
      }
    }
  }
  return findings;
}

std::vector<Finding> LayoutProbe::judgeOpaque(VxNode* panel, const std::vector<std::uint8_t>& overA,
                                              const std::vector<std::uint8_t>& overB) const {
  std::vector<Finding> findings;
  if (!panel || !panel->visible()) return findings;
  const CGSize size = panel->contentSize();
  Box box = boxOf(panel, 0, 0, size.width, size.height).intersect(Box{0, 0, screen_.width, screen_.height});
  if (box.empty()) return findings;
  // Rounded corners and a frame's soft edge are not the body.
  const float mx = box.width() * 0.08f, my = box.height() * 0.08f;
  const Box body{box.x0 + mx, box.y0 + my, box.x1 - mx, box.y1 - my};
  const int w = static_cast<int>(screen_.width) * scale_;
  const int h = static_cast<int>(screen_.height) * scale_;
  if (overA.size() != overB.size() || overA.size() < static_cast<std::size_t>(w) * h * 4) return findings;
  long total = 0, through = 0;
  for (int y = static_cast<int>(body.y0 * scale_); y < static_cast<int>(body.y1 * scale_); ++y) {
    const int row = h - 1 - y;  // rows top first
    for (int x = static_cast<int>(body.x0 * scale_); x < static_cast<int>(body.x1 * scale_); ++x) {
      const std::size_t at = (static_cast<std::size_t>(row) * w + x) * 4;
      ++total;
      for (int c = 0; c < 3; ++c) {
        if (std::abs(int(overA[at + c]) - int(overB[at + c])) > 8) {
          ++through;
          break;
        }
      }
    }
  }
  if (total > 0 && static_cast<float>(through) > kSeeThroughShare * static_cast<float>(total)) {
    findings.push_back({"see-through", nameOf(panel), box,
                        fmt::format("{:.0f}% of the body shows what lies behind", 100.0 * through / total)});
  }
  return findings;
}

float contrastRatio(const std::uint8_t a[3], const std::uint8_t b[3]) {
  return static_cast<float>(vxtest::contrast(a, b));
}

std::vector<Finding> LayoutProbe::judgeReadable(const std::vector<VxNode*>& roots,
                                                const std::vector<std::uint8_t>* frame, bool phone,
                                                const std::set<VxNode*>& unseen,
                                                const std::vector<std::uint8_t>* ground,
                                                const std::set<VxNode*>& shaded) const {
  std::vector<Finding> findings;
  const Box screen{0, 0, screen_.width, screen_.height};
  const int w = static_cast<int>(screen_.width) * scale_;
  const int h = static_cast<int>(screen_.height) * scale_;
  const bool pixels = frame && frame->size() >= static_cast<std::size_t>(w) * h * 4;

  // Letters of colour `ink` over `box`: the pixels of the box unlike the
  // ink are what lies under them (a shadow or a stroke drawn with the text
  // among them, as it lets the letters read). With an `outline` colour the
  // pixels unlike both are the ground, and the letters read where they, or
  // their outline standing apart from the ground and from them, do.
  const auto judgeInk = [&](const Box& box, const std::uint8_t ink[3], const std::uint8_t* outline,
                            const std::string& node) {
    const int x0 = std::clamp(static_cast<int>(std::floor(box.x0 * scale_)), 0, w);
    const int x1 = std::clamp(static_cast<int>(std::ceil(box.x1 * scale_)), 0, w);
    const int y0 = std::clamp(h - static_cast<int>(std::ceil(box.y1 * scale_)), 0, h);
    const int y1 = std::clamp(h - static_cast<int>(std::floor(box.y0 * scale_)), 0, h);
    const long count = x1 > x0 && y1 > y0 ? static_cast<long>(x1 - x0) * (y1 - y0) : 0;
    if (count < 16) return;
    double sum[3] = {0, 0, 0}, all[3] = {0, 0, 0}, groundSum[3] = {0, 0, 0};
    long unlike = 0, apart = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const std::uint8_t* p = &(*frame)[(static_cast<std::size_t>(y) * w + x) * 4];
        for (int c = 0; c < 3; ++c) all[c] += p[c];
        if (colourDistance(p, ink) <= 96) continue;
        ++unlike;
        for (int c = 0; c < 3; ++c) sum[c] += p[c];
        if (outline && colourDistance(p, outline) > 96) {
          ++apart;
          for (int c = 0; c < 3; ++c) groundSum[c] += p[c];
        }
      }
    }
    // Letters cover a small part of their box: when most of it looks like
    // the text, the text and what is under it are alike.
    const bool mostlyUnlike = unlike * 2 >= count;
    const bool outlined = outline && apart * 4 >= count;
    const double n = outlined ? static_cast<double>(apart)
                     : mostlyUnlike ? static_cast<double>(unlike)
                                    : static_cast<double>(count);
    const double* from = outlined ? groundSum : mostlyUnlike ? sum : all;
    const std::uint8_t under[3] = {static_cast<std::uint8_t>(from[0] / n), static_cast<std::uint8_t>(from[1] / n),
                                   static_cast<std::uint8_t>(from[2] / n)};
    const float ratio = contrastRatio(ink, under);
    if (ratio >= kMinContrast) return;
    if (outlined && contrastRatio(outline, under) >= kMinContrast && contrastRatio(ink, outline) >= kMinContrast) {
      return;
    }
    findings.push_back({"low contrast", node, box,
                        fmt::format("{:.1f}:1, text #{:02x}{:02x}{:02x} on #{:02x}{:02x}{:02x}", ratio, ink[0],
                                    ink[1], ink[2], under[0], under[1], under[2])});
  };

  // The letters as drawn: each pixel of the box the text changes (against
  // the frame drawn without the texts) against what lies under it there.
  // The strokes are those that stand out at all (1.2:1), and their core (a
  // quarter of them stand out more) must reach kMinContrast: thin strokes
  // blend with what lies under them and read less than their colour does,
  // while a shadow or an outline drawn with them adds to what stands out.
  // A text mostly cut away by a clip is left to the clip's rules.
  const bool strokes = pixels && ground && ground->size() == frame->size();
  const auto judgeStrokes = [&](const Box& box, const std::string& node) {
    const int x0 = std::clamp(static_cast<int>(std::floor(box.x0 * scale_)), 0, w);
    const int x1 = std::clamp(static_cast<int>(std::ceil(box.x1 * scale_)), 0, w);
    const int y0 = std::clamp(h - static_cast<int>(std::ceil(box.y1 * scale_)), 0, h);
    const int y1 = std::clamp(h - static_cast<int>(std::floor(box.y0 * scale_)), 0, h);
    std::vector<double> standOut;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const std::size_t at = (static_cast<std::size_t>(y) * w + x) * 4;
        const std::uint8_t* p = &(*frame)[at];
        const std::uint8_t* g = &(*ground)[at];
        if (std::max({std::abs(p[0] - g[0]), std::abs(p[1] - g[1]), std::abs(p[2] - g[2])}) <= 8) continue;
        const double ratio = vxtest::luminanceContrast(vxtest::luminance(p), vxtest::luminance(g));
        if (ratio > 1.2) standOut.push_back(ratio);
      }
    }
    // Letters that change nothing where they stand do not show at all.
    if (x1 <= x0 || y1 <= y0 || static_cast<long>(x1 - x0) * (y1 - y0) < 16) return;
    double core = 1;
    if (!standOut.empty()) {
      const auto at = standOut.begin() + static_cast<std::ptrdiff_t>(standOut.size() * 3 / 4);
      std::nth_element(standOut.begin(), at, standOut.end());
      core = *at;
    }
    if (core >= kMinContrast) return;
    findings.push_back({"low contrast", node, box,
                        fmt::format("{:.1f}:1, the strokes' core against what lies under them", core)});
  };

  for (const Drawn& d : drawnUnder(roots)) {
    const Box text = d.box.intersect(d.visible).intersect(screen);
    if (text.empty() || unseen.count(d.node)) continue;
    if (auto* label = dynamic_cast<VxLabelTTF*>(d.node)) {
      const std::string name = pathOf(d.node, roots);
      const float letters = fontPoints(d.node) * letterScale(d.node);
      if (phone && letters > 0 && letters < kMinPhonePoints) {
        findings.push_back({"small text", name, d.box, fmt::format("letters {:.1f} pt", letters)});
      }
      if (!pixels || label->displayedOpacity() < 128 || hasTwin(label) || shaded.count(d.node)) continue;
      if (strokes) {
        if (text.area() >= 0.5f * d.box.area()) judgeStrokes(text, name);
        continue;
      }
      const _vxColor3B tint = label->displayedColor();
      std::uint8_t ink[3] = {tint.r, tint.g, tint.b};
      std::uint8_t shadow[3] = {0, 0, 0};
      bool stroked = false;
      if (auto* fx = dynamic_cast<VxLabelFX*>(label)) {
        // Its letters are its fill colour under its tint; a shadow close
        // and opaque enough to ring them is their outline.
        const _vxColor4B fill = fx->fillColor();
        ink[0] = static_cast<std::uint8_t>(fill.r * tint.r / 255);
        ink[1] = static_cast<std::uint8_t>(fill.g * tint.g / 255);
        ink[2] = static_cast<std::uint8_t>(fill.b * tint.b / 255);
        const _vxColor4B s = fx->shadowColor();
        shadow[0] = s.r;
        shadow[1] = s.g;
        shadow[2] = s.b;
        stroked = s.a >= 200 && fx->shadowBlurInPixels() <= static_cast<float>(scale_) &&
                  std::hypot(fx->shadowOffsetInPixels().width, fx->shadowOffsetInPixels().height) <=
                      1.5f * static_cast<float>(scale_);
      }
      judgeInk(text, ink, stroked ? shadow : nullptr, name);
      continue;
    }
    // A rich text shows its words through the one sprite it rendered them
    // to: its glyphs say their sizes and colours.
    auto* rich = dynamic_cast<gameui::StringSprite*>(d.node->parent());
    if (!rich || rich->textSprite() != d.node || rich->layout().glyphs.empty()) continue;
    // Named by the words it shows (its markup's separators would split a
    // finding's line).
    std::string words;
    for (const auto& glyph : rich->layout().glyphs) words += glyph.glyph;
    const std::string name = pathOf(rich, roots) + " " + quoted(words);
    float smallest = std::numeric_limits<float>::max();
    std::vector<_vxColor3B> colours;
    for (const auto& glyph : rich->layout().glyphs) {
      if (glyph.glyph == " ") continue;
      smallest = std::min(smallest, glyph.fontSize);
      const bool known = std::any_of(colours.begin(), colours.end(), [&](const _vxColor3B& c) {
        return c.r == glyph.color.r && c.g == glyph.color.g && c.b == glyph.color.b;
      });
      if (!known) colours.push_back(glyph.color);
    }
    const float letters = smallest * letterScale(d.node);
    if (phone && colours.size() > 0 && letters < kMinPhonePoints) {
      findings.push_back({"small text", name, d.box, fmt::format("letters {:.1f} pt", letters)});
    }
    auto* sprite = dynamic_cast<VxSprite*>(d.node);
    if (!pixels || !sprite || sprite->displayedOpacity() < 128 || shaded.count(d.node)) continue;
    if (strokes) {
      if (text.area() >= 0.5f * d.box.area()) judgeStrokes(text, name);
      continue;
    }
    static const std::uint8_t black[3] = {0, 0, 0};
    for (const _vxColor3B& c : colours) {
      const std::uint8_t ink[3] = {c.r, c.g, c.b};
      const std::size_t before = findings.size();
      judgeInk(text, ink, rich->isDouble() ? black : nullptr, name);
      if (findings.size() > before) break;  // one finding a rich text
    }
  }
  return findings;
}

std::vector<Finding> LayoutProbe::judgeBlank(const std::vector<std::uint8_t>& frame) const {
  // Colours counted in steps of 16 a channel: a flat screen with a faint
  // gradient still counts as one colour.
  std::map<std::uint32_t, std::size_t> counts;
  std::size_t pixels = frame.size() / 4;
  for (std::size_t i = 0; i + 3 < frame.size(); i += 4) {
    ++counts[(frame[i] >> 4) << 8 | (frame[i + 1] >> 4) << 4 | (frame[i + 2] >> 4)];
  }
  std::vector<Finding> findings;
  for (const auto& [colour, count] : counts) {
    if (pixels > 0 && static_cast<float>(count) > kBlankShare * static_cast<float>(pixels)) {
      findings.push_back({"blank screen", fmt::format("colour #{:03x}", colour),
                          Box{0, 0, screen_.width, screen_.height},
                          fmt::format("{:.0f}% of the screen", 100.0 * count / pixels)});
    }
  }
  return findings;
}

}  // namespace vxlayout
