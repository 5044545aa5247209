#pragma once
// The layout check's judgements that know the game's own nodes and read the
// screen's pixels, on top of LayoutProbe's reading of one frame. Each is a
// rule of its own, declared with what it judges in ScreenRules.h:
// - texts: "mirrored text", "text past box", "small text", "low contrast",
//   "text cut", "broken word", the counts ("impossible count", "count over
//   cap") and "see-through text";
// - reach: "unreachable button" (off the screen, under an opaque node of
//   another layer, or its touch handed to someone else), "button
//   straddles frame" and "bubble over control" (the tutorial's bubble over
//   a control other than its step's target);
// - layers: "over full screen" / "around full screen", "no background",
//   "cuts HUD text" / "cuts HUD button", "under HUD" (a panel standing
//   under the HUD beside the map, such as the seated hero's, partly hidden
//   by the HUD's opaque pictures);
// - content: "placeholder", "missing icon", "name not of the world",
//   "empty list", "window without text", "window holds little", "no
//   window", "wrong state";
// - floating texts: "toasts overlap", "toast text at band end";
// - panels and views (judgePanels): "picture past panel", "value off
//   caption", "see-through back", "shown outside its view", "button
//   straddles frame", "text on frame rim", "box over picture", "box over
//   text", "content off centre", "scene short of screen".
// A text the player does not see (the screen's opaque pictures drawn after
// it hide kWhollyHidden of its box, and its pixels stay the same whatever
// colour its letters are drawn in, and without them: the rows under a row's
// menu, a dialog's field under another dialog) is not judged by the text
// rules; a text that shows in part is judged whole. The page under a modal
// dialog's shade (LayoutProbe::Shade) is seen dimmed behind the dialog: it
// is not judged for contrast nor against the dialog drawn over it.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/layout/LayoutProbe.h"

class VxNode;
class VxTexture2D;

