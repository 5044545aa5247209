// The layout check's rules of texts: how labels and rich texts stand, read
// and break their lines, and the counts they show.

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <utility>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "tests/layout/ScreenRules.h"
#include "ui/RichTextLayout.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"

namespace vxlayout {

namespace {

// The labels the player sees, each with its text: shown on the screen, not
// among the unseen.
template <class Each>
void forSeenLabels(const ScreenLook& look, Each each) {
  for (const auto& d : look.drawn) {
    auto* label = dynamic_cast<VxLabelTTF*>(d.node);
    if (!label || look.unseen.count(d.node)) continue;
    if (d.box.intersect(d.visible).intersect(look.screen).empty()) continue;
    each(d, label);
  }
}

// The rich texts the frame reached whose words the player sees, in the
// roots' walk.
void forSeenRichTexts(const ScreenLook& look, const std::function<void(gameui::StringSprite*)>& each) {
  std::function<void(VxNode*)> walk = [&](VxNode* node) {
    if (!node->visible()) return;
    if (auto* rich = dynamic_cast<gameui::StringSprite*>(node);
        rich && look.probe.reached(node) && !look.unseen.count(rich->textSprite())) {
      each(rich);
    }
    for (VxNode* child : nodeKids(node)) walk(child);
  };
  for (VxNode* root : look.roots) {
    if (root) walk(root);
  }
}

// The scene drawn again as it stands with the texts of the roots left out
// (labels, and the sprites rich texts drew their words into): what lies
// under each text's letters.
// Their opacity, not their visibility, takes them out: a list may set the
// visibility of its note as it draws.
std::vector<std::uint8_t> withoutTexts(const ScreenLook& look) {
  std::vector<std::pair<VxRGBAProtocol*, GLubyte>> hidden;
  for (const auto& d : look.drawn) {
    auto* rich = dynamic_cast<gameui::StringSprite*>(d.node->parent());
    const bool text = dynamic_cast<VxLabelTTF*>(d.node) || (rich && rich->textSprite() == d.node);
    auto* rgba = dynamic_cast<VxRGBAProtocol*>(d.node);
    if (text && rgba) hidden.emplace_back(rgba, rgba->opacity());
  }
  for (const auto& [rgba, opacity] : hidden) rgba->setOpacity(0);
  std::vector<std::uint8_t> frame = look.in.redraw();
  for (const auto& [rgba, opacity] : hidden) rgba->setOpacity(opacity);
  return frame;
}

}  // namespace

void judgeMirroredTexts(const ScreenLook& look, FindingList& out) {
  forSeenLabels(look, [&](const LayoutProbe::Drawn& d, VxLabelTTF* label) {
    // Mirrored: the label's x axis runs leftwards (or its y downwards) on
    // the screen.
    const CGPoint o = label->convertToWorldSpace({0, 0});
    const CGPoint ex = label->convertToWorldSpace({1, 0});
    const CGPoint ey = label->convertToWorldSpace({0, 1});
    const float det = (ex.x - o.x) * (ey.y - o.y) - (ex.y - o.y) * (ey.x - o.x);
    const bool flipped = label->flipX() || label->flipY();
    if (det < 0 || flipped) out.add({"mirrored text", look.name(d.node), d.box, "drawn with a negative scale"});
  });
}

void judgeTextsPastBoxes(const ScreenLook& look, FindingList& out) {
  forSeenLabels(look, [&](const LayoutProbe::Drawn& d, VxLabelTTF* label) {
    // The glyph box inside the picture or colour box it stands on.
    VxNode* parent = label->parent();
    const bool parentDraws =
        parent && ((dynamic_cast<VxSprite*>(parent) && dynamic_cast<VxSprite*>(parent)->texture() &&
                    !dynamic_cast<VxLabelTTF*>(parent) && !dynamic_cast<VxSimpleButton*>(parent)) ||
                   (dynamic_cast<VxLayerColor*>(parent) &&
                    dynamic_cast<VxLayerColor*>(parent)->displayedOpacity() > 0));
    if (!parentDraws) return;
    const Box cell = LayoutProbe::contentBox(parent);
    const float tol = 2.0f;
    if (!cell.empty() && cell.area() > d.box.area() &&
        (d.box.x0 < cell.x0 - tol || d.box.x1 > cell.x1 + tol || d.box.y0 < cell.y0 - tol ||
         d.box.y1 > cell.y1 + tol)) {
      out.add({"text past box", look.name(d.node), d.box, "box " + cell.text()});
    }
  });
}

void judgeReadability(const ScreenLook& look, FindingList& out) {
  // Small letters on a phone, and letters too like what is under them: as
  // drawn, against the scene drawn again without the texts when it can be.
  const std::vector<std::uint8_t>* shownFrame = look.hasShownFrame() ? look.in.shown : nullptr;
  std::vector<std::uint8_t> ground;
  if (shownFrame && look.in.redraw) {
    ground = withoutTexts(look);
    if (!framesFit(&ground, look.in)) ground.clear();
  }
  for (auto& f : look.probe.judgeReadable(look.roots, shownFrame, look.in.phone, look.unseen,
                                          ground.empty() ? nullptr : &ground, look.shaded)) {
    out.add(std::move(f));
  }
}

void judgeCutRichTexts(const ScreenLook& look, FindingList& out) {
  // No message whose first rows a clip cuts away, which shows only its tail
  // at the top of a list (the rows a clip cuts at a list's bottom go on
  // below, as a list's do).
  forSeenRichTexts(look, [&](gameui::StringSprite* rich) {
    for (const auto& d : look.probe.drawnUnder({rich})) {
      if (d.node != rich->textSprite()) continue;
      const float cutLine = d.visible.y1;
      const bool clipInside = cutLine < look.screen.y1 - LayoutProbe::kTolerance;
      if (clipInside && d.box.y1 > cutLine + 2 && d.box.y0 < cutLine - 2) {
        out.add({"text cut", look.name(rich), d.box,
                 fmt::format("its first rows above the clip's top at y {:.0f}: a message's tail shows",
                             cutLine)});
      }
    }
  });
}

void judgeBrokenWords(const ScreenLook& look, FindingList& out) {
  forSeenRichTexts(look, [&](gameui::StringSprite* rich) {
    const auto& layout = rich->layout();
    for (std::size_t i = 1; i < layout.glyphs.size(); ++i) {
      const auto& a = layout.glyphs[i - 1];
      const auto& b = layout.glyphs[i];
      if (!(b.position.y < a.position.y - 0.5f)) continue;  // the same line
      const std::u32string ca = decodeText(a.glyph), cb = decodeText(b.glyph);
      if (ca.size() == 1 && cb.size() == 1 && gameui::keepsTogether(ca[0], cb[0])) {
        out.add({"broken word", look.name(rich), LayoutProbe::contentBox(rich),
                 fmt::format("\"{}\" / \"{}\"", a.glyph, b.glyph)});
      }
    }
    for (const auto& link : layout.links) {
      float width = 0;
      for (const auto& r : link.rects) width += r.size.width;
      int lines = 0;
      for (const auto& r : link.rects) lines += r.size.width > 0 ? 1 : 0;
      if (lines > 1 && width <= rich->viewSize().width) {
        out.add({"broken word", look.name(rich), LayoutProbe::contentBox(rich),
                 "link " + link.key + " over two lines"});
      }
    }
  });
}

void judgeCounts(const ScreenLook& look, FindingList& out) {
  std::vector<std::pair<VxNode*, std::string>> texts;
  forSeenLabels(look, [&](const LayoutProbe::Drawn& d, VxLabelTTF* label) {
    texts.emplace_back(d.node, label->string());
  });
  forSeenRichTexts(look, [&](gameui::StringSprite* rich) {
    if (rich->contentStr()) texts.emplace_back(rich, *rich->contentStr());
  });
  for (const auto& [node, text] : texts) {
    for (const auto& [a, b] : slashCounts(text)) {
      if (b == 0) {
        out.add({"impossible count", look.name(node), LayoutProbe::contentBox(node), fmt::format("{}/{}", a, b)});
      } else if (a > b) {
        out.add({"count over cap", look.name(node), LayoutProbe::contentBox(node), fmt::format("{}/{}", a, b)});
      }
    }
  }
}

void judgeWordsOverWords(const ScreenLook& look, FindingList& out) {
  std::vector<const LayoutProbe::Drawn*> words;
  for (const auto& d : look.drawn) {
    if (drawsText(d.node, look.textPictures) && !look.unseen.count(d.node) && !look.inToast(d.node))
      words.push_back(&d);
  }
  for (std::size_t i = 0; i < words.size(); ++i) {
    for (std::size_t j = i + 1; j < words.size(); ++j) {
      const LayoutProbe::Drawn& a = *words[i];
      const LayoutProbe::Drawn& b = *words[j];
      if (!loadingScreenWords(a.node) && !loadingScreenWords(b.node)) continue;
      if (textOwner(a.node) == textOwner(b.node) || under(a.node, b.node) || under(b.node, a.node)) continue;
      const LayoutProbe::Drawn& first = a.order <= b.order ? a : b;
      const LayoutProbe::Drawn& last = a.order <= b.order ? b : a;
      if (LayoutProbe::shadedBy(look.seen(first), first.order, look.shades, last.order)) continue;
      const Box over = look.probe.lettersBox(a.node)
                           .intersect(look.seen(a))
                           .intersect(look.probe.lettersBox(b.node))
                           .intersect(look.seen(b));
      if (over.width() > 2 && over.height() > 2) {
        out.add({"words overlap", look.name(last.node), last.box,
                 "over " + look.name(first.node) + " " + first.box.text()});
      }
    }
  }
}

void judgeSeeThroughTexts(const ScreenLook& look, FindingList& out) {
  // The backdrop between a label's letters when the roots are drawn alone
  // (where the frame as shown has something else there).
  if (!look.hasAloneFrame() || !look.hasShownFrame()) return;
  const ScreenInput& in = look.in;
  const auto isBackdrop = [](const std::uint8_t* p) {
    return p[0] > 200 && p[2] > 200 && p[1] < 60 && std::abs(p[0] - p[2]) < 40;
  };
  const int w = static_cast<int>(in.screen.width) * in.scale;
  for (const auto& d : look.drawn) {
    if (!dynamic_cast<VxLabelTTF*>(d.node) || look.unseen.count(d.node)) continue;
    const PixelArea area = pixelsOf(look.seen(d), in);
    if (area.count() < 16) continue;
    long through = 0;
    for (int y = area.y0; y < area.y1; ++y) {
      for (int x = area.x0; x < area.x1; ++x) {
        const std::size_t at = (static_cast<std::size_t>(y) * w + x) * 4;
        // The backdrop's colour mixed into the pixel: redder and bluer,
        // less green than the frame as shown.
        const std::uint8_t* a = &(*in.alone)[at];
        const std::uint8_t* f = &(*in.shown)[at];
        const int tint = (a[0] - f[0]) + (a[2] - f[2]) - 2 * (a[1] - f[1]);
        if (isBackdrop(a) ? !isBackdrop(f) : tint > 60) ++through;
      }
    }
    if (through > area.count() / 4) {
      out.add({"see-through text", look.name(d.node), d.box,
               fmt::format("{:.0f}% of its box shows what lies behind", 100.0 * through / area.count())});
    }
  }
}

}  // namespace vxlayout
