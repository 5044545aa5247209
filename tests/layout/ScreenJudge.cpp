#include "tests/layout/ScreenJudge.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "engine/core/VxNode.h"
#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenuItem.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxLabelProtocol.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxArray.h"
#include "quest/MessageNPCAlert.h"
#include "quest/TaskAlert.h"
#include "tests/support/Placeholders.h"
#include "ui/AnimationPlayer.h"
#include "ui/BaseLoaderViewerContent.h"
#include "ui/ClipLayer.h"
#include "ui/MessageAlert.h"
#include "ui/RuleButton.h"
#include "ui/ScrollPanel.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/VxLayerList.h"
#include "ui/VxScrollLayer.h"
#include "ui/VxSimpleButton.h"
#include "ui/WidgetTable.h"
#include "ui/Window.h"
#include "ui/WindowComponent.h"
#include "world/AnimationViewer.h"
#include "world/GameLayer.h"

namespace vxlayout {

namespace {

std::vector<VxNode*> nodeKids(VxNode* node) {
  std::vector<VxNode*> out;
  if (!node || !node->children()) return out;
  for (std::uint32_t i = 0; i < node->children()->count(); ++i) {
    if (auto* child = dynamic_cast<VxNode*>(node->children()->objectAtIndex(i))) out.push_back(child);
  }
  return out;
}

bool under(VxNode* node, VxNode* ancestor) {
  for (VxNode* n = node; n; n = n->parent()) {
    if (n == ancestor) return true;
  }
  return false;
}

bool underAny(VxNode* node, const std::vector<VxNode*>& roots) {
  return std::any_of(roots.begin(), roots.end(), [&](VxNode* r) { return under(node, r); });
}

// Visible with every ancestor.
bool shown(VxNode* node) {
  for (VxNode* n = node; n; n = n->parent()) {
    if (!n->visible()) return false;
  }
  return true;
}

std::u32string decode(const std::string& s) {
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

struct PixelArea {
  int x0, y0, x1, y1;  // pixel columns and rows (rows top first), half open
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  long count() const { return empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
};

PixelArea pixelsOf(const Box& box, const ScreenInput& in) {
  const int w = static_cast<int>(in.screen.width) * in.scale;
  const int h = static_cast<int>(in.screen.height) * in.scale;
  PixelArea a{
      static_cast<int>(std::floor(box.x0 * in.scale)), h - static_cast<int>(std::ceil(box.y1 * in.scale)),
      static_cast<int>(std::ceil(box.x1 * in.scale)), h - static_cast<int>(std::floor(box.y0 * in.scale))};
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

std::string classOf(VxNode* node) {
  std::string name = LayoutProbe::nameOf(node);
  return name.substr(0, name.find_first_of(" #"));
}

// The scene's child holding the node.
VxNode* sceneChildOf(VxNode* node, VxNode* scene) {
  VxNode* at = node;
  while (at && at->parent() && at->parent() != scene) at = at->parent();
  return at;
}

// A picture of the frame that may hide what was drawn before it: at least
// half opaque, not a label's letters (a rich text's sprite of its words is
// one, flagged: its letters hide little).
struct Cover {
  Box box;  // what of it the frame shows
  std::uint32_t order;
  VxNode* node;
  bool words;
};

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

// The share of `box` under the covers drawn after `order` (those of words
// too when `words`), measured on a grid of points; the cover hiding the
// most of it in `most`.
float shareHidden(const Box& box, std::uint32_t order, const std::vector<Cover>& covers, bool words,
                  const Cover** most = nullptr) {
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
  return total > 0 ? static_cast<float>(inside) / static_cast<float>(total) : 0.0f;
}

// The texts of the roots the player does not see: the screen's pictures
// drawn after one hide its box wholly, and the frame drawn again with its
// letters black, white and left out shows the same pixels where it stands
// (a picture's box may hold a hole the text shows through, faint as it is).
std::set<VxNode*> unseenTexts(const ScreenInput& in, const std::vector<LayoutProbe::Drawn>& drawn,
                              const std::vector<Cover>& covers, const Box& screen) {
  std::set<VxNode*> out;
  if (!in.redraw) return out;
  std::vector<std::pair<VxNode*, PixelArea>> hidden;
  for (const auto& d : drawn) {
    auto* rich = dynamic_cast<gameui::StringSprite*>(d.node->parent());
    if (!dynamic_cast<VxLabelTTF*>(d.node) && !(rich && rich->textSprite() == d.node)) continue;
    if (!dynamic_cast<VxRGBAProtocol*>(d.node)) continue;
    const Box text = d.box.intersect(d.visible).intersect(screen);
    if (text.empty() || shareHidden(text, d.order, covers, false) < kWhollyHidden) continue;
    hidden.emplace_back(d.node, pixelsOf(text, in));
  }
  if (hidden.empty()) return out;
  std::vector<std::pair<VxRGBAProtocol*, _vxColor3B>> tints;
  for (const auto& [node, area] : hidden) {
    auto* rgba = dynamic_cast<VxRGBAProtocol*>(node);
    tints.emplace_back(rgba, rgba->color());
  }
  const auto drawnIn = [&](const _vxColor3B& colour) {
    for (const auto& [rgba, tint] : tints) rgba->setColor(colour);
    return in.redraw();
  };
  // Its letters black, white, and not drawn at all: letters whose picture
  // holds their colour (a rich text's glyphs) take no tint, but still show
  // against what lies under them.
  std::vector<std::vector<std::uint8_t>> frames{drawnIn({0, 0, 0}), drawnIn({255, 255, 255})};
  for (const auto& [rgba, tint] : tints) rgba->setColor(tint);
  for (const auto& [node, area] : hidden) node->setVisible(false);
  frames.push_back(in.redraw());
  for (const auto& [node, area] : hidden) node->setVisible(true);
  for (const auto& frame : frames) {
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
        if (std::abs(with[at + c] - without[at + c]) > 16) {
          ++differ;
          break;
        }
      }
    }
  }
  return differ * 2 > area.count();
}

// The scene drawn again as it stands with the texts of the roots left out
// (labels, and the sprites rich texts drew their words into): what lies
// under each text's letters.
// Their opacity, not their visibility, takes them out: a list may set the
// visibility of its note as it draws.
std::vector<std::uint8_t> withoutTexts(const ScreenInput& in, const std::vector<LayoutProbe::Drawn>& drawn) {
  std::vector<std::pair<VxRGBAProtocol*, GLubyte>> hidden;
  for (const auto& d : drawn) {
    auto* rich = dynamic_cast<gameui::StringSprite*>(d.node->parent());
    const bool text = dynamic_cast<VxLabelTTF*>(d.node) || (rich && rich->textSprite() == d.node);
    auto* rgba = dynamic_cast<VxRGBAProtocol*>(d.node);
    if (text && rgba) hidden.emplace_back(rgba, rgba->opacity());
  }
  for (const auto& [rgba, opacity] : hidden) rgba->setOpacity(0);
  std::vector<std::uint8_t> frame = in.redraw();
  for (const auto& [rgba, opacity] : hidden) rgba->setOpacity(opacity);
  return frame;
}

}  // namespace

std::vector<std::pair<long, long>> slashCounts(const std::string& text) {
  std::vector<std::pair<long, long>> out;
  static const std::regex pair(R"((\d{1,9})\s*/\s*(\d{1,9}))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pair); it != std::sregex_iterator(); ++it) {
    const auto& m = *it;
    const std::size_t begin = static_cast<std::size_t>(m.position(0));
    const std::size_t end = begin + static_cast<std::size_t>(m.length(0));
    // Part of a date or a longer chain ("2026/12/16", "1/2/3").
    const bool chained = (begin > 0 && (text[begin - 1] == '/' || text[begin - 1] == '.')) ||
                         (end < text.size() && (text[end] == '/' || text[end] == '.'));
    if (chained) continue;
    out.emplace_back(std::stol(m[1].str()), std::stol(m[2].str()));
  }
  return out;
}

bool joinsAcrossBreak(char32_t before, char32_t after) {
  const auto digit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
  const auto latin = [](char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); };
  const auto times = [](char32_t c) { return c == U'×' || c == U'x' || c == U'X'; };
  if ((digit(before) || latin(before)) && (digit(after) || latin(after))) return true;
  if (times(before) && digit(after)) return true;
  // "1,000", "2.5", "30%".
  if (digit(before) && (after == U',' || after == U'.' || after == U'%')) return true;
  if ((before == U',' || before == U'.') && digit(after)) return true;
  return false;
}

std::vector<std::string> screenSignature(const LayoutProbe& probe, const std::vector<VxNode*>& roots) {
  std::set<std::string> lines;
  for (const auto& d : probe.drawnUnder(roots)) {
    if (auto* label = dynamic_cast<VxLabelTTF*>(d.node)) {
      // Where a device breaks a text's lines is its layout, not its text.
      std::string text = label->string();
      std::erase(text, '\n');
      lines.insert("label " + text);
    } else if (auto* rich = dynamic_cast<gameui::StringSprite*>(d.node)) {
      if (rich->contentStr()) lines.insert("rich " + *rich->contentStr());
    }
  }
  return {lines.begin(), lines.end()};
}

bool isTextPicture(const std::string& key) {
  const std::filesystem::path path(key);
  if (path.extension() != ".png") return false;
  // The banners come by download into a folder "activity" of their own,
  // apart from the game's pictures under "images/".
  if (path.parent_path().filename() == "activity") {
    return std::none_of(path.begin(), path.end(),
                        [](const std::filesystem::path& part) { return part == "images"; });
  }
  constexpr std::string_view kOfferBackground = "images/ui/panel/activity-bg.png";
  return key.size() >= kOfferBackground.size() &&
         key.compare(key.size() - kOfferBackground.size(), kOfferBackground.size(), kOfferBackground) == 0;
}

std::set<const VxTexture2D*> cachedTextPictures() {
  std::set<const VxTexture2D*> out;
  VxTextureCache* cache = VxTextureCache::sharedTextureCache();
  if (!cache) return out;
  for (const std::string& key : cache->keys()) {
    if (!isTextPicture(key)) continue;
    if (Ref<VxTexture2D> texture = cache->textureForKey(key)) out.insert(texture.get());
  }
  return out;
}

bool drawsText(VxNode* node, const std::set<const VxTexture2D*>& textPictures) {
  if (!node) return false;
  if (dynamic_cast<VxLabelProtocol*>(node) || dynamic_cast<gameui::StringSprite*>(node)) return true;
  // A rich text shows its words through the one sprite it rendered them to.
  auto* rich = dynamic_cast<gameui::StringSprite*>(node->parent());
  if (rich && rich->textSprite() == node) return true;
  auto* sprite = dynamic_cast<VxSprite*>(node);
  return sprite && sprite->texture() && textPictures.count(sprite->texture());
}

std::vector<Finding> judgePanels(const LayoutProbe& probe, const std::vector<VxNode*>& roots,
                                 const Box& screen, const std::set<VxNode*>& unseen,
                                 const ShowsThrough& showsThrough) {
  std::vector<Finding> out;
  std::set<std::string> once;
  const auto add = [&](Finding f) {
    if (once.insert(f.kind + "|" + f.node).second) out.push_back(std::move(f));
  };
  const auto drawn = probe.drawnUnder(roots);
  const auto name = [&](VxNode* node) { return probe.pathOf(node, roots); };
  const auto seen = [&](const LayoutProbe::Drawn& d) { return d.box.intersect(d.visible).intersect(screen); };
  const auto isText = [](VxNode* node) {
    if (dynamic_cast<VxLabelTTF*>(node) || dynamic_cast<gameui::StringSprite*>(node)) return true;
    auto* rich = dynamic_cast<gameui::StringSprite*>(node->parent());
    return rich && rich->textSprite() == node;
  };
  const auto inButton = [](VxNode* node) {
    for (VxNode* n = node; n; n = n->parent()) {
      if (dynamic_cast<VxSimpleButton*>(n)) return true;
    }
    return false;
  };
  const auto inside = [](const Box& inner, const Box& outer) {
    return inner.x0 >= outer.x0 && inner.x1 <= outer.x1 && inner.y0 >= outer.y0 && inner.y1 <= outer.y1;
  };
  // How far a box reaches past another's edges, the most on any side.
  const auto past = [](const Box& b, const Box& edge) {
    return std::max({edge.x0 - b.x0, b.x1 - edge.x1, edge.y0 - b.y0, b.y1 - edge.y1});
  };
  constexpr float tol = 2.0f;

  // A strip standing mostly on a panel drawn under it (the smallest one
  // holding its centre, not a backdrop of the whole view) stays on it: one
  // reaching past the panel's sides or its bottom hangs over its frame. A
  // title or a tab over the panel's top edge, and a badge on an icon's
  // corner, stand across the edge by design.
  for (const auto& d : drawn) {
    if (!dynamic_cast<VxSprite*>(d.node) || isText(d.node) || inButton(d.node)) continue;
    const Box p = seen(d);
    if (p.width() < 30 || p.width() < 2.5f * p.height()) continue;
    const CGPoint centre{(p.x0 + p.x1) / 2, (p.y0 + p.y1) / 2};
    const LayoutProbe::Drawn* panel = nullptr;
    Box panelBox;
    for (const auto& e : drawn) {
      if (e.order >= d.order || isText(e.node) || inButton(e.node) || under(e.node, d.node)) continue;
      // The panel is the strip's own: an ancestor, or a sibling of it or of
      // one of its ancestors (not another dialog's).
      if (!e.node->parent() || !under(d.node, e.node->parent())) continue;
      const Box b = seen(e);
      // A picture as wide as high (a portrait, an icon) is no panel: the
      // plate under it names it.
      if (b.width() >= 0.8f * b.height() && b.width() <= 1.25f * b.height()) continue;
      if (!(centre.x > b.x0 && centre.x < b.x1 && centre.y > b.y0 && centre.y < b.y1)) continue;
      if (b.area() < 3 * p.area() || b.area() >= 0.9f * screen.area()) continue;
      if (!panel || b.area() < panelBox.area()) {
        panel = &e;
        panelBox = b;
      }
    }
    if (!panel) continue;
    // A band as wide as the panel, on its edge, is the panel's own border.
    if (std::fabs(p.x0 - panelBox.x0) <= tol && std::fabs(p.x1 - panelBox.x1) <= tol) continue;
    const float over = std::max({panelBox.x0 - p.x0, p.x1 - panelBox.x1, panelBox.y0 - p.y0});
    if (over > 3 && p.intersect(panelBox).area() >= 0.5f * p.area()) {
      add({"picture past panel", name(d.node), p,
           fmt::format("{:.0f} pt past {} {}", over, name(panel->node), panelBox.text())});
    }
  }

  // A value placed where its caption's picture is placed (the same point of
  // the same parent) is meant to stand on that picture, not beside it.
  std::map<VxNode*, Box> textBoxes;
  for (const auto& d : drawn) {
    if (!isText(d.node)) continue;
    VxNode* owner = dynamic_cast<gameui::StringSprite*>(d.node->parent()) ? d.node->parent() : d.node;
    const Box b = seen(d);
    if (b.empty()) continue;
    auto [it, fresh] = textBoxes.emplace(owner, b);
    if (!fresh) {
      it->second = Box{std::min(it->second.x0, b.x0), std::min(it->second.y0, b.y0),
                       std::max(it->second.x1, b.x1), std::max(it->second.y1, b.y1)};
    }
  }
  for (const auto& [value, box] : textBoxes) {
    std::string text;
    if (auto* label = dynamic_cast<VxLabelTTF*>(value)) text = label->string();
    if (auto* rich = dynamic_cast<gameui::StringSprite*>(value); rich && rich->contentStr())
      text = *rich->contentStr();
    // Colours ("#ffff00") and fields of the markup are not what it shows.
    static const std::regex colour("#[0-9a-fA-F]{6}");
    text = std::regex_replace(text, colour, "");
    const bool number = std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!number || decode(text).size() > 12 || !value->parent()) continue;
    for (VxNode* sibling : nodeKids(value->parent())) {
      auto* caption = dynamic_cast<VxSprite*>(sibling);
      if (!caption || sibling == value || isText(sibling) || inButton(sibling) || !caption->texture())
        continue;
      if (std::fabs(sibling->position().x - value->position().x) > 1 ||
          std::fabs(sibling->position().y - value->position().y) > 1)
        continue;
      const auto at = std::find_if(drawn.begin(), drawn.end(),
                                   [&](const LayoutProbe::Drawn& e) { return e.node == sibling; });
      if (at == drawn.end()) continue;
      const Box art = seen(*at);
      if (art.area() <= box.area()) continue;
      if (box.intersect(art).area() < 0.2f * box.area()) {
        add({"value off caption", name(value), box, "caption " + name(sibling) + " " + art.text()});
      }
    }
  }

