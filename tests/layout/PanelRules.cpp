// The layout check's rules of panels and views, from the frame's nodes
// alone: what a panel, a view, a frame or a window holds stays where it
// stands.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <regex>

#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenuItem.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "quest/MessageNPCAlert.h"
#include "quest/TaskAlert.h"
#include "tests/layout/ScreenRules.h"
#include "ui/AnimationPlayer.h"
#include "ui/BaseLoaderViewerContent.h"
#include "ui/ClipLayer.h"
#include "ui/MessageAlert.h"
#include "ui/RuleButton.h"
#include "ui/ScrollPanel.h"
#include "ui/StringSprite.h"
#include "ui/VxLayerList.h"
#include "ui/VxSimpleButton.h"
#include "ui/WidgetTable.h"
#include "ui/Window.h"
#include "ui/WindowComponent.h"

namespace vxlayout {

namespace {

constexpr float kTol = 2.0f;

bool inButton(VxNode* node) {
  for (VxNode* n = node; n; n = n->parent()) {
    if (dynamic_cast<VxSimpleButton*>(n)) return true;
  }
  return false;
}

// How far a box reaches past another's edges, the most on any side.
float past(const Box& b, const Box& edge) {
  return std::max({edge.x0 - b.x0, b.x1 - edge.x1, edge.y0 - b.y0, b.y1 - edge.y1});
}

bool isButton(VxNode* node) {
  return dynamic_cast<VxSimpleButton*>(node) != nullptr || dynamic_cast<VxMenuItem*>(node) != nullptr;
}

VxNode* buttonOf(VxNode* node) {
  for (VxNode* n = node; n; n = n->parent()) {
    if (isButton(n)) return n;
  }
  return nullptr;
}

bool inFigure(VxNode* node) {
  for (VxNode* n = node; n; n = n->parent()) {
    if (dynamic_cast<gameui::AnimationPlayer*>(n) || dynamic_cast<gameui::BaseLoaderViewerContent*>(n)) return true;
  }
  return false;
}

// A dialog: a window (whatever its class, under the windows' host), an
// alert, a quest box; the HUD's strips are none.
bool inDialog(VxNode* node) {
  for (VxNode* n = node; n; n = n->parent()) {
    if (dynamic_cast<gameui::Window*>(n) || dynamic_cast<gameui::WindowComponent*>(n) ||
        dynamic_cast<gameui::MessageAlert*>(n) || dynamic_cast<MessageNPCAlert*>(n) || dynamic_cast<TaskAlert*>(n))
      return true;
  }
  return false;
}

// A window's close and rule buttons stand on its frame's top by design.
bool windowsOwnButton(VxNode* button) {
  for (VxNode* n = button->parent(); n; n = n->parent()) {
    auto* window = dynamic_cast<gameui::WindowComponent*>(n);
    if (window && (button == window->closeButton() || button == window->ruleButton())) return true;
  }
  return false;
}

bool isView(VxNode* node) {
  return dynamic_cast<gameui::ClipLayer*>(node) || dynamic_cast<gameui::ScrollPanel*>(node) ||
         dynamic_cast<VxLayerList*>(node) || dynamic_cast<gameui::WidgetTable*>(node);
}

// Each visible node of the roots' branches, in the walk's order.
void forVisibleNodes(const PanelLook& look, const std::function<void(VxNode*)>& each) {
  std::function<void(VxNode*)> walk = [&](VxNode* node) {
    if (!node->visible()) return;
    each(node);
    for (VxNode* child : nodeKids(node)) walk(child);
  };
  for (VxNode* root : look.roots) {
    if (root) walk(root);
  }
}

// ---- Frames: the rim of a frame drawn in a dialog (a window's own frame, a
// block its parts are grouped in, a bag's border) is a line a button or a
// text stands wholly on one side of. A frame is a picture of the button's
// or the text's own dialog (its parent holds them, as for a panel), drawn
// before them, larger than them, short of a backdrop of the whole view; a
// figure or an icon is no frame.
struct FrameArt {
  const LayoutProbe::Drawn* drawn;
  Box box;
};

std::vector<FrameArt> frameArts(const PanelLook& look) {
  std::vector<FrameArt> out;
  for (const auto& d : look.drawn) {
    auto* sprite = dynamic_cast<VxSprite*>(d.node);
    if (!sprite || isTextNode(d.node) || buttonOf(d.node) || inFigure(d.node) || !d.node->parent()) continue;
    const Box b = look.seen(d);
    if (b.width() < 20 || b.height() < 20 || b.area() >= 0.9f * look.screen.area()) continue;
    out.push_back({&d, b});
  }
  return out;
}

// The frames of a node drawn at `order`, larger than `box` by the given
// factors.
std::vector<const FrameArt*> framesOf(const std::vector<FrameArt>& arts, VxNode* node, std::uint32_t order,
                                      const Box& box, float wider, float higher) {
  std::vector<const FrameArt*> frames;
  for (const FrameArt& f : arts) {
    if (f.drawn->order >= order || !under(node, f.drawn->node->parent())) continue;
    if (f.box.width() < wider * box.width() || f.box.height() < higher * box.height()) continue;
    frames.push_back(&f);
  }
  return frames;
}

// A picture drawn over the frame, before `order`, holding `box`: what stands
// there stands on it (a pop-up's back, a title's ribbon).
bool onPlate(const PanelLook& look, const Box& box, std::uint32_t frameOrder, std::uint32_t order) {
  return std::any_of(look.drawn.begin(), look.drawn.end(), [&](const LayoutProbe::Drawn& e) {
    if (e.order <= frameOrder || e.order >= order || isTextNode(e.node) || buttonOf(e.node)) return false;
    const Box p = look.seen(e);
    return inside(box, Box{p.x0 - 1, p.y0 - 1, p.x1 + 1, p.y1 + 1});
  });
}

// A pop-up over the frame holding the button: a box of the frame's dialog,
// drawn after the frame, that draws its own back (a colour layer or a
// picture) round the button.
bool inPopUp(const PanelLook& look, VxNode* button, const Box& box, const LayoutProbe::Drawn* frame) {
  VxNode* holder = frame->node->parent();
  for (VxNode* n = button->parent(); n && n != holder; n = n->parent()) {
    if (!dynamic_cast<VxLayerColor*>(n) && !dynamic_cast<VxSprite*>(n)) continue;
    const auto order = look.probe.orderOf(n);
    if (order && *order > frame->order && inside(box, LayoutProbe::contentBox(n))) return true;
  }
  return false;
}

// The window parts that are not its content: its frame, caption, close and
// rule buttons.
std::vector<VxNode*> windowParts(gameui::WindowComponent& window) {
  return {window.background(), window.caption(), window.closeButton(), static_cast<VxNode*>(window.ruleButton())};
}

bool underAPart(VxNode* node, const std::vector<VxNode*>& parts) {
  return std::any_of(parts.begin(), parts.end(), [&](VxNode* p) { return p && under(node, p); });
}

}  // namespace

void judgePicturesOnPanels(const PanelLook& look, FindingList& out) {
  // A strip standing mostly on a panel drawn under it (the smallest one
  // holding its centre, not a backdrop of the whole view) stays on it: one
  // reaching past the panel's sides or its bottom hangs over its frame. A
  // title or a tab over the panel's top edge, and a badge on an icon's
  // corner, stand across the edge by design.
  for (const auto& d : look.drawn) {
    if (!dynamic_cast<VxSprite*>(d.node) || isTextNode(d.node) || inButton(d.node)) continue;
    const Box p = look.seen(d);
    if (p.width() < 30 || p.width() < 2.5f * p.height()) continue;
    const CGPoint centre{(p.x0 + p.x1) / 2, (p.y0 + p.y1) / 2};
    const LayoutProbe::Drawn* panel = nullptr;
    Box panelBox;
    for (const auto& e : look.drawn) {
      if (e.order >= d.order || isTextNode(e.node) || inButton(e.node) || under(e.node, d.node)) continue;
      // The panel is the strip's own: an ancestor, or a sibling of it or of
      // one of its ancestors (not another dialog's).
      if (!e.node->parent() || !under(d.node, e.node->parent())) continue;
      const Box b = look.seen(e);
      // A picture as wide as high (a portrait, an icon) is no panel: the
      // plate under it names it.
      if (b.width() >= 0.8f * b.height() && b.width() <= 1.25f * b.height()) continue;
      if (!(centre.x > b.x0 && centre.x < b.x1 && centre.y > b.y0 && centre.y < b.y1)) continue;
      if (b.area() < 3 * p.area() || b.area() >= 0.9f * look.screen.area()) continue;
      if (!panel || b.area() < panelBox.area()) {
        panel = &e;
        panelBox = b;
      }
    }
    if (!panel) continue;
    // A band as wide as the panel, on its edge, is the panel's own border.
    if (std::fabs(p.x0 - panelBox.x0) <= kTol && std::fabs(p.x1 - panelBox.x1) <= kTol) continue;
    const float over = std::max({panelBox.x0 - p.x0, p.x1 - panelBox.x1, panelBox.y0 - p.y0});
    if (over > 3 && p.intersect(panelBox).area() >= 0.5f * p.area()) {
      out.add({"picture past panel", look.name(d.node), p,
               fmt::format("{:.0f} pt past {} {}", over, look.name(panel->node), panelBox.text())});
    }
  }
}

void judgeValuesOnCaptions(const PanelLook& look, FindingList& out) {
  // A value placed where its caption's picture is placed (the same point of
  // the same parent) is meant to stand on that picture, not beside it.
  std::map<VxNode*, Box> textBoxes;
  for (const auto& d : look.drawn) {
    if (!isTextNode(d.node)) continue;
    VxNode* owner = textOwner(d.node);
    const Box b = look.seen(d);
    if (b.empty()) continue;
    auto [it, fresh] = textBoxes.emplace(owner, b);
    if (!fresh) it->second = united(it->second, b);
  }
  for (const auto& [value, box] : textBoxes) {
    std::string text;
    if (auto* label = dynamic_cast<VxLabelTTF*>(value)) text = label->string();
    if (auto* rich = dynamic_cast<gameui::StringSprite*>(value); rich && rich->contentStr()) text = *rich->contentStr();
    // Colours ("#ffff00") and fields of the markup are not what it shows.
    static const std::regex colour("#[0-9a-fA-F]{6}");
    text = std::regex_replace(text, colour, "");
    const bool number = std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!number || decodeText(text).size() > 12 || !value->parent()) continue;
    for (VxNode* sibling : nodeKids(value->parent())) {
      auto* caption = dynamic_cast<VxSprite*>(sibling);
      if (!caption || sibling == value || isTextNode(sibling) || inButton(sibling) || !caption->texture()) continue;
      if (std::fabs(sibling->position().x - value->position().x) > 1 ||
          std::fabs(sibling->position().y - value->position().y) > 1)
        continue;
      const auto at = std::find_if(look.drawn.begin(), look.drawn.end(),
                                   [&](const LayoutProbe::Drawn& e) { return e.node == sibling; });
      if (at == look.drawn.end()) continue;
      const Box art = look.seen(*at);
      if (art.area() <= box.area()) continue;
      if (box.intersect(art).area() < 0.2f * box.area()) {
        out.add({"value off caption", look.name(value), box, "caption " + look.name(sibling) + " " + art.text()});
      }
    }
  }
}

