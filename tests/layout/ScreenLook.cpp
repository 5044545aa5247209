// What the layout check's rules read of a screen, worked out once, and the
// helpers they share.

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "engine/support/VxArray.h"
#include "tests/layout/ScreenRules.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"

namespace vxlayout {

namespace {

// What can hide something drawn before it. Labels are left out, as are nodes below about half
// opacity (128 of 255); a node without an opacity of its own counts as opaque. The sprite of a
// rich text stays in, marked as words, so that shareHidden can take it or leave it.
std::vector<Cover> coversOf(const std::vector<LayoutProbe::Drawn>& drawn) {
  std::vector<Cover> out;
  for (const auto& d : drawn) {
    if (dynamic_cast<VxLabelTTF*>(d.node)) continue;
    auto* rgba = dynamic_cast<VxRGBAProtocol*>(d.node);
    if (rgba && rgba->displayedOpacity() < 128) continue;
    auto* rich = dynamic_cast<gameui::StringSprite*>(d.node->parent());
    out.push_back({d.box.intersect(d.visible), d.order, d.node, rich && rich->textSprite() == d.node});
  }
  return out;
}

// The texts of the roots the player does not see: the screen's pictures
// drawn after one hide its box wholly, and the frame drawn again with its
// letters black, white and left out shows the same pixels where it stands
// (a picture's box may hold a hole the text shows through, faint as it is).
std::set<VxNode*> unseenTexts(const ScreenInput& in, const std::vector<LayoutProbe::Drawn>& drawn,
                              const std::vector<Cover>& covers, const Box& screen) {
  std::set<VxNode*> out;
  // Without a redraw no text can be shown to be hidden, so the set stays empty and every text is
  // judged.
  if (!in.redraw) return out;
  std::vector<std::pair<VxNode*, PixelArea>> hidden;
  for (const auto& d : drawn) {
    auto* rich = dynamic_cast<gameui::StringSprite*>(d.node->parent());
    if (!dynamic_cast<VxLabelTTF*>(d.node) && !(rich && rich->textSprite() == d.node)) continue;
    if (!dynamic_cast<VxRGBAProtocol*>(d.node)) continue;
    const Box text = d.box.intersect(d.visible).intersect(screen);
    // First sieve, by boxes alone: only texts at least nine tenths covered go on to the costly
    // redraws. Words do not count as covers here.
    if (text.empty() || shareHidden(text, d.order, covers, false) < kWhollyHidden) continue;
    hidden.emplace_back(d.node, pixelsOf(text, in));
  }
  if (hidden.empty()) return out;
  std::vector<std::pair<VxRGBAProtocol*, _vxColor3B>> tints;
  for (const auto& [node, area] : hidden) {
    auto* rgba = dynamic_cast<VxRGBAProtocol*>(node);
    tints.emplace_back(rgba, rgba->color());
  }
  // All the candidates change together, so three redraws serve any number of them. Where two
  // candidates overlap, the change of one shows in the other's area too, which can only keep a
  // text among the judged.
  const auto drawnIn = [&](const _vxColor3B& colour) {
    for (const auto& [rgba, tint] : tints) rgba->setColor(colour);
    return in.redraw();
  };
  // Its letters black, white, and not drawn at all: letters whose picture
  // holds their colour (a rich text's glyphs) take no tint, but still show
  // against what lies under them.
  std::vector<std::vector<std::uint8_t>> frames{drawnIn({0, 0, 0}), drawnIn({255, 255, 255})};
  // The colours go back before the third frame, and the visibility right after it, so the tree is
  // restored before any early return below.
  for (const auto& [rgba, tint] : tints) rgba->setColor(tint);
  for (const auto& [node, area] : hidden) node->setVisible(false);
  frames.push_back(in.redraw());
  for (const auto& [node, area] : hidden) node->setVisible(true);
  for (const auto& frame : frames) {
    // The loops below index the frames without a bounds check, so a frame that is too small ends
    // the search with every text judged.
    if (!framesFit(&frame, in)) return out;
  }
  const int w = static_cast<int>(in.screen.width) * in.scale;
  for (const auto& [node, area] : hidden) {
    bool same = true;
    for (int y = area.y0; y < area.y1 && same; ++y) {
      for (int x = area.x0; x < area.x1 && same; ++x) {
        const std::size_t at = (static_cast<std::size_t>(y) * w + x) * 4;
        for (int c = 0; c < 3; ++c) {
          const auto [low, high] = std::minmax({frames[0][at + c], frames[1][at + c], frames[2][at + c]});
          // A swing of up to 8 of 255 counts as the same pixel. A cover letting 5% through moves a
          // channel by about 13 between black and white letters, so that text counts as seen.
          if (high - low > 8) same = false;
        }
      }
    }
    if (same) out.insert(node);
  }
  return out;
}

// Whether the frame shows `node` through what is drawn over it within
// `where`: drawn again with it and without it, over half the pixels there
// differ. A node drawn under an opaque picture changes none.
bool showsThroughIn(const ScreenInput& in, VxNode* node, const Box& where) {
  // Each call that gets past the next line costs two redraws. The node's own visibility is saved
  // and put back, as it may have been hidden already.
  const PixelArea area = pixelsOf(where, in);
  if (!in.redraw || area.count() == 0) return false;
  const std::vector<std::uint8_t> with = in.redraw();
  const bool wasVisible = node->visible();
  node->setVisible(false);
  const std::vector<std::uint8_t> without = in.redraw();
  node->setVisible(wasVisible);
  if (!framesFit(&with, in) || !framesFit(&without, in)) return false;
  const int w = static_cast<int>(in.screen.width) * in.scale;
  long differ = 0;
  for (int y = area.y0; y < area.y1; ++y) {
    for (int x = area.x0; x < area.x1; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * w + x) * 4;
      for (int c = 0; c < 3; ++c) {
        // The bytes widen to int before the subtraction, so the difference may be negative. The
        // break counts a pixel once however many of its channels differ.
        if (std::abs(with[at + c] - without[at + c]) > 16) {
          ++differ;
          break;
        }
      }
    }
  }
  return differ * 2 > area.count();
}

// The enabled buttons the frame shows, in the order of the roots' walk.
void collectButtons(const ScreenLook& look, VxNode* node, std::set<VxNode*>& known,
                    std::vector<ShownButton>& out) {
  if (!node->visible()) return;
  auto* button = dynamic_cast<VxSimpleButton*>(node);
  // The set of known nodes keeps a button listed once when one root lies under another.
  if (button && button->isEnabled() && look.probe.reached(node) && known.insert(node).second &&
      button->displayedOpacity() > 0) {
    const Box box = LayoutProbe::contentBox(node);
    // A button scrolled wholly out of its clip is not seen.
    if (!box.empty() && !box.intersect(look.screen).empty() &&
        !box.intersect(look.probe.visibleFor(node)).empty()) {
      const CGPoint centre{(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
      // A button may be partly on the screen with its centre off it: on a screen 320 wide, one
      // from 300 to 350 has its centre at 325. It is still listed, and the flag lets the reach
      // rules report it or pass over it.
      const bool off = centre.x < 0 || centre.y < 0 || centre.x > look.screen.x1 || centre.y > look.screen.y1;
      // Held by a Ref because the touch rule goes through this list while its touches may change
      // the screen.
      out.push_back({Ref<VxNode>(node), centre, box, look.name(node), off});
    }
  }
  for (VxNode* child : nodeKids(node)) collectButtons(look, child, known, out);
}

}  // namespace

void FindingList::add(Finding finding) {
  // The first finding of a kind for a node name wins; later ones are dropped with their box and
  // detail.
  if (once_.insert(finding.kind + "|" + finding.node).second) findings_.push_back(std::move(finding));
}

// The parameters share the members' names, and roots is moved from, so the probe must read
// this->roots. Members are initialised in the order of their declaration: roots has to be declared
// before drawn and shades.
PanelLook::PanelLook(const LayoutProbe& probe, std::vector<VxNode*> roots, const Box& screen,
                     std::set<VxNode*> unseen, ShowsThrough showsThrough)
    : probe(probe),
      roots(std::move(roots)),
      screen(screen),
      drawn(probe.drawnUnder(this->roots)),
      unseen(std::move(unseen)),
      showsThrough(std::move(showsThrough)),
      textPictures(cachedTextPictures()),
      shades(probe.shadesUnder(this->roots)) {}

// The base starts with no unseen texts and no showsThrough; both need what the base has read, so
// they are filled in here. The covers must come before the unseen texts. showsThrough refers to
// the input, which must outlive the look.
ScreenLook::ScreenLook(const ScreenInput& in)
    : PanelLook(*in.probe, in.roots, Box{0, 0, in.screen.width, in.screen.height}), in(in) {
  covers = coversOf(drawn);
  unseen = unseenTexts(in, drawn, covers, screen);
  for (const auto& d : drawn) {
    if (isTextNode(d.node) && LayoutProbe::shadedBy(seen(d), d.order, shades)) shaded.insert(d.node);
  }
  if (in.redraw) {
    showsThrough = [&in](VxNode* node, const Box& where) { return showsThroughIn(in, node, where); };
  }
  std::set<VxNode*> known;
  for (VxNode* root : in.roots) {
    if (root) collectButtons(*this, root, known, buttons);
  }
}

bool ScreenLook::hasShownFrame() const { return framesFit(in.shown, in); }
bool ScreenLook::hasAloneFrame() const { return framesFit(in.alone, in); }

// Judged by the scene's direct child that holds the node: it must be a rich text and stand at the
// toasts' z order. Without a scene nothing is a toast.
bool ScreenLook::inToast(VxNode* node) const {
  VxNode* top = in.scene ? sceneChildOf(node, in.scene) : nullptr;
  return top && top->zOrder() == gameui::ShowItem::kZ && dynamic_cast<gameui::StringSprite*>(top);
}

// Turns points with y upwards into pixel rows counted from the top, rounding outwards. With a
// height of 480 at scale 2, a box from y 10.2 to 20.3 gives rows 919 up to, not including, 940.
PixelArea pixelsOf(const Box& box, const ScreenInput& in) {
  const int w = static_cast<int>(in.screen.width) * in.scale;
  const int h = static_cast<int>(in.screen.height) * in.scale;
  PixelArea a{
      static_cast<int>(std::floor(box.x0 * in.scale)), h - static_cast<int>(std::ceil(box.y1 * in.scale)),
      static_cast<int>(std::ceil(box.x1 * in.scale)), h - static_cast<int>(std::floor(box.y0 * in.scale))};
  // A box off the screen shrinks to an empty area, so loops over it read nothing.
  a.x0 = std::clamp(a.x0, 0, w);
  a.x1 = std::clamp(a.x1, 0, w);
  a.y0 = std::clamp(a.y0, 0, h);
  a.y1 = std::clamp(a.y1, 0, h);
  return a;
}

bool framesFit(const std::vector<std::uint8_t>* frame, const ScreenInput& in) {
  return frame && frame->size() >= static_cast<std::size_t>(in.screen.width * in.scale) *
                                       static_cast<std::size_t>(in.screen.height * in.scale) * 4;
}

// A copy of the list, but of bare pointers: it does not keep the children alive. A null node gives
// an empty list.
std::vector<VxNode*> nodeKids(VxNode* node) {
  std::vector<VxNode*> out;
  if (!node || !node->children()) return out;
  for (std::uint32_t i = 0; i < node->children()->count(); ++i) {
    if (auto* child = dynamic_cast<VxNode*>(node->children()->objectAtIndex(i))) out.push_back(child);
  }
  return out;
}

// A node counts as under itself. A null on either side gives false.
bool under(VxNode* node, VxNode* ancestor) {
  for (VxNode* n = node; n; n = n->parent()) {
    if (n == ancestor) return true;
  }
  return false;
}

bool underAny(VxNode* node, const std::vector<VxNode*>& roots) {
  return std::any_of(roots.begin(), roots.end(), [&](VxNode* r) { return under(node, r); });
}

// A null node gives true, so null has to be ruled out before the call.
bool shownWithAncestors(VxNode* node) {
  for (VxNode* n = node; n; n = n->parent()) {
    if (!n->visible()) return false;
  }
  return true;
}

bool isTextNode(VxNode* node) {
  if (dynamic_cast<VxLabelTTF*>(node) || dynamic_cast<gameui::StringSprite*>(node)) return true;
  auto* rich = dynamic_cast<gameui::StringSprite*>(node->parent());
  return rich && rich->textSprite() == node;
}

// Any child of a rich text leads to the rich text, not just the sprite of its words, so this is
// wider than isTextNode.
VxNode* textOwner(VxNode* node) {
  return dynamic_cast<gameui::StringSprite*>(node->parent()) ? node->parent() : node;
}

std::string classOf(VxNode* node) {
  std::string name = LayoutProbe::nameOf(node);
  return name.substr(0, name.find_first_of(" #"));
}

// Two nodes of one layer give the same result, which is how the covered buttons rule tells a
// layer's own pictures. For a node outside the scene the climb ends at its topmost ancestor.
VxNode* sceneChildOf(VxNode* node, VxNode* scene) {
  VxNode* at = node;
  while (at && at->parent() && at->parent() != scene) at = at->parent();
  return at;
}

// Expects valid UTF-8. The bytes E8 99 8E start with a three-byte lead: 8, then 0x219, then
// 0x864E. A sequence cut off by the end of the string gives a partial value, without reading past
// the end.
std::u32string decodeText(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    out.push_back(cp);
    i += 1 + extra;
  }
  return out;
}

bool inside(const Box& inner, const Box& outer) {
  return inner.x0 >= outer.x0 && inner.x1 <= outer.x1 && inner.y0 >= outer.y0 && inner.y1 <= outer.y1;
}

Box united(const Box& a, const Box& b) {
  return Box{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Samples the box at points one apart rather than adding up areas, so covers that overlap count
// once. A box 10 by 4 with its left 9 covered gives 36 of 40, or 0.9. `most` gets the cover with
// the largest part and is left untouched when nothing covers the box.
float shareHidden(const Box& box, std::uint32_t order, const std::vector<Cover>& covers, bool words,
                  const Cover** most) {
  std::vector<Box> over;
  float largest = 0;
  for (const Cover& c : covers) {
    if (c.order <= order || (c.words && !words)) continue;
    const Box part = box.intersect(c.box);
    if (part.empty()) continue;
    over.push_back(part);
    if (most && part.area() > largest) {
      largest = part.area();
      *most = &c;
    }
  }
  if (over.empty()) return 0.0f;
  int inside = 0, total = 0;
  for (float y = box.y0 + 0.5f; y < box.y1; y += 1.0f) {
    for (float x = box.x0 + 0.5f; x < box.x1; x += 1.0f, ++total) {
      inside += std::any_of(over.begin(), over.end(),
                            [&](const Box& b) { return x > b.x0 && x < b.x1 && y > b.y0 && y < b.y1; });
    }
  }
  // A box no more than half a point wide or high holds no sample and counts as not hidden.
  return total > 0 ? static_cast<float>(inside) / static_cast<float>(total) : 0.0f;
}

}  // namespace vxlayout