  // A panel holding text whose back lets through the texts drawn under it.
  std::set<VxNode*> backsSeen;
  for (const auto& d : drawn) {
    if (!dynamic_cast<VxLabelTTF*>(d.node)) continue;
    const Box t = seen(d);
    if (t.area() < 16) continue;
    for (VxNode* a = d.node->parent(); a && underAny(a, roots); a = a->parent()) {
      auto* back = dynamic_cast<VxLayerColor*>(a);
      if (!back || back->displayedOpacity() == 0 || back->displayedOpacity() >= 250) continue;
      const auto at =
          std::find_if(drawn.begin(), drawn.end(), [&](const LayoutProbe::Drawn& e) { return e.node == a; });
      if (at == drawn.end() || !inside(t, at->box.intersect(screen)) || !backsSeen.insert(a).second) continue;
      const Box backBox = seen(*at);
      for (const auto& e : drawn) {
        if (e.order >= at->order || under(e.node, a) || !isText(e.node)) continue;
        const Box over = seen(e).intersect(backBox);
        if (over.width() > 2 && over.height() > 2) {
          add({"see-through back", name(a), backBox,
               fmt::format("opacity {} of 255 over {}", back->displayedOpacity(), name(e.node))});
          break;
        }
      }
    }
  }

  // What a list or a clip view holds shows only where the view stands: on
  // the panel drawn under it and clear of what is drawn across it (a pinned
  // row, a bar). A small mark pointing out of a row (a tab's arrow) is not
  // what the view holds.
  const auto isView = [](VxNode* node) {
    return dynamic_cast<gameui::ClipLayer*>(node) || dynamic_cast<gameui::ScrollPanel*>(node) ||
           dynamic_cast<VxLayerList*>(node) || dynamic_cast<gameui::WidgetTable*>(node);
  };
  std::function<void(VxNode*)> viewWalk = [&](VxNode* v) {
    if (!v->visible()) return;
    if (isView(v) && probe.reached(v)) {
      const Box view = LayoutProbe::contentBox(v).intersect(screen);
      std::uint32_t first = 0, last = 0;
      bool any = false;
      std::vector<const LayoutProbe::Drawn*> held;
      for (const auto& d : drawn) {
        if (d.node == v || !under(d.node, v)) continue;
        first = any ? std::min(first, d.order) : d.order;
        last = std::max(last, d.order);
        any = true;
        const Box s = seen(d);
        if (s.width() >= 16 && s.height() >= 16) held.push_back(&d);
      }
      if (any && !view.empty()) {
        const CGPoint centre{(view.x0 + view.x1) / 2, (view.y0 + view.y1) / 2};
        const LayoutProbe::Drawn* panel = nullptr;
        Box panelBox;
        const LayoutProbe::Drawn* across = nullptr;
        Box acrossBox;
        for (const auto& e : drawn) {
          if (under(e.node, v) || isText(e.node)) continue;
          const Box b = seen(e);
          if (e.order < first && centre.x > b.x0 && centre.x < b.x1 && centre.y > b.y0 && centre.y < b.y1 &&
              b.area() >= 0.8f * view.area() && b.area() < 0.9f * screen.area() &&
              (!panel || b.area() < panelBox.area())) {
            panel = &e;
            panelBox = b;
          }
          auto* rgba = dynamic_cast<VxRGBAProtocol*>(e.node);
          if (e.order > last && !(rgba && rgba->displayedOpacity() < 128)) {
            const Box over = b.intersect(view);
            const bool band = (over.width() >= 0.8f * view.width() && over.height() > tol &&
                               over.height() < 0.5f * view.height()) ||
                              (over.height() >= 0.8f * view.height() && over.width() > tol &&
                               over.width() < 0.5f * view.width());
            if (band && !across) {
              across = &e;
              acrossBox = over;
            }
          }
        }
        for (const LayoutProbe::Drawn* d : held) {
          const Box s = seen(*d);
          if (past(s, view) > tol) {
            // A clip larger than the view, or none.
            add({"shown outside its view", name(d->node), s,
                 fmt::format("{:.0f} pt past {} {}", past(s, view), name(v), view.text())});
          } else if (panel && past(s, panelBox) > tol) {
            add({"shown outside its view", name(d->node), s,
                 fmt::format("{:.0f} pt past {} {}", past(s, panelBox), name(panel->node), panelBox.text())});
          } else if (across) {
            const Box hidden = s.intersect(acrossBox);
            if (hidden.width() > tol && hidden.height() > tol && !inside(s, acrossBox)) {
              add({"shown outside its view", name(d->node), s,
                   fmt::format("partly under {} {}", name(across->node), acrossBox.text())});
            }
          }
        }
      }
    }
    for (VxNode* child : nodeKids(v)) viewWalk(child);
  };
  for (VxNode* root : roots) {
    if (root) viewWalk(root);
  }
  // A list at rest shows its rows whole or not at all: a row of a clip
  // view's content that shows only a sliver at the view's edge.
  std::function<void(VxNode*)> restWalk = [&](VxNode* v) {
    if (!v->visible()) return;
    auto* clip = dynamic_cast<gameui::ClipLayer*>(v);
    VxNode* content = clip && probe.reached(v) ? clip->getContent() : nullptr;
    if (content && content->visible()) {
      // The view less a bar drawn across its top or its bottom after it (a
      // pinned row): what the rows show is what lies between.
      Box view = LayoutProbe::contentBox(v).intersect(screen);
      std::uint32_t last = 0;
      for (const auto& d : drawn) {
        if (under(d.node, v)) last = std::max(last, d.order);
      }
      const Box whole = view;
      for (const auto& e : drawn) {
        auto* rgba = dynamic_cast<VxRGBAProtocol*>(e.node);
        if (e.order <= last || under(e.node, v) || (rgba && rgba->displayedOpacity() < 128)) continue;
        const Box over = seen(e).intersect(whole);
        if (over.width() < 0.8f * whole.width() || over.height() >= 0.5f * whole.height()) continue;
        if (over.y0 <= whole.y0 + tol) view.y0 = std::max(view.y0, over.y1);
        if (over.y1 >= whole.y1 - tol) view.y1 = std::min(view.y1, over.y0);
      }
      for (VxNode* row : nodeKids(content)) {
        if (!row->visible()) continue;
        Box rowBox, shownPart;
        bool any = false;
        for (const auto& d : drawn) {
          if (!under(d.node, row)) continue;
          const Box s = d.box.intersect(d.visible).intersect(view);
          rowBox = any ? Box{std::min(rowBox.x0, d.box.x0), std::min(rowBox.y0, d.box.y0),
                             std::max(rowBox.x1, d.box.x1), std::max(rowBox.y1, d.box.y1)}
                       : d.box;
          if (!s.empty()) {
            shownPart = shownPart.empty() ? s
                                          : Box{std::min(shownPart.x0, s.x0), std::min(shownPart.y0, s.y0),
                                                std::max(shownPart.x1, s.x1), std::max(shownPart.y1, s.y1)};
          }
          any = true;
        }
        if (!any || shownPart.empty() || rowBox.height() < 12) continue;
        if (shownPart.height() > tol && shownPart.height() < rowBox.height() / 3) {
          add({"shown outside its view", name(row), shownPart,
               fmt::format("a sliver {:.0f} pt of a row {:.0f} pt high at the edge of {} {}",
                           shownPart.height(), rowBox.height(), name(v), view.text())});
        }
      }
    }
    for (VxNode* child : nodeKids(v)) restWalk(child);
  };
  for (VxNode* root : roots) {
    if (root) restWalk(root);
  }