void judgeSeeThroughBacks(const PanelLook& look, FindingList& out) {
  // A panel holding text whose back lets through the texts drawn under it.
  std::set<VxNode*> backsSeen;
  for (const auto& d : look.drawn) {
    if (!dynamic_cast<VxLabelTTF*>(d.node)) continue;
    const Box t = look.seen(d);
    if (t.area() < 16) continue;
    for (VxNode* a = d.node->parent(); a && underAny(a, look.roots); a = a->parent()) {
      auto* back = dynamic_cast<VxLayerColor*>(a);
      if (!back || back->displayedOpacity() == 0 || back->displayedOpacity() >= 250) continue;
      const auto at = std::find_if(look.drawn.begin(), look.drawn.end(),
                                   [&](const LayoutProbe::Drawn& e) { return e.node == a; });
      if (at == look.drawn.end() || !inside(t, at->box.intersect(look.screen)) || !backsSeen.insert(a).second)
        continue;
      const Box backBox = look.seen(*at);
      for (const auto& e : look.drawn) {
        if (e.order >= at->order || under(e.node, a) || !isTextNode(e.node)) continue;
        const Box over = look.seen(e).intersect(backBox);
        if (over.width() > 2 && over.height() > 2) {
          out.add({"see-through back", look.name(a), backBox,
                   fmt::format("opacity {} of 255 over {}", back->displayedOpacity(), look.name(e.node))});
          break;
        }
      }
    }
  }
}

