// The layout check's rules of layers: what a screen keeps out of sight under
// it (the HUD, the chat strip, the map) and what of the HUD it hides.

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "engine/nodes/VxLabelTTF.h"
#include "quest/MessageNPCAlert.h"
#include "quest/TaskAlert.h"
#include "tests/layout/ScreenRules.h"
#include "ui/AnimationPlayer.h"
#include "ui/BaseLoaderViewerContent.h"
#include "ui/MessageAlert.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/WindowComponent.h"
#include "world/GameLayer.h"

namespace vxlayout {

namespace {

// The first picture of the roots, opaque enough, that covers most of the
// view: a screen over the whole of it.
const LayoutProbe::Drawn* fullScreenCover(const ScreenLook& look) {
  for (const auto& d : look.drawn) {
    if (dynamic_cast<VxLabelTTF*>(d.node)) continue;
    auto* rgba = dynamic_cast<VxRGBAProtocol*>(d.node);
    if (rgba && rgba->displayedOpacity() < 200) continue;
    if (look.seen(d).area() >= 0.85f * look.screen.area()) return &d;
  }
  return nullptr;
}

}  // namespace

void judgeFullScreenLayers(const ScreenLook& look, FindingList& out) {
  const LayoutProbe::Drawn* cover = fullScreenCover(look);
  if (!cover || !look.in.scene) return;
  const Box& screen = look.screen;
  const Box covered = cover->box.intersect(screen);
  const bool whole = covered.area() >= 0.99f * screen.area();
  // A screen as wide or as high as the view stands for the whole of it: a
  // window does not, even when it covers most of the view.
  const bool spans = covered.width() >= 0.99f * screen.width() || covered.height() >= 0.99f * screen.height();
  std::set<VxNode*> reported;
  for (const auto& d : look.probe.drawnUnder({look.in.scene})) {
    if (underAny(d.node, look.roots)) continue;
    VxNode* top = sceneChildOf(d.node, look.in.scene);
    if (!top || reported.count(top)) continue;
    const Box seen = d.box.intersect(d.visible).intersect(screen);
    if (seen.area() < 4) continue;
    // Toasts float over everything by design.
    if (look.inToast(top)) continue;
    if (d.order > cover->order) {
      reported.insert(top);
      out.add({"over full screen", classOf(top) + ">" + classOf(d.node), seen,
               "drawn over " + look.name(cover->node)});
    } else if (!whole && spans) {
      const bool outside = seen.x0 < covered.x0 - 1 || seen.x1 > covered.x1 + 1 || seen.y0 < covered.y0 - 1 ||
                           seen.y1 > covered.y1 + 1;
      if (outside) {
        reported.insert(top);
        out.add({"around full screen", classOf(top) + ">" + classOf(d.node), seen,
                 "shows beside " + look.name(cover->node)});
      }
    }
  }
}

void judgeUndrawnScene(const ScreenLook& look, FindingList& out) {
  // A scene covering the view leaves none of it undrawn.
  const LayoutProbe::Drawn* cover = fullScreenCover(look);
  if (!cover || !look.in.scene || !look.hasAloneFrame()) return;
  const Box& screen = look.screen;
  const Box covered = cover->box.intersect(screen);
  const bool scene = covered.width() >= 0.99f * screen.width() || covered.height() >= 0.99f * screen.height();
  if (!scene) return;
  const std::vector<std::uint8_t>& alone = *look.in.alone;
  long bare = 0, total = 0;
  for (std::size_t at = 0; at + 3 < alone.size(); at += 4, ++total) {
    const auto* a = &alone[at];
    if (a[0] == kBackdrop[0] && a[1] == kBackdrop[1] && a[2] == kBackdrop[2]) ++bare;
  }
  if (total > 0 && bare * 10 > total) {
    out.add({"no background", look.name(cover->node), covered,
             fmt::format("{:.0f}% of the view undrawn", 100.0 * bare / total)});
  }
}

void judgeHudCuts(const ScreenLook& look, FindingList& out) {
  // The screen's pictures cover a HUD text or button wholly or leave it be,
  // never hide a part of it (a count losing its last digits under a box
  // still reads as a number, a wrong one; a button's words are drawn into
  // its picture, and half of them reads as another word).
  VxNode* hud = look.in.hud;
  if (!hud || underAny(hud, look.roots)) return;
  struct Piece {
    VxNode* node;
    Box box;              // what of it the screen shows
    Box shown;            // as findings give it
    std::uint32_t order;  // the last drawn of it
  };
  std::vector<Piece> hudTexts, buttons;
  for (const auto& l : look.probe.drawnUnder({hud})) {
    const Box seenBox = l.box.intersect(l.visible).intersect(look.screen);
    if (dynamic_cast<VxLabelTTF*>(l.node)) {
      hudTexts.push_back({l.node, seenBox, l.box, l.order});
      continue;
    }
    // A button's picture: its own and its pictures' (its labels are judged
    // as texts).
    VxNode* button = nullptr;
    for (VxNode* n = l.node; n && n != hud; n = n->parent()) {
      if (dynamic_cast<VxSimpleButton*>(n)) button = n;
    }
    if (!button || seenBox.empty()) continue;
    auto it = std::find_if(buttons.begin(), buttons.end(),
                           [&](const Piece& known) { return known.node == button; });
    if (it == buttons.end()) {
      buttons.push_back({button, seenBox, seenBox, l.order});
    } else {
      it->box = united(it->box, seenBox);
      it->shown = it->box;
      it->order = std::max(it->order, l.order);
    }
  }
  // The share of a piece's box under the screen's pictures drawn after it,
  // and the layer whose picture hides the most of it.
  const auto hidden = [&](const Piece& piece, std::string& by) {
    const Cover* most = nullptr;
    const float share = shareHidden(piece.box, piece.order, look.covers, true, &most);
    if (most) {
      // The scene, its layer and two nodes under it: enough to tell the window.
      const std::string path = look.probe.pathOf(most->node, {look.in.scene});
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
        out.add({kind, look.name(piece.node), piece.shown,
                 fmt::format("{:.0f}% of it under the screen's pictures (most by {})", 100.0f * share, by)});
      }
    }
  }
}