  // ---- Frames: the rim of a frame drawn in a dialog (a window's own frame,
  // a block its parts are grouped in, a bag's border) is a line a button or
  // a text stands wholly on one side of. A frame is a picture of the
  // button's or the text's own dialog (its parent holds them, as for a
  // panel above), drawn before them, larger than them, short of a backdrop
  // of the whole view; a figure or an icon is no frame.
  const auto isButton = [](VxNode* node) {
    return dynamic_cast<VxSimpleButton*>(node) != nullptr || dynamic_cast<VxMenuItem*>(node) != nullptr;
  };
  const auto buttonOf = [&](VxNode* node) -> VxNode* {
    for (VxNode* n = node; n; n = n->parent()) {
      if (isButton(n)) return n;
    }
    return nullptr;
  };
  const auto inFigure = [](VxNode* node) {
    for (VxNode* n = node; n; n = n->parent()) {
      if (dynamic_cast<gameui::AnimationPlayer*>(n) || dynamic_cast<gameui::BaseLoaderViewerContent*>(n))
        return true;
    }
    return false;
  };
  // A dialog: a window (whatever its class, under the windows' host), an
  // alert, a quest box; the HUD's strips are none.
  const auto inDialog = [](VxNode* node) {
    for (VxNode* n = node; n; n = n->parent()) {
      if (dynamic_cast<gameui::Window*>(n) || dynamic_cast<gameui::WindowComponent*>(n) ||
          dynamic_cast<gameui::MessageAlert*>(n) || dynamic_cast<MessageNPCAlert*>(n) ||
          dynamic_cast<TaskAlert*>(n))
        return true;
    }
    return false;
  };
  // A window's close and rule buttons stand on its frame's top by design.
  const auto windowsOwnButton = [](VxNode* button) {
    for (VxNode* n = button->parent(); n; n = n->parent()) {
      auto* window = dynamic_cast<gameui::WindowComponent*>(n);
      if (window && (button == window->closeButton() || button == window->ruleButton())) return true;
    }
    return false;
  };
  // A picture drawn over the frame, before `order`, holding `box`: what
  // stands there stands on it (a pop-up's back, a title's ribbon).
  const auto onPlate = [&](const Box& box, std::uint32_t frameOrder, std::uint32_t order) {
    return std::any_of(drawn.begin(), drawn.end(), [&](const LayoutProbe::Drawn& e) {
      if (e.order <= frameOrder || e.order >= order || isText(e.node) || buttonOf(e.node)) return false;
      const Box p = seen(e);
      return inside(box, Box{p.x0 - 1, p.y0 - 1, p.x1 + 1, p.y1 + 1});
    });
  };
  struct Art {
    const LayoutProbe::Drawn* drawn;
    Box box;
  };
  // A pop-up over the frame holding the button: a box of the frame's
  // dialog, drawn after the frame, that draws its own back (a colour
  // layer or a picture) round the button.
  const auto inPopUp = [&](VxNode* button, const Box& box, const LayoutProbe::Drawn* frame) {
    VxNode* holder = frame->node->parent();
    for (VxNode* n = button->parent(); n && n != holder; n = n->parent()) {
      if (!dynamic_cast<VxLayerColor*>(n) && !dynamic_cast<VxSprite*>(n)) continue;
      const auto order = probe.orderOf(n);
      if (order && *order > frame->order && inside(box, LayoutProbe::contentBox(n))) return true;
    }
    return false;
  };
  std::vector<Art> frameArts;
  for (const auto& d : drawn) {
    auto* sprite = dynamic_cast<VxSprite*>(d.node);
    if (!sprite || isText(d.node) || buttonOf(d.node) || inFigure(d.node) || !d.node->parent()) continue;
    const Box b = seen(d);
    if (b.width() < 20 || b.height() < 20 || b.area() >= 0.9f * screen.area()) continue;
    frameArts.push_back({&d, b});
  }
  // The frames of a node drawn at `order`, larger than `box` by the given
  // factors.
  const auto framesOf = [&](VxNode* node, std::uint32_t order, const Box& box, float wider, float higher) {
    std::vector<const Art*> frames;
    for (const Art& f : frameArts) {
      if (f.drawn->order >= order || !under(node, f.drawn->node->parent())) continue;
      if (f.box.width() < wider * box.width() || f.box.height() < higher * box.height()) continue;
      frames.push_back(&f);
    }
    return frames;
  };