void judgeViewContents(const PanelLook& look, FindingList& out) {
  // What a list or a clip view holds shows only where the view stands: on
  // the panel drawn under it and clear of what is drawn across it (a pinned
  // row, a bar). A small mark pointing out of a row (a tab's arrow) is not
  // what the view holds.
  forVisibleNodes(look, [&](VxNode* v) {
    if (!isView(v) || !look.probe.reached(v)) return;
    const Box view = LayoutProbe::contentBox(v).intersect(look.screen);
    std::uint32_t first = 0, last = 0;
    bool any = false;
    std::vector<const LayoutProbe::Drawn*> held;
    for (const auto& d : look.drawn) {
      if (d.node == v || !under(d.node, v)) continue;
      first = any ? std::min(first, d.order) : d.order;
      last = std::max(last, d.order);
      any = true;
      const Box s = look.seen(d);
      if (s.width() >= 16 && s.height() >= 16) held.push_back(&d);
    }
    if (!any || view.empty()) return;
    const CGPoint centre{(view.x0 + view.x1) / 2, (view.y0 + view.y1) / 2};
    const LayoutProbe::Drawn* panel = nullptr;
    Box panelBox;
    const LayoutProbe::Drawn* across = nullptr;
    Box acrossBox;
    for (const auto& e : look.drawn) {
      if (under(e.node, v) || isTextNode(e.node)) continue;
      const Box b = look.seen(e);
      if (e.order < first && centre.x > b.x0 && centre.x < b.x1 && centre.y > b.y0 && centre.y < b.y1 &&
          b.area() >= 0.8f * view.area() && b.area() < 0.9f * look.screen.area() &&
          (!panel || b.area() < panelBox.area())) {
        panel = &e;
        panelBox = b;
      }
      auto* rgba = dynamic_cast<VxRGBAProtocol*>(e.node);
      if (e.order > last && !(rgba && rgba->displayedOpacity() < 128)) {
        const Box over = b.intersect(view);
        const bool band = (over.width() >= 0.8f * view.width() && over.height() > kTol &&
                           over.height() < 0.5f * view.height()) ||
                          (over.height() >= 0.8f * view.height() && over.width() > kTol &&
                           over.width() < 0.5f * view.width());
        if (band && !across) {
          across = &e;
          acrossBox = over;
        }
      }
    }
    for (const LayoutProbe::Drawn* d : held) {
      const Box s = look.seen(*d);
      if (past(s, view) > kTol) {
        // A clip larger than the view, or none.
        out.add({"shown outside its view", look.name(d->node), s,
                 fmt::format("{:.0f} pt past {} {}", past(s, view), look.name(v), view.text())});
      } else if (panel && past(s, panelBox) > kTol) {
        out.add({"shown outside its view", look.name(d->node), s,
                 fmt::format("{:.0f} pt past {} {}", past(s, panelBox), look.name(panel->node), panelBox.text())});
      } else if (across) {
        const Box hidden = s.intersect(acrossBox);
        if (hidden.width() > kTol && hidden.height() > kTol && !inside(s, acrossBox)) {
          out.add({"shown outside its view", look.name(d->node), s,
                   fmt::format("partly under {} {}", look.name(across->node), acrossBox.text())});
        }
      }
    }
  });
}