void judgeUnderHud(const ScreenLook& look, FindingList& out) {
  // A panel the world layer holds beside its map (a seated hero's panel)
  // lies clear of the HUD's opaque pictures (a banner sliding into its
  // corner, the function bar), which would hide part of it. The map's
  // scrolling content passes under the HUD by design, and the dialogs stand
  // over it; a mark smaller than a box (a badge) and a backdrop of the
  // whole view are no panel. The HUD may be one of the screen's roots (a
  // screen of the town with the HUD); a screen the HUD holds (a layer on
  // its root) is the screen's.
  VxNode* hud = look.in.hud;
  if (!hud) return;
  const auto screenOnHud = [&](VxNode* node) {
    return std::any_of(look.roots.begin(), look.roots.end(),
                       [&](VxNode* r) { return r != hud && under(r, hud) && under(node, r); });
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
  for (const auto& h : look.probe.drawnUnder({hud})) {
    if (dynamic_cast<VxLabelTTF*>(h.node) || screenOnHud(h.node) || inFigureOrDialog(h.node)) continue;
    auto* rgba = dynamic_cast<VxRGBAProtocol*>(h.node);
    if (!rgba || rgba->displayedOpacity() < 200) continue;
    const Box b = h.box.intersect(h.visible).intersect(look.screen);
    if (b.width() < kBoxPoints || b.height() < kBoxPoints || b.area() >= 0.9f * look.screen.area()) continue;
    hudPanels.push_back(h);
  }
  for (const auto& d : look.drawn) {
    if (under(d.node, hud) || inFigureOrDialog(d.node) || onMap(d.node)) continue;
    auto* rgba = dynamic_cast<VxRGBAProtocol*>(d.node);
    if (rgba && rgba->displayedOpacity() < 128) continue;
    const bool text =
        dynamic_cast<VxLabelTTF*>(d.node) || dynamic_cast<gameui::StringSprite*>(d.node->parent());
    const Box b = look.seen(d);
    if (b.area() < 16 || (!text && b.area() >= 0.9f * look.screen.area())) continue;
    for (const auto& h : hudPanels) {
      if (h.order <= d.order) continue;
      const Box over = b.intersect(h.box.intersect(h.visible));
      if (over.width() <= 2 || over.height() <= 2) continue;
      const float share = over.area() / b.area();
      if (share < (text ? kTextEdgeShare : kPictureShare)) continue;
      out.add({"under HUD", look.name(d.node), b,
               fmt::format("{:.0f}% under the HUD's {} {}", 100.0f * share, look.probe.pathOf(h.node, {hud}),
                           h.box.text())});
      break;
    }
  }
}

}  // namespace vxlayout