  // A button: what it draws (its pictures and its words), wholly inside the
  // frame or wholly outside it. A close button across a frame's corner (the
  // corner inside its box) stands there by design.
  struct Shown {
    Box box;
    std::uint32_t order = 0;
  };
  std::map<VxNode*, Shown> buttonsShown;
  for (const auto& d : drawn) {
    VxNode* button = buttonOf(d.node);
    const Box s = seen(d);
    if (!button || s.empty()) continue;
    auto [it, fresh] = buttonsShown.try_emplace(button, Shown{s, d.order});
    if (!fresh) {
      Box& b = it->second.box;
      b = Box{std::min(b.x0, s.x0), std::min(b.y0, s.y0), std::max(b.x1, s.x1), std::max(b.y1, s.y1)};
      it->second.order = std::min(it->second.order, d.order);
    }
  }
  for (const auto& [button, shownButton] : buttonsShown) {
    const Box& b = shownButton.box;
    if (!inDialog(button) || windowsOwnButton(button)) continue;
    for (const Art* f : framesOf(button, shownButton.order, b, 1.5f, 1.5f)) {
      const Box over = b.intersect(f->box);
      if (over.width() <= tol || over.height() <= tol) continue;
      const Box around{f->box.x0 - tol, f->box.y0 - tol, f->box.x1 + tol, f->box.y1 + tol};
      if (inside(b, around)) continue;
      // One of the frame's corners inside the button's box (to its edge).
      const auto across = [&](float low, float high, float edge) {
        return low - tol <= edge && edge <= high + tol;
      };
      const bool cornerX = across(b.x0, b.x1, f->box.x0) || across(b.x0, b.x1, f->box.x1);
      const bool cornerY = across(b.y0, b.y1, f->box.y0) || across(b.y0, b.y1, f->box.y1);
      if ((cornerX && cornerY) || onPlate(b, f->drawn->order, shownButton.order) ||
          inPopUp(button, b, f->drawn))
        continue;
      add({"button straddles frame", name(button), b, "frame " + name(f->drawn->node) + " " + f->box.text()});
      break;
    }
  }

  // A text: wholly inside the frame, clear of its rim (kRimPoints across;
  // a text's box is a line high, its letters shorter, so a point up and
  // down), or wholly outside it, unless a plate of its own drawn over the
  // frame holds it. A button's words go with the button, and a text its
  // clip cuts is judged by the clip.
  for (const auto& d : drawn) {
    if (!isText(d.node) || unseen.count(d.node) || buttonOf(d.node) || !inDialog(d.node) ||
        !inside(d.box, d.visible))
      continue;
    VxNode* text = dynamic_cast<gameui::StringSprite*>(d.node->parent()) ? d.node->parent() : d.node;
    const Box t = probe.lettersBox(d.node).intersect(d.visible).intersect(screen);
    if (t.width() < 4 || t.height() < 4) continue;
    // The letters' band: a line's box holds room above and below them.
    const float gap = kLineGapShare * t.height();
    const Box letters{t.x0, t.y0 + gap, t.x1, t.y1 - gap};
    for (const Art* f : framesOf(d.node, d.order, t, 1.0f, 4.0f)) {
      const Box over = letters.intersect(f->box);
      if (over.width() <= tol || over.height() <= tol) continue;
      const Box inner{f->box.x0 + kRimPoints, f->box.y0 + kRimPoints, f->box.x1 - kRimPoints,
                      f->box.y1 - kRimPoints};
      if (inside(letters, inner) || onPlate(t, f->drawn->order, d.order)) continue;
      add({"text on frame rim", name(text), t, "frame " + name(f->drawn->node) + " " + f->box.text()});
      break;
    }
  }

  // ---- A box over another: an opaque picture or colour box of a screen's
  // part drawn over part of a smaller picture or a text of the same part
  // (the box's parent holds it) hides what the player should see whole. One
  // wholly over it is a pop-up's (the text rules leave out what it hides),
  // one standing on it (inside its box) is its content, one smaller than it
  // a mark on it (a badge, a level plate), and one lined up with it along a
  // side a piece of the same plate; a figure is
  // no box and moves under what stands before it, and a button over a
  // picture is judged by its reach.
  for (const auto& u : drawn) {
    if (isText(u.node) || buttonOf(u.node) || inFigure(u.node) || !u.node->parent()) continue;
    auto* rgba = dynamic_cast<VxRGBAProtocol*>(u.node);
    if (!rgba || rgba->displayedOpacity() < 200) continue;
    const Box ub = seen(u);
    if (ub.width() < kBoxPoints || ub.height() < kBoxPoints || ub.area() >= 0.9f * screen.area()) continue;
    for (const auto& l : drawn) {
      if (l.order >= u.order) break;
      if (under(l.node, u.node) || under(u.node, l.node) || !under(l.node, u.node->parent())) continue;
      const Box lb = seen(l);
      if (lb.area() < 16) continue;
      const Box over = lb.intersect(ub);
      if (over.width() <= tol || over.height() <= tol || inside(ub, lb)) continue;
      const float share = over.area() / lb.area();
      if (share >= kWhollyHidden || ub.area() < lb.area() || inFigure(l.node)) continue;
      // Pieces of one plate laid over each other line up along a side.
      const bool piece = std::fabs(ub.x0 - lb.x0) <= 1 || std::fabs(ub.x1 - lb.x1) <= 1 ||
                         std::fabs(ub.y0 - lb.y0) <= 1 || std::fabs(ub.y1 - lb.y1) <= 1;
      if (piece) continue;
      const bool text = isText(l.node);
      if (share < (text ? kTextEdgeShare : kPictureShare)) continue;
      // More of a label under any picture is the probe's "covers label".
      if (dynamic_cast<VxLabelTTF*>(l.node) && share > LayoutProbe::kCoversLabelShare) continue;
      // A picture of soft light (a glow at a bar's head) is no box: what lies
      // under it shows through.
      if (showsThrough && showsThrough(l.node, over)) continue;
      VxNode* hidden =
          text && dynamic_cast<gameui::StringSprite*>(l.node->parent()) ? l.node->parent() : l.node;
      add({text ? "box over text" : "box over picture", name(hidden), lb,
           fmt::format("{:.0f}% under {} {}", 100.0f * share, name(u.node), ub.text())});
    }
  }