void judgeRowsAtRest(const PanelLook& look, FindingList& out) {
  // A list at rest shows its rows whole or not at all: a row of a clip
  // view's content that shows only a sliver at the view's edge.
  forVisibleNodes(look, [&](VxNode* v) {
    auto* clip = dynamic_cast<gameui::ClipLayer*>(v);
    VxNode* content = clip && look.probe.reached(v) ? clip->getContent() : nullptr;
    if (!content || !content->visible()) return;
    // The view less a bar drawn across its top or its bottom after it (a
    // pinned row): what the rows show is what lies between.
    Box view = LayoutProbe::contentBox(v).intersect(look.screen);
    std::uint32_t last = 0;
    for (const auto& d : look.drawn) {
      if (under(d.node, v)) last = std::max(last, d.order);
    }
    const Box whole = view;
    for (const auto& e : look.drawn) {
      auto* rgba = dynamic_cast<VxRGBAProtocol*>(e.node);
      if (e.order <= last || under(e.node, v) || (rgba && rgba->displayedOpacity() < 128)) continue;
      const Box over = look.seen(e).intersect(whole);
      if (over.width() < 0.8f * whole.width() || over.height() >= 0.5f * whole.height()) continue;
      if (over.y0 <= whole.y0 + kTol) view.y0 = std::max(view.y0, over.y1);
      if (over.y1 >= whole.y1 - kTol) view.y1 = std::min(view.y1, over.y0);
    }
    for (VxNode* row : nodeKids(content)) {
      if (!row->visible()) continue;
      Box rowBox, shownPart;
      bool any = false;
      for (const auto& d : look.drawn) {
        if (!under(d.node, row)) continue;
        const Box s = d.box.intersect(d.visible).intersect(view);
        rowBox = any ? united(rowBox, d.box) : d.box;
        if (!s.empty()) shownPart = shownPart.empty() ? s : united(shownPart, s);
        any = true;
      }
      if (!any || shownPart.empty() || rowBox.height() < 12) continue;
      if (shownPart.height() > kTol && shownPart.height() < rowBox.height() / 3) {
        out.add({"shown outside its view", look.name(row), shownPart,
                 fmt::format("a sliver {:.0f} pt of a row {:.0f} pt high at the edge of {} {}", shownPart.height(),
                             rowBox.height(), look.name(v), view.text())});
      }
    }
  });
}