namespace vxlayout {

struct ScreenInput {
  const LayoutProbe* probe = nullptr;
  VxNode* scene = nullptr;
  std::vector<VxNode*> roots;
  CGSize screen{};
  int scale = 1;
  bool phone = false;
  // Frames in RGBA, top row first, the screen's pixel size: as shown, and
  // the roots alone over the backdrop colour (kBackdrop).
  const std::vector<std::uint8_t>* shown = nullptr;
  const std::vector<std::uint8_t>* alone = nullptr;
  // The node that takes a touch at a point (GL points) meant for a node:
  // that node, another whose handler swallows it first, or null.
  std::function<VxNode*(CGPoint, VxNode*)> hitTest;
  // The HUD, when the screen stands over it (not one of its roots).
  VxNode* hud = nullptr;
  // The world map's content, when the screen shows the map: the buttons it
  // holds (over its figures) are the player's wherever the camera stands.
  VxNode* map = nullptr;
  // A screen that names a window of its own: it must show one.
  bool namesWindow = false;
  // The screen's own expectation of its state: a description of what is
  // wrong, or empty.
  std::function<std::string()> wrongState;
  // The scene drawn again as it stands (RGBA, top row first, the screen's
  // pixel size): three more looks, with the letters of the texts the
  // screen's pictures seem to hide drawn black, white and not at all, tell
  // whether the player sees them. None: every text is judged.
  std::function<std::vector<std::uint8_t>()> redraw;
};

// The most of a text's box the screen's pictures drawn after it may hide for
// it to count as seen, whatever its pixels say; the same share counts as a
// HUD piece wholly hidden.
inline constexpr float kWhollyHidden = 0.9f;

// The colour the roots are drawn over alone: magenta, which no picture uses
// flat.
inline constexpr std::uint8_t kBackdrop[3] = {255, 0, 255};
// The most of a backdrop button's area a control laid over its centre may
// cover for the button to count as reachable around it.
inline constexpr float kBackdropControlShare = 0.2f;

// The rim a frame's picture draws along its edges, in points (our frames'
// light and dark lines lie 1.5 to 4 points in from the picture's edge):
// letters closer to the edge than this stand on it.
inline constexpr float kRimPoints = 3.0f;
// The share of a line's height above and below its letters.
inline constexpr float kLineGapShare = 0.15f;
// The least size of a box on either side: smaller pictures drawn over
// others are marks (a badge, a cursor, a tick).
inline constexpr float kBoxPoints = 24.0f;
// The least share of a picture, and of a text, a box may hide for it to
// count as hiding part of it: less is a box's edge meeting it.
inline constexpr float kPictureShare = 0.1f;
inline constexpr float kTextEdgeShare = 0.05f;
// How far across a window's content may lie from the middle of its frame:
// its margins then differ by two dozen points at most, a list row's inset,
// while the windows laid out for a frame of another size stood 15 to 44
// points off.
inline constexpr float kOffCentrePoints = 12.0f;
// The least share of a window's frame its content covers: less is a dialog
// or a card standing alone in an empty window.
inline constexpr float kLeastWindowContent = 0.35f;

// The least room (points) between a toast's letters and either end of its
// band: letters running to the band's ends read as cut off.
inline constexpr float kToastMarginPoints = 4.0f;

std::vector<Finding> judgeScreen(const ScreenInput& in);

// The judgements of what panels and views hold, from the frame's nodes
// alone (`unseen`: the texts the player does not see, left out):
// - "picture past panel": a picture standing mostly on a panel drawn under
//   it (the smallest holding its centre, short of a backdrop of the whole
//   view) reaching past that panel's edge;
// - "value off caption": a short text with a number, placed at the point of
//   a sibling picture (its caption), drawn mostly beside that picture;
// - "see-through back": a colour panel holding a label, not opaque, drawn
//   over other texts that then show through it;
// - "shown outside its view": a node held by a list or a clip view shown
//   past the view's box (a clip larger than the view, or none);
// - "button straddles frame": a button of a dialog (a simple button or a
//   menu's item) partly inside and partly outside a frame of its own (a
//   picture whose parent holds it, drawn before it, half as large again on
//   both sides: a window's frame, a block of its parts, a bag's border),
//   not across one of the frame's corners, not a window's own close or rule
//   button, and not on a plate of its own drawn over the frame nor in a
//   pop-up drawn over it (a picture or colour box round it);
// - "text on frame rim": a dialog's text on such a frame (one at least as
//   wide and four times as high) neither wholly outside it nor inside it
//   clear of its rim (kRimPoints; the letters' band, kLineGapShare of the
//   line's height in from its box and less the blanks at its ends), and not
//   on a plate of its own;
// - "box over picture" / "box over text": an opaque box (kBoxPoints on
//   either side at least) drawn over part of a smaller picture or a text of
//   its own screen part (kPictureShare / kTextEdgeShare of it or more, short
//   of wholly), not standing on it; a figure is not judged, nor, with
//   `showsThrough`, one the box lets show through (a glow's soft light
//   riding a bar's head);
// - "content off centre": what a window draws on its frame (not the frame,
//   its caption, close and rule buttons) off the frame's middle across by
//   more than kOffCentrePoints; a frame with words written into it holds a
//   part of the content and is not judged;
// - "scene short of screen": a window whose frame reaches past the box it
//   lays its parts out in (a frame stretched upright to the screen's
//   height) with an opaque picture of its own, nine tenths as wide as that
//   box, laid along the box's top or bottom edge (a sky, a floor), which no
//   other picture of the window's drawn over the frame carries on to the
//   frame's edge: the frame's picture shows in the band past the scene.
//
// `showsThrough(node, where)`: whether the frame shows the node through what
// is drawn over it within `where` (world points); without it, a box whose
// opacity is high is taken to hide what lies under it.
using ShowsThrough = std::function<bool(VxNode*, const Box&)>;
std::vector<Finding> judgePanels(const LayoutProbe& probe, const std::vector<VxNode*>& roots,
                                 const Box& screen, const std::set<VxNode*>& unseen = {},
                                 const ShowsThrough& showsThrough = {});

// Whether a picture, by its texture cache key, is one our art generators
// write a window's words into: the offer window's background with its gold
// column of characters, and the activity banners ("activity/<name>.png"),
// each a title and a line.
bool isTextPicture(const std::string& key);
// The cached textures of those pictures.
std::set<const VxTexture2D*> cachedTextPictures();
// Whether a drawn node shows the words the loading screen wrote, outlined,
// into a texture of their own: its tip, message or download percentage.
bool loadingScreenWords(VxNode* node);
// Whether a drawn node shows words: a label, the sprite a rich text
// rendered its words to, a sprite showing one of `textPictures`, or the
// texture the loading screen wrote an outlined text into.
bool drawsText(VxNode* node, const std::set<const VxTexture2D*>& textPictures);

// The "a/b" pairs of a text (not parts of a date or a longer chain).
std::vector<std::pair<long, long>> slashCounts(const std::string& text);

// The screen's texts, one a line ("<class> <text>", a label's line breaks left
// out), sorted: what the same screen must show on every device.
std::vector<std::string> screenSignature(const LayoutProbe& probe, const std::vector<VxNode*>& roots);

}  // namespace vxlayout