  // ---- A window's scene reaches the edges its frame reaches. A frame
  // stretched past the box the window lays its parts out in (upright, to a
  // screen higher than the window is drawn) shows in the band between. A
  // picture of the window's own as wide as that box and laid along its top
  // or bottom edge (a sky, a floor) ends at the band, and the frame's
  // picture shows past it, unless another picture of the window's drawn
  // over the frame carries the scene on through the band.
  const auto judgeSceneEdges = [&](gameui::WindowComponent& window, const LayoutProbe::Drawn& frameAt) {
    const Box f = seen(frameAt);
    const Box laid = LayoutProbe::contentBox(&window).intersect(screen);
    if (f.empty() || laid.empty()) return;
    const std::vector<VxNode*> parts{window.background(), window.caption(), window.closeButton(),
                                     static_cast<VxNode*>(window.ruleButton())};
    // The window's own opaque pictures drawn over its frame.
    std::vector<const LayoutProbe::Drawn*> scene;
    for (const auto& d : drawn) {
      if (d.order <= frameAt.order || !under(d.node, &window) || isText(d.node) || buttonOf(d.node) ||
          inFigure(d.node) ||
          std::any_of(parts.begin(), parts.end(), [&](VxNode* p) { return p && under(d.node, p); }))
        continue;
      if (!dynamic_cast<VxSprite*>(d.node) && !dynamic_cast<VxLayerColor*>(d.node)) continue;
      auto* rgba = dynamic_cast<VxRGBAProtocol*>(d.node);
      if (!rgba || rgba->displayedOpacity() < 200 || seen(d).empty()) continue;
      scene.push_back(&d);
    }
    for (const bool bottom : {true, false}) {
      const float band = bottom ? laid.y0 - f.y0 : f.y1 - laid.y1;
      if (band <= tol) continue;
      for (const LayoutProbe::Drawn* d : scene) {
        const Box s = seen(*d);
        if (s.width() < 0.9f * laid.width()) continue;
        if (std::fabs(bottom ? s.y0 - laid.y0 : s.y1 - laid.y1) > tol) continue;
        const Box gap = bottom ? Box{s.x0, f.y0, s.x1, s.y0} : Box{s.x0, s.y1, s.x1, f.y1};
        const bool carried = std::any_of(scene.begin(), scene.end(), [&](const LayoutProbe::Drawn* e) {
          const Box c = seen(*e);
          return e != d && inside(gap, Box{c.x0 - tol, c.y0 - tol, c.x1 + tol, c.y1 + tol});
        });
        if (carried) continue;
        // Named by its edge too: a sky and a floor are often pictures of
        // one path.
        add({"scene short of screen", name(d->node) + (bottom ? " at the bottom" : " at the top"), gap,
             fmt::format("{:.0f} pt of {} shows {} it", band, name(window.background()),
                         bottom ? "under" : "over")});
      }
    }
  };

  // ---- A window's content in the middle of its frame: the box round what
  // the window draws on its frame (not the frame, its caption, its close
  // and rule buttons) centred on the frame across. Up and down it is not:
  // the frame keeps a band along its top for the caption and the buttons
  // (on a phone the caption hangs inside it), the content under it.
  const std::set<const VxTexture2D*> textPictures = cachedTextPictures();
  std::function<void(VxNode*)> windowWalk = [&](VxNode* node) {
    if (!node->visible()) return;
    auto* window = dynamic_cast<gameui::WindowComponent*>(node);
    VxNode* frame = window ? window->background() : nullptr;
    const auto frameAt = std::find_if(drawn.begin(), drawn.end(),
                                      [&](const LayoutProbe::Drawn& d) { return frame && d.node == frame; });
    auto* frameSprite = dynamic_cast<VxSprite*>(frame);
    // A frame our art generators wrote words into holds a column of the
    // window's content itself.
    const bool wordsInFrame = frameSprite && textPictures.count(frameSprite->texture());
    if (window && frameAt != drawn.end() && !wordsInFrame) {
      const Box f = seen(*frameAt);
      const std::vector<VxNode*> parts{frame, window->caption(), window->closeButton(),
                                       static_cast<VxNode*>(window->ruleButton())};
      Box content;
      bool any = false;
      for (const auto& d : drawn) {
        if (!under(d.node, window) ||
            std::any_of(parts.begin(), parts.end(), [&](VxNode* p) { return p && under(d.node, p); }))
          continue;
        const Box s = seen(d).intersect(f);
        if (s.empty()) continue;
        content = any ? Box{std::min(content.x0, s.x0), std::min(content.y0, s.y0),
                            std::max(content.x1, s.x1), std::max(content.y1, s.y1)}
                      : s;
        any = true;
      }
      if (any && !f.empty()) {
        const float dx = (content.x0 + content.x1) / 2 - (f.x0 + f.x1) / 2;
        if (std::fabs(dx) > kOffCentrePoints) {
          add({"content off centre", name(window), content,
               fmt::format("{:.0f} pt across from the middle of {} {}", dx, name(frame), f.text())});
        }
      }
    }
    if (window && frameAt != drawn.end()) judgeSceneEdges(*window, *frameAt);
    for (VxNode* child : nodeKids(node)) windowWalk(child);
  };
  for (VxNode* root : roots) {
    if (root) windowWalk(root);
  }
  return out;
}