void judgeButtonsOnFrames(const PanelLook& look, FindingList& out) {
  // A button: what it draws (its pictures and its words), wholly inside the
  // frame or wholly outside it. A close button across a frame's corner (the
  // corner inside its box) stands there by design.
  struct Shown {
    Box box;
    std::uint32_t order = 0;
  };
  std::map<VxNode*, Shown> buttonsShown;
  for (const auto& d : look.drawn) {
    VxNode* button = buttonOf(d.node);
    const Box s = look.seen(d);
    if (!button || s.empty()) continue;
    auto [it, fresh] = buttonsShown.try_emplace(button, Shown{s, d.order});
    if (!fresh) {
      it->second.box = united(it->second.box, s);
      it->second.order = std::min(it->second.order, d.order);
    }
  }
  const std::vector<FrameArt> arts = frameArts(look);
  for (const auto& [button, shownButton] : buttonsShown) {
    const Box& b = shownButton.box;
    if (!inDialog(button) || windowsOwnButton(button)) continue;
    for (const FrameArt* f : framesOf(arts, button, shownButton.order, b, 1.5f, 1.5f)) {
      const Box over = b.intersect(f->box);
      if (over.width() <= kTol || over.height() <= kTol) continue;
      const Box around{f->box.x0 - kTol, f->box.y0 - kTol, f->box.x1 + kTol, f->box.y1 + kTol};
      if (inside(b, around)) continue;
      // One of the frame's corners inside the button's box (to its edge).
      const auto across = [&](float low, float high, float edge) { return low - kTol <= edge && edge <= high + kTol; };
      const bool cornerX = across(b.x0, b.x1, f->box.x0) || across(b.x0, b.x1, f->box.x1);
      const bool cornerY = across(b.y0, b.y1, f->box.y0) || across(b.y0, b.y1, f->box.y1);
      if ((cornerX && cornerY) || onPlate(look, b, f->drawn->order, shownButton.order) ||
          inPopUp(look, button, b, f->drawn))
        continue;
      out.add({"button straddles frame", look.name(button), b, "frame " + look.name(f->drawn->node) + " " + f->box.text()});
      break;
    }
  }
}