std::vector<Finding> judgeScreen(const ScreenInput& in) {
  std::vector<Finding> findings;
  const LayoutProbe& probe = *in.probe;
  const auto drawn = probe.drawnUnder(in.roots);
  const Box screen{0, 0, in.screen.width, in.screen.height};
  const auto name = [&](VxNode* node) { return probe.pathOf(node, in.roots); };
  std::set<std::string> once;
  const auto add = [&](Finding f) {
    if (once.insert(f.kind + "|" + f.node).second) findings.push_back(std::move(f));
  };

  // ---- Text: what the player sees of it (a text wholly hidden under a
  // pop-up is not judged).
  const std::vector<Cover> covers = coversOf(drawn);
  const std::set<VxNode*> unseen = unseenTexts(in, drawn, covers, screen);
  std::vector<std::pair<VxNode*, std::string>> texts;
  for (const auto& d : drawn) {
    auto* label = dynamic_cast<VxLabelTTF*>(d.node);
    if (!label || unseen.count(d.node)) continue;
    const Box text = d.box.intersect(d.visible).intersect(screen);
    if (text.empty()) continue;
    texts.emplace_back(d.node, label->string());
    // Mirrored: the label's x axis runs leftwards (or its y downwards) on
    // the screen.
    const CGPoint o = label->convertToWorldSpace({0, 0});
    const CGPoint ex = label->convertToWorldSpace({1, 0});
    const CGPoint ey = label->convertToWorldSpace({0, 1});
    const float det = (ex.x - o.x) * (ey.y - o.y) - (ex.y - o.y) * (ey.x - o.x);
    const bool flipped = label->flipX() || label->flipY();
    if (det < 0 || flipped) add({"mirrored text", name(d.node), d.box, "drawn with a negative scale"});
    // The glyph box inside the picture or colour box it stands on.
    VxNode* parent = label->parent();
    const bool parentDraws =
        parent && ((dynamic_cast<VxSprite*>(parent) && dynamic_cast<VxSprite*>(parent)->texture() &&
                    !dynamic_cast<VxLabelTTF*>(parent) && !dynamic_cast<VxSimpleButton*>(parent)) ||
                   (dynamic_cast<VxLayerColor*>(parent) &&
                    dynamic_cast<VxLayerColor*>(parent)->displayedOpacity() > 0));
    if (parentDraws) {
      const Box cell = LayoutProbe::contentBox(parent);
      const float tol = 2.0f;
      if (!cell.empty() && cell.area() > d.box.area() &&
          (d.box.x0 < cell.x0 - tol || d.box.x1 > cell.x1 + tol || d.box.y0 < cell.y0 - tol ||
           d.box.y1 > cell.y1 + tol)) {
        add({"text past box", name(d.node), d.box, "box " + cell.text()});
      }
    }
  }
  // Small letters on a phone, and letters too like what is under them: as
  // drawn, against the scene drawn again without the texts when it can be.
  const std::vector<std::uint8_t>* shownFrame = framesFit(in.shown, in) ? in.shown : nullptr;
  std::vector<std::uint8_t> ground;
  if (shownFrame && in.redraw) {
    ground = withoutTexts(in, drawn);
    if (!framesFit(&ground, in)) ground.clear();
  }
  for (auto& f :
       probe.judgeReadable(in.roots, shownFrame, in.phone, unseen, ground.empty() ? nullptr : &ground)) {
    add(std::move(f));
  }
  // Rich texts: no break inside a word, a number or a link; no message
  // whose first rows a clip cuts away, which shows only its tail at the top
  // of a list (the rows a clip cuts at a list's bottom go on below, as a
  // list's do).
  std::function<void(VxNode*)> richWalk = [&](VxNode* node) {
    if (!node->visible()) return;
    if (auto* rich = dynamic_cast<gameui::StringSprite*>(node);
        rich && probe.reached(node) && !unseen.count(rich->textSprite())) {
      if (rich->contentStr()) texts.emplace_back(node, *rich->contentStr());
      for (const auto& d : probe.drawnUnder({node})) {
        if (d.node != rich->textSprite()) continue;
        const float cutLine = d.visible.y1;
        const bool clipInside = cutLine < screen.y1 - LayoutProbe::kTolerance;
        if (clipInside && d.box.y1 > cutLine + 2 && d.box.y0 < cutLine - 2) {
          add({"text cut", name(node), d.box,
               fmt::format("its first rows above the clip's top at y {:.0f}: a message's tail shows",
                           cutLine)});
        }
      }
      const auto& layout = rich->layout();
      for (std::size_t i = 1; i < layout.glyphs.size(); ++i) {
        const auto& a = layout.glyphs[i - 1];
        const auto& b = layout.glyphs[i];
        if (!(b.position.y < a.position.y - 0.5f)) continue;  // the same line
        const std::u32string ca = decode(a.glyph), cb = decode(b.glyph);
        if (ca.size() == 1 && cb.size() == 1 && joinsAcrossBreak(ca[0], cb[0])) {
          add({"broken word", name(node), LayoutProbe::contentBox(node),
               fmt::format("\"{}\" / \"{}\"", a.glyph, b.glyph)});
        }
      }
      for (const auto& link : layout.links) {
        float width = 0;
        for (const auto& r : link.rects) width += r.size.width;
        int lines = 0;
        for (const auto& r : link.rects) lines += r.size.width > 0 ? 1 : 0;
        if (lines > 1 && width <= rich->viewSize().width) {
          add({"broken word", name(node), LayoutProbe::contentBox(node),
               "link " + link.key + " over two lines"});
        }
      }
    }
    for (VxNode* child : nodeKids(node)) richWalk(child);
  };
  for (VxNode* root : in.roots) {
    if (root) richWalk(root);
  }

  // ---- Counts.
  for (const auto& [node, text] : texts) {
    for (const auto& [a, b] : slashCounts(text)) {
      if (b == 0) {
        add({"impossible count", name(node), LayoutProbe::contentBox(node), fmt::format("{}/{}", a, b)});
      } else if (a > b) {
        add({"count over cap", name(node), LayoutProbe::contentBox(node), fmt::format("{}/{}", a, b)});
      }
    }
  }

  // ---- Reach and frames.
  std::vector<std::pair<VxNode*, VxNode*>> frames;  // (owner, frame)
  std::function<void(VxNode*)> frameWalk = [&](VxNode* node) {
    if (!node->visible()) return;
    VxNode* frame = nullptr;
    if (auto* window = dynamic_cast<gameui::WindowComponent*>(node)) frame = window->background();
    if (auto* alert = dynamic_cast<gameui::MessageAlert*>(node)) frame = alert->frame();
    if (auto* npc = dynamic_cast<MessageNPCAlert*>(node)) frame = npc->background();
    if (auto* task = dynamic_cast<TaskAlert*>(node)) frame = task->background();
    if (frame && shown(frame)) frames.emplace_back(node, frame);
    for (VxNode* child : nodeKids(node)) frameWalk(child);
  };
  for (VxNode* root : in.roots) {
    if (root) frameWalk(root);
  }
  // Buttons: their frames now, their reach last (a touch may change what
  // the screen shows).
  struct Reach {
    Ref<VxNode> button;
    CGPoint centre;
    Box box;
    std::string name;
  };
  std::vector<Reach> reaches;
  std::set<VxNode*> buttonsSeen;
  std::function<void(VxNode*)> buttonWalk = [&](VxNode* node) {
    if (!node->visible()) return;
    auto* button = dynamic_cast<VxSimpleButton*>(node);
    if (button && button->isEnabled() && probe.reached(node) && buttonsSeen.insert(node).second &&
        button->displayedOpacity() > 0) {
      const Box box = LayoutProbe::contentBox(node);
      // A button scrolled wholly out of its clip is not seen.
      if (!box.empty() && !box.intersect(screen).empty() && !box.intersect(probe.visibleFor(node)).empty()) {
        const CGPoint centre{(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
        if (centre.x < 0 || centre.y < 0 || centre.x > screen.x1 || centre.y > screen.y1) {
          add({"unreachable button", name(node), box, "its centre is off the screen"});
        } else if (in.hitTest) {
          reaches.push_back({Ref<VxNode>(node), centre, box, name(node)});
        }
        for (const auto& [owner, frame] : frames) {
          if (!under(node, owner)) continue;
          const Box f = LayoutProbe::contentBox(frame);
          const Box over = box.intersect(f);
          const float tol = 3.0f;
          const bool inside =
              box.x0 >= f.x0 - tol && box.x1 <= f.x1 + tol && box.y0 >= f.y0 - tol && box.y1 <= f.y1 + tol;
          // A close button on a corner is drawn across it on purpose.
          const bool nearX = std::min(std::fabs(centre.x - f.x0), std::fabs(centre.x - f.x1)) < box.width();
          const bool nearY = std::min(std::fabs(centre.y - f.y0), std::fabs(centre.y - f.y1)) < box.height();
          if (!over.empty() && over.area() > 4 && !inside && !(nearX && nearY)) {
            add({"button straddles frame", name(node), box, "frame " + f.text()});
          }
        }
      }
    }
    for (VxNode* child : nodeKids(node)) buttonWalk(child);
  };
  for (VxNode* root : in.roots) {
    if (root) buttonWalk(root);
  }

  // ---- Opacity: the backdrop between a label's letters when the roots are
  // drawn alone (where the frame as shown has something else there).
  const auto isBackdrop = [](const std::uint8_t* p) {
    return p[0] > 200 && p[2] > 200 && p[1] < 60 && std::abs(p[0] - p[2]) < 40;
  };
  if (framesFit(in.alone, in) && framesFit(in.shown, in)) {
    const int w = static_cast<int>(in.screen.width) * in.scale;
    for (const auto& d : drawn) {
      if (!dynamic_cast<VxLabelTTF*>(d.node) || unseen.count(d.node)) continue;
      const PixelArea area = pixelsOf(d.box.intersect(d.visible).intersect(screen), in);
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
        add({"see-through text", name(d.node), d.box,
             fmt::format("{:.0f}% of its box shows what lies behind", 100.0 * through / area.count())});
      }
    }
  }

  // ---- Layers: a screen covering the view keeps the HUD, the chat strip
  // and the map under it.
  const LayoutProbe::Drawn* cover = nullptr;
  for (const auto& d : drawn) {
    if (dynamic_cast<VxLabelTTF*>(d.node)) continue;
    auto* rgba = dynamic_cast<VxRGBAProtocol*>(d.node);
    if (rgba && rgba->displayedOpacity() < 200) continue;
    if (d.box.intersect(d.visible).intersect(screen).area() >= 0.85f * screen.area()) {
      cover = &d;
      break;
    }
  }
  if (cover && in.scene) {
    const Box covered = cover->box.intersect(screen);
    const bool whole = covered.area() >= 0.99f * screen.area();
    // A screen as wide or as high as the view stands for the whole of it: a
    // window does not, even when it covers most of the view.
    const bool spans =
        covered.width() >= 0.99f * screen.width() || covered.height() >= 0.99f * screen.height();
    std::set<VxNode*> reported;
    for (const auto& d : probe.drawnUnder({in.scene})) {
      if (underAny(d.node, in.roots)) continue;
      VxNode* top = sceneChildOf(d.node, in.scene);
      if (!top || reported.count(top)) continue;
      const Box seen = d.box.intersect(d.visible).intersect(screen);
      if (seen.area() < 4) continue;
      // Toasts float over everything by design.
      if (top->zOrder() == gameui::ShowItem::kZ && dynamic_cast<gameui::StringSprite*>(top)) continue;
      if (d.order > cover->order) {
        reported.insert(top);
        add({"over full screen", classOf(top) + ">" + classOf(d.node), seen,
             "drawn over " + name(cover->node)});
      } else if (!whole && spans) {
        const bool outside = seen.x0 < covered.x0 - 1 || seen.x1 > covered.x1 + 1 ||
                             seen.y0 < covered.y0 - 1 || seen.y1 > covered.y1 + 1;
        if (outside) {
          reported.insert(top);
          add({"around full screen", classOf(top) + ">" + classOf(d.node), seen,
               "shows beside " + name(cover->node)});
        }
      }
    }
    // A scene covering the view leaves none of it undrawn.
    const bool scene =
        covered.width() >= 0.99f * screen.width() || covered.height() >= 0.99f * screen.height();
    if (scene && framesFit(in.alone, in)) {
      long bare = 0, total = 0;
      for (std::size_t at = 0; at + 3 < in.alone->size(); at += 4, ++total) {
        const auto* a = &(*in.alone)[at];
        if (a[0] == kBackdrop[0] && a[1] == kBackdrop[1] && a[2] == kBackdrop[2]) ++bare;
      }
      if (total > 0 && bare * 10 > total) {
        add({"no background", name(cover->node), covered,
             fmt::format("{:.0f}% of the view undrawn", 100.0 * bare / total)});
      }
    }
  }

  // ---- Panels and views: what a panel holds stays inside what it draws.
  const ShowsThrough showsThrough = [&in](VxNode* node, const Box& where) {
    return showsThroughIn(in, node, where);
  };
  for (auto& f : judgePanels(probe, in.roots, screen, unseen, in.redraw ? showsThrough : ShowsThrough{}))
    add(std::move(f));

  // ---- Content.
  const std::set<const VxTexture2D*> textPictures = cachedTextPictures();
  std::function<void(VxNode*)> contentWalk = [&](VxNode* node) {
    if (!node->visible() || !probe.reached(node)) return;
    // A picture's spinner or downloading figure, or a world figure (an NPC,
    // a role, a monster) still standing as its grey statue.
    if (const char* kind = vxtest::placeholderKind(node)) {
      add({"placeholder", name(vxtest::placeholderOwner(node)), LayoutProbe::contentBox(node), kind});
    }
    const bool list = dynamic_cast<gameui::ScrollPanel*>(node) || dynamic_cast<VxLayerList*>(node) ||
                      dynamic_cast<VxScrollLayer*>(node) || dynamic_cast<gameui::WidgetTable*>(node);
    if (list) {
      const Box box = LayoutProbe::contentBox(node);
      if (box.area() > 2000) {
        const auto inside = probe.drawnUnder(nodeKids(node));
        bool said = false;
        for (const auto& d : drawn) {
          if ((dynamic_cast<VxLabelTTF*>(d.node) || dynamic_cast<gameui::StringSprite*>(d.node)) &&
              !d.box.intersect(box).empty()) {
            said = true;
            break;
          }
        }
        if (inside.empty() && !said) add({"empty list", name(node), box, "no rows and no text saying so"});
      }
    }
    if (auto* window = dynamic_cast<gameui::WindowComponent*>(node)) {
      int words = 0;
      for (const auto& d : drawn) {
        if (!under(d.node, window)) continue;
        if (drawsText(d.node, textPictures)) ++words;
      }
      if (words == 0)
        add({"window without text", name(node), LayoutProbe::contentBox(node), "no title or body"});
    }
    for (VxNode* child : nodeKids(node)) contentWalk(child);
  };
  for (VxNode* root : in.roots) {
    if (root) contentWalk(root);
  }
  if (in.namesWindow) {
    float largest = 0;
    for (const auto& d : drawn) {
      if (dynamic_cast<VxLabelTTF*>(d.node)) continue;
      largest = std::max(largest, d.box.intersect(d.visible).intersect(screen).area());
    }
    if (largest < 0.1f * screen.area()) add({"no window", "window", screen, "nothing of its own drawn"});
  }
  if (in.wrongState) {
    const std::string wrong = in.wrongState();
    if (!wrong.empty()) add({"wrong state", wrong, screen, {}});
  }

  // ---- Floating texts: over each other or over the screen's texts.
  if (in.scene) {
    std::vector<LayoutProbe::Drawn> toasts;
    for (VxNode* child : nodeKids(in.scene)) {
      if (child->zOrder() != gameui::ShowItem::kZ || !dynamic_cast<gameui::StringSprite*>(child)) continue;
      for (const auto& d : probe.drawnUnder({child})) toasts.push_back(d);
    }
    for (std::size_t i = 0; i < toasts.size(); ++i) {
      for (std::size_t j = i + 1; j < toasts.size(); ++j) {
        if (sceneChildOf(toasts[j].node, in.scene) == sceneChildOf(toasts[i].node, in.scene)) continue;
        const Box over = toasts[i].box.intersect(toasts[j].box);
        if (over.width() > 2 && over.height() > 2) {
          add({"toasts overlap", LayoutProbe::nameOf(toasts[i].node), toasts[i].box,
               "with " + LayoutProbe::nameOf(toasts[j].node)});
        }
      }
      // Any words of the screen: a label, a rich text (an alert's question),
      // a picture with words written into it (a title), a tab's name; not
      // a toast's own, nor a text the player does not see anyway.
      for (const auto& d : drawn) {
        if (!drawsText(d.node, textPictures) || unseen.count(d.node)) continue;
        VxNode* top = sceneChildOf(d.node, in.scene);
        if (top && top->zOrder() == gameui::ShowItem::kZ && dynamic_cast<gameui::StringSprite*>(top))
          continue;
        const Box over = toasts[i].box.intersect(d.box.intersect(d.visible));
        if (over.width() > 2 && over.height() > 2) {
          add({"toasts overlap", LayoutProbe::nameOf(toasts[i].node), toasts[i].box, "over " + name(d.node)});
        }
      }
    }
  }

  // ---- A toast's letters keep kToastMarginPoints off its band's ends: on
  // the frame as shown, the columns of the band where a pixel stands apart
  // from the band's colour (the letters' fill; their dark outline is lost on
  // the band anyway) lie that far inside it.
  if (in.scene && framesFit(in.shown, in)) {
    const int w = static_cast<int>(in.screen.width) * in.scale;
    for (VxNode* child : nodeKids(in.scene)) {
      if (child->zOrder() != gameui::ShowItem::kZ || !dynamic_cast<gameui::StringSprite*>(child)) continue;
      for (const auto& d : probe.drawnUnder({child})) {
        auto* band = dynamic_cast<VxLayerColor*>(d.node);
        if (!band || band->displayedOpacity() == 0) continue;
        const Box box = d.box.intersect(d.visible).intersect(screen);
        const PixelArea area = pixelsOf(box, in);
        if (area.count() < 16) continue;
        const _vxColor3B colour = band->color();
        int left = area.x1, right = area.x0;
        // The rows and columns at the band's edges may be partly covered,
        // blended with what lies under them: inner ones only.
        for (int y = area.y0 + 1; y < area.y1 - 1; ++y) {
          for (int x = area.x0 + 1; x < area.x1 - 1; ++x) {
            const std::uint8_t* p = &(*in.shown)[(static_cast<std::size_t>(y) * w + x) * 4];
            const int apart =
                std::max({std::abs(p[0] - colour.r), std::abs(p[1] - colour.g), std::abs(p[2] - colour.b)});
            if (apart <= 100) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
          }
        }
        if (right <= left) continue;
        const float k = static_cast<float>(in.scale);
        const float margin =
            std::min(static_cast<float>(left - area.x0), static_cast<float>(area.x1 - right)) / k;
        if (margin < kToastMarginPoints) {
          add({"toast text at band end", LayoutProbe::nameOf(child), box,
               fmt::format("letters {:.1f} pt from the band's end", margin)});
        }
      }
    }
  }

  // ---- The HUD's texts and buttons: the screen's pictures cover one wholly
  // or leave it be, never hide a part of it (a count losing its last digits
  // under a box still reads as a number, a wrong one; a button's words are
  // drawn into its picture, and half of them reads as another word).
  if (in.hud && !underAny(in.hud, in.roots)) {
    struct Piece {
      VxNode* node;
      Box box;              // what of it the screen shows
      Box shown;            // as findings give it
      std::uint32_t order;  // the last drawn of it
    };
    std::vector<Piece> hudTexts, buttons;
    for (const auto& l : probe.drawnUnder({in.hud})) {
      const Box seenBox = l.box.intersect(l.visible).intersect(screen);
      if (dynamic_cast<VxLabelTTF*>(l.node)) {
        hudTexts.push_back({l.node, seenBox, l.box, l.order});
        continue;
      }
      // A button's picture: its own and its pictures' (its labels are
      // judged as texts).
      VxNode* button = nullptr;
      for (VxNode* n = l.node; n && n != in.hud; n = n->parent()) {
        if (dynamic_cast<VxSimpleButton*>(n)) button = n;
      }
      if (!button || seenBox.empty()) continue;
      auto it = std::find_if(buttons.begin(), buttons.end(),
                             [&](const Piece& known) { return known.node == button; });
      if (it == buttons.end()) {
        buttons.push_back({button, seenBox, seenBox, l.order});
      } else {
        it->box = Box{std::min(it->box.x0, seenBox.x0), std::min(it->box.y0, seenBox.y0),
                      std::max(it->box.x1, seenBox.x1), std::max(it->box.y1, seenBox.y1)};
        it->shown = it->box;
        it->order = std::max(it->order, l.order);
      }
    }
    // The share of a piece's box under the screen's pictures drawn after
    // it, and the layer whose picture hides the most of it.
    const auto hidden = [&](const Piece& piece, std::string& by) {
      const Cover* most = nullptr;
      const float share = shareHidden(piece.box, piece.order, covers, true, &most);
      if (most) {
        // The scene, its layer and two nodes under it: enough to tell the window.
        const std::string path = probe.pathOf(most->node, {in.scene});
        std::size_t cut = 0;
        for (int level = 0; level < 4 && cut != std::string::npos; ++level) cut = path.find('>', cut + 1);
        by = path.substr(0, cut);
      }
      return share;
    };
    for (const auto& [kind, pieces] :
         {std::pair{"cuts HUD text", &hudTexts}, std::pair{"cuts HUD button", &buttons}}) {
      for (const Piece& piece : *pieces) {
        if (piece.box.area() < 4) continue;
        std::string by;
        const float share = hidden(piece, by);
        if (share > 0.1f && share < kWhollyHidden) {
          add({kind, name(piece.node), piece.shown,
               fmt::format("{:.0f}% of it under the screen's pictures (most by {})", 100.0f * share, by)});
        }
      }
    }
  }

  // ---- The HUD over a screen that stands under it: a panel the world layer
  // holds beside its map (a seated hero's panel) lies clear of the HUD's
  // opaque pictures (a banner sliding into its corner, the function bar),
  // which would hide part of it. The map's scrolling content passes under
  // the HUD by design, and the dialogs stand over it; a mark smaller than a
  // box (a badge) and a backdrop of the whole view are no panel. The HUD may
  // be one of the screen's roots (a screen of the town with the HUD); a
  // screen the HUD holds (a layer on its root) is the screen's.
  if (in.hud) {
    const auto screenOnHud = [&](VxNode* node) {
      return std::any_of(in.roots.begin(), in.roots.end(), [&](VxNode* r) {
        return r != in.hud && under(r, in.hud) && under(node, r);
      });
    };
    const auto inFigureOrDialog = [](VxNode* node) {
      for (VxNode* n = node; n; n = n->parent()) {
        if (dynamic_cast<gameui::AnimationPlayer*>(n) || dynamic_cast<gameui::BaseLoaderViewerContent*>(n) ||
            dynamic_cast<gameui::Window*>(n) || dynamic_cast<gameui::WindowComponent*>(n) ||
            dynamic_cast<gameui::MessageAlert*>(n) || dynamic_cast<MessageNPCAlert*>(n) ||
            dynamic_cast<TaskAlert*>(n))
          return true;
      }
      return false;
    };
    const auto onMap = [](VxNode* node) {
      for (VxNode* n = node; n && n->parent(); n = n->parent()) {
        auto* world = dynamic_cast<GameLayer*>(n->parent());
        if (world && world->content() == n) return true;
      }
      return false;
    };
    std::vector<LayoutProbe::Drawn> hudPanels;
    for (const auto& h : probe.drawnUnder({in.hud})) {
      if (dynamic_cast<VxLabelTTF*>(h.node) || screenOnHud(h.node) || inFigureOrDialog(h.node)) continue;
      auto* rgba = dynamic_cast<VxRGBAProtocol*>(h.node);
      if (!rgba || rgba->displayedOpacity() < 200) continue;
      const Box b = h.box.intersect(h.visible).intersect(screen);
      if (b.width() < kBoxPoints || b.height() < kBoxPoints || b.area() >= 0.9f * screen.area()) continue;
      hudPanels.push_back(h);
    }
    for (const auto& d : drawn) {
      if (under(d.node, in.hud) || inFigureOrDialog(d.node) || onMap(d.node)) continue;
      auto* rgba = dynamic_cast<VxRGBAProtocol*>(d.node);
      if (rgba && rgba->displayedOpacity() < 128) continue;
      const bool text = dynamic_cast<VxLabelTTF*>(d.node) || dynamic_cast<gameui::StringSprite*>(d.node->parent());
      const Box b = d.box.intersect(d.visible).intersect(screen);
      if (b.area() < 16 || (!text && b.area() >= 0.9f * screen.area())) continue;
      for (const auto& h : hudPanels) {
        if (h.order <= d.order) continue;
        const Box over = b.intersect(h.box.intersect(h.visible));
        if (over.width() <= 2 || over.height() <= 2) continue;
        const float share = over.area() / b.area();
        if (share < (text ? kTextEdgeShare : kPictureShare)) continue;
        add({"under HUD", name(d.node), b,
             fmt::format("{:.0f}% under the HUD's {} {}", 100.0f * share, probe.pathOf(h.node, {in.hud}),
                         h.box.text())});
        break;
      }
    }
  }

  // Reach: nothing opaque drawn over a button's centre (the HUD, a panel,
  // a box that takes no touches itself but hides the button).
  if (in.scene && !reaches.empty()) {
    const auto everything = probe.drawnUnder({in.scene});
    for (const Reach& reach : reaches) {
      std::uint32_t last = 0;
      for (const auto& d : everything) {
        if (under(d.node, reach.button.get())) last = std::max(last, d.order);
      }
      for (const auto& d : everything) {
        if (d.order <= last || under(d.node, reach.button.get()) || dynamic_cast<VxLabelTTF*>(d.node))
          continue;
        auto* rgba = dynamic_cast<VxRGBAProtocol*>(d.node);
        if (rgba && rgba->displayedOpacity() < 128) continue;
        VxNode* top = sceneChildOf(d.node, in.scene);
        if (top && top->zOrder() == gameui::ShowItem::kZ && dynamic_cast<gameui::StringSprite*>(top))
          continue;
        // A layer's own pictures over its buttons are its design; effects
        // come and go.
        if (top == sceneChildOf(reach.button.get(), in.scene) ||
            dynamic_cast<gameui::AnimationPlayer*>(d.node)) {
          continue;
        }
        const Box seen = d.box.intersect(d.visible);
        if (reach.centre.x > seen.x0 && reach.centre.x < seen.x1 && reach.centre.y > seen.y0 &&
            reach.centre.y < seen.y1) {
          add({"unreachable button", reach.name, reach.box, "under " + probe.pathOf(d.node, {top})});
          break;
        }
      }
    }
  }
  // Reach, last: a touch at each button's centre, through the dispatch.
  for (const Reach& reach : reaches) {
    if (!in.scene || !under(reach.button.get(), in.scene) || !shown(reach.button.get())) continue;
    VxNode* hit = in.hitTest(reach.centre, reach.button.get());
    if (hit == reach.button.get()) continue;
    // A modal layer keeps the buttons under it from play on purpose: one
    // that covers the screen, or a dialog that takes a touch wherever it
    // lands (at each corner of the screen too, past its own box).
    const auto takesEveryTouch = [&](VxNode* layer) {
      const float inset = 1.0f;
      for (const CGPoint corner : {CGPoint{screen.x0 + inset, screen.y0 + inset},
                                   CGPoint{screen.x1 - inset, screen.y0 + inset},
                                   CGPoint{screen.x0 + inset, screen.y1 - inset},
                                   CGPoint{screen.x1 - inset, screen.y1 - inset}}) {
        if (in.hitTest(corner, reach.button.get()) != layer) return false;
      }
      return true;
    };
    const bool modal =
        hit && (LayoutProbe::contentBox(hit).area() >= 0.95f * screen.area() || takesEveryTouch(hit));
    // A backdrop button (a banner that reacts to a tap anywhere on it) with
    // a small control its owner laid over its middle, such as a text field
    // on a banner: the control takes the touches on itself by design, the
    // backdrop those around it. Reachable when a touch halfway between its
    // centre and an edge, off the control, comes to it.
    const auto backdropAroundControl = [&](VxNode* control) {
      VxNode* owner = reach.button->parent();
      if (!control || !owner || !under(control, owner)) return false;
      const Box c = LayoutProbe::contentBox(control);
      const Box& b = reach.box;
      const float tol = 1.0f;
      const bool inside =
          c.x0 >= b.x0 - tol && c.x1 <= b.x1 + tol && c.y0 >= b.y0 - tol && c.y1 <= b.y1 + tol;
      if (!inside || c.area() > kBackdropControlShare * b.area()) return false;
      for (const CGPoint at : {CGPoint{reach.centre.x, (b.y0 + reach.centre.y) / 2},
                               CGPoint{reach.centre.x, (b.y1 + reach.centre.y) / 2},
                               CGPoint{(b.x0 + reach.centre.x) / 2, reach.centre.y},
                               CGPoint{(b.x1 + reach.centre.x) / 2, reach.centre.y}}) {
        const bool onControl = at.x >= c.x0 && at.x <= c.x1 && at.y >= c.y0 && at.y <= c.y1;
        if (!onControl && in.hitTest(at, reach.button.get()) == reach.button.get()) return true;
      }
      return false;
    };
    if (!modal && !backdropAroundControl(hit)) {
      add({"unreachable button", reach.name, reach.box,
           "a touch at its centre goes to " + (hit ? LayoutProbe::nameOf(hit) : std::string("nobody"))});
    }
  }
  return findings;
}

}  // namespace vxlayout