void judgeTextsOnFrameRims(const PanelLook& look, FindingList& out) {
  // A text: wholly inside the frame, clear of its rim (kRimPoints across; a
  // text's box is a line high, its letters shorter, so a point up and down),
  // or wholly outside it, unless a plate of its own drawn over the frame
  // holds it. A button's words go with the button, and a text its clip cuts
  // is judged by the clip.
  const std::vector<FrameArt> arts = frameArts(look);
  for (const auto& d : look.drawn) {
    if (!isTextNode(d.node) || look.unseen.count(d.node) || buttonOf(d.node) || !inDialog(d.node) ||
        !inside(d.box, d.visible))
      continue;
    VxNode* text = textOwner(d.node);
    const Box t = look.probe.lettersBox(d.node).intersect(d.visible).intersect(look.screen);
    if (t.width() < 4 || t.height() < 4) continue;
    // The letters' band: a line's box holds room above and below them.
    const float gap = kLineGapShare * t.height();
    const Box letters{t.x0, t.y0 + gap, t.x1, t.y1 - gap};
    for (const FrameArt* f : framesOf(arts, d.node, d.order, t, 1.0f, 4.0f)) {
      const Box over = letters.intersect(f->box);
      if (over.width() <= kTol || over.height() <= kTol) continue;
      const Box innerBox{f->box.x0 + kRimPoints, f->box.y0 + kRimPoints, f->box.x1 - kRimPoints,
                         f->box.y1 - kRimPoints};
      if (inside(letters, innerBox) || onPlate(look, t, f->drawn->order, d.order)) continue;
      out.add({"text on frame rim", look.name(text), t, "frame " + look.name(f->drawn->node) + " " + f->box.text()});
      break;
    }
  }
}

void judgeBoxesOver(const PanelLook& look, FindingList& out) {
  // An opaque picture or colour box of a screen's part drawn over part of a
  // smaller picture or a text of the same part (the box's parent holds it)
  // hides what the player should see whole. One wholly over it is a
  // pop-up's (the text rules leave out what it hides), one standing on it
  // (inside its box) is its content, one smaller than it a mark on it (a
  // badge, a level plate), and one lined up with it along a side a piece of
  // the same plate; a figure is no box and moves under what stands before
  // it, and a button over a picture is judged by its reach.
  for (const auto& u : look.drawn) {
    if (isTextNode(u.node) || buttonOf(u.node) || inFigure(u.node) || !u.node->parent()) continue;
    auto* rgba = dynamic_cast<VxRGBAProtocol*>(u.node);
    if (!rgba || rgba->displayedOpacity() < 200) continue;
    const Box ub = look.seen(u);
    if (ub.width() < kBoxPoints || ub.height() < kBoxPoints || ub.area() >= 0.9f * look.screen.area()) continue;
    for (const auto& l : look.drawn) {
      if (l.order >= u.order) break;
      if (under(l.node, u.node) || under(u.node, l.node) || !under(l.node, u.node->parent())) continue;
      const Box lb = look.seen(l);
      if (lb.area() < 16 || LayoutProbe::shadedBy(lb, l.order, look.shades, u.order)) continue;
      const Box over = lb.intersect(ub);
      if (over.width() <= kTol || over.height() <= kTol || inside(ub, lb)) continue;
      const float share = over.area() / lb.area();
      if (share >= kWhollyHidden || ub.area() < lb.area() || inFigure(l.node)) continue;
      // Pieces of one plate laid over each other line up along a side.
      const bool piece = std::fabs(ub.x0 - lb.x0) <= 1 || std::fabs(ub.x1 - lb.x1) <= 1 ||
                         std::fabs(ub.y0 - lb.y0) <= 1 || std::fabs(ub.y1 - lb.y1) <= 1;
      if (piece) continue;
      const bool text = isTextNode(l.node);
      if (share < (text ? kTextEdgeShare : kPictureShare)) continue;
      // More of a label under any picture is the probe's "covers label".
      if (dynamic_cast<VxLabelTTF*>(l.node) && share > LayoutProbe::kCoversLabelShare) continue;
      // A picture of soft light (a glow at a bar's head) is no box: what lies
      // under it shows through.
      if (look.showsThrough && look.showsThrough(l.node, over)) continue;
      VxNode* hidden = text ? textOwner(l.node) : l.node;
      out.add({text ? "box over text" : "box over picture", look.name(hidden), lb,
               fmt::format("{:.0f}% under {} {}", 100.0f * share, look.name(u.node), ub.text())});
    }
  }
}

void judgeWindowCentres(const PanelLook& look, FindingList& out) {
  // The box round what the window draws on its frame (not the frame, its
  // caption, close and rule buttons) centred on the frame across. Up and
  // down it is not: the frame keeps a band along its top for the caption
  // and the buttons (on a phone the caption hangs inside it), the content
  // under it.
  forVisibleNodes(look, [&](VxNode* node) {
    auto* window = dynamic_cast<gameui::WindowComponent*>(node);
    VxNode* frame = window ? window->background() : nullptr;
    if (!frame) return;
    const auto frameAt = std::find_if(look.drawn.begin(), look.drawn.end(),
                                      [&](const LayoutProbe::Drawn& d) { return d.node == frame; });
    if (frameAt == look.drawn.end()) return;
    // A frame our art generators wrote words into holds a column of the
    // window's content itself.
    auto* frameSprite = dynamic_cast<VxSprite*>(frame);
    if (frameSprite && look.textPictures.count(frameSprite->texture())) return;
    const Box f = look.seen(*frameAt);
    const std::vector<VxNode*> parts = windowParts(*window);
    Box content;
    bool any = false;
    for (const auto& d : look.drawn) {
      if (!under(d.node, window) || underAPart(d.node, parts)) continue;
      const Box s = look.seen(d).intersect(f);
      if (s.empty()) continue;
      content = any ? united(content, s) : s;
      any = true;
    }
    if (!any || f.empty()) return;
    const float dx = (content.x0 + content.x1) / 2 - (f.x0 + f.x1) / 2;
    if (std::fabs(dx) > kOffCentrePoints) {
      out.add({"content off centre", look.name(window), content,
               fmt::format("{:.0f} pt across from the middle of {} {}", dx, look.name(frame), f.text())});
    }
  });
}

void judgeSceneEdges(const PanelLook& look, FindingList& out) {
  // A window's scene reaches the edges its frame reaches. A frame stretched
  // past the box the window lays its parts out in (upright, to a screen
  // higher than the window is drawn) shows in the band between. A picture of
  // the window's own as wide as that box and laid along its top or bottom
  // edge (a sky, a floor) ends at the band, and the frame's picture shows
  // past it, unless another picture of the window's drawn over the frame
  // carries the scene on through the band.
  forVisibleNodes(look, [&](VxNode* node) {
    auto* window = dynamic_cast<gameui::WindowComponent*>(node);
    VxNode* frame = window ? window->background() : nullptr;
    if (!frame) return;
    const auto frameAt = std::find_if(look.drawn.begin(), look.drawn.end(),
                                      [&](const LayoutProbe::Drawn& d) { return d.node == frame; });
    if (frameAt == look.drawn.end()) return;
    const Box f = look.seen(*frameAt);
    const Box laid = LayoutProbe::contentBox(window).intersect(look.screen);
    if (f.empty() || laid.empty()) return;
    const std::vector<VxNode*> parts = windowParts(*window);
    // The window's own opaque pictures drawn over its frame.
    std::vector<const LayoutProbe::Drawn*> scene;
    for (const auto& d : look.drawn) {
      if (d.order <= frameAt->order || !under(d.node, window) || isTextNode(d.node) || buttonOf(d.node) ||
          inFigure(d.node) || underAPart(d.node, parts))
        continue;
      if (!dynamic_cast<VxSprite*>(d.node) && !dynamic_cast<VxLayerColor*>(d.node)) continue;
      auto* rgba = dynamic_cast<VxRGBAProtocol*>(d.node);
      if (!rgba || rgba->displayedOpacity() < 200 || look.seen(d).empty()) continue;
      scene.push_back(&d);
    }
    for (const bool bottom : {true, false}) {
      const float band = bottom ? laid.y0 - f.y0 : f.y1 - laid.y1;
      if (band <= kTol) continue;
      for (const LayoutProbe::Drawn* d : scene) {
        const Box s = look.seen(*d);
        if (s.width() < 0.9f * laid.width()) continue;
        if (std::fabs(bottom ? s.y0 - laid.y0 : s.y1 - laid.y1) > kTol) continue;
        const Box gap = bottom ? Box{s.x0, f.y0, s.x1, s.y0} : Box{s.x0, s.y1, s.x1, f.y1};
        const bool carried = std::any_of(scene.begin(), scene.end(), [&](const LayoutProbe::Drawn* e) {
          const Box c = look.seen(*e);
          return e != d && inside(gap, Box{c.x0 - kTol, c.y0 - kTol, c.x1 + kTol, c.y1 + kTol});
        });
        if (carried) continue;
        // Named by its edge too: a sky and a floor are often pictures of one
        // path.
        out.add({"scene short of screen", look.name(d->node) + (bottom ? " at the bottom" : " at the top"), gap,
                 fmt::format("{:.0f} pt of {} shows {} it", band, look.name(window->background()),
                             bottom ? "under" : "over")});
      }
    }
  });
}

}  // namespace vxlayout
