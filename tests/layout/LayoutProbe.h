#pragma once
// The layout check's reading of one screen: a frame of the scene is drawn
// with a visit observer that notes, for each node reached, the clip in force
// and the order of the walk; the nodes under the screen's roots are then
// judged by what a player sees:
// - "outside": a drawn node (a sprite's inked part, a label's text, a colour
//   layer) reaching past the screen or the clip of the panel holding it,
//   unless it spans the whole visible width or height (a backdrop or a band);
// - "text cut": a boxed label whose text needs more room than its box;
// - "tiny text": a label whose letters are less than kMinFontPoints high;
// - "blurred text": a label drawn with fewer pixels than the device has, or
//   whose rim runs their strokes together;
// - "labels overlap": two labels' texts over each other;
// - "covers label": a picture drawn over most of a label's text;
// - "missing picture": a picture asked for that the bundle does not have
//   (noted by the caller while the screen opened);
// - "see-through": a panel meant to be opaque letting what lies behind it
//   show (judged from two frames over different backdrops);
// - "blank screen": a frame of nearly one colour (a picture that never came,
//   a screen drawn white);
// - "low contrast" and, on a phone, "small text" (judgeReadable): the words
//   a player reads, whatever draws them: a plain label in its colour, a
//   shadowed label (VxLabelFX) in its fill colour, a rich text in each of
//   its glyphs' colours and sizes.
// Allowed pairs (two nodes meant to overlap) are matched by the names the
// findings give their nodes.

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/support/vxTypes.h"

class VxNode;

namespace vxlayout {

// A box in world points (GL origin, lower left).
struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
  bool empty() const { return !(x1 > x0) || !(y1 > y0); }
  float area() const { return empty() ? 0 : width() * height(); }
  Box intersect(const Box& o) const;
  std::string text() const;
};

// Letters a phone's player can read, and the contrast ratio text needs
// against what is drawn under it.
inline constexpr float kMinPhonePoints = 9.0f;
inline constexpr float kMinContrast = 3.0f;

// The contrast ratio of two colours (0..255 a channel), 1 to 21.
float contrastRatio(const std::uint8_t a[3], const std::uint8_t b[3]);

struct Finding {
  std::string kind;    // "outside", "text cut", ...
  std::string node;    // the node's name (class, tag, text), with its path
  Box box;             // where it was drawn, in points
  std::string detail;  // the other node of a pair, the measures that failed
  // One line for the report.
  std::string line() const;
};

// Two nodes meant to stand over each other: a finding of `kind` whose node
// and detail hold these fragments is allowed.
struct Allowance {
  std::string kind;
  std::string nodeHas;
  std::string otherHas;
  std::string reason;
};

class LayoutProbe {
 public:
  static constexpr float kTolerance = 1.0f;      // points a node may reach past its edge
  static constexpr float kMinFontPoints = 6.0f;  // smallest readable letter size
  // A rim that closes more than this share of the narrow gaps between a
  // label's strokes smudges its words ("blurred text").
  static constexpr float kMaxGapsFilledByRim = 0.5f;
  static constexpr float kSeeThroughShare = 0.02f;
  // The share of a label's text a picture drawn over it may hide.
  static constexpr float kCoversLabelShare = 0.3f;

  // The screen in points and the device's pixels per point.
  LayoutProbe(CGSize screen, int scale) : screen_(screen), scale_(scale) {}

  // Draws `scene` once (visit), noting what each node drew and under which
  // clip. The caller has cleared the screen and reads the pixels after.
  void capture(VxNode* scene);
  // The judged nodes: those under any of `roots` (each root included).
  std::vector<Finding> judge(const std::vector<VxNode*>& roots) const;
  // A finding of see-through for `panel` when more than kSeeThroughShare of
  // the pixels inside its box (less a margin for rounded corners) differ
  // between two frames drawn over different backdrops (RGBA rows, top row
  // first, the screen's pixel size).
  std::vector<Finding> judgeOpaque(VxNode* panel, const std::vector<std::uint8_t>& overA,
                                   const std::vector<std::uint8_t>& overB) const;

  // A finding of a blank screen when one colour (within a small tolerance)
  // covers more than kBlankShare of the frame (RGBA, top row first).
  static constexpr float kBlankShare = 0.97f;
  std::vector<Finding> judgeBlank(const std::vector<std::uint8_t>& frame) const;

  // The words under `roots` as the frame shows them (RGBA, top row first,
  // the screen's pixel size; null to judge sizes only): "small text" on a
  // phone (letters under kMinPhonePoints), "low contrast" (under
  // kMinContrast between the colour the letters are drawn in and what is
  // drawn under them). A label's colour is its tint, a shadowed label's its
  // fill under its tint, a rich text's each colour its glyphs use; a shadow
  // or stroke counts as what is under the letters, and a rich text's outline
  // lets its letters read where it stands apart from what lies around it.
  // The texts in `unseen` (a label, a rich text's sprite of its words) are
  // not judged: the player does not see them (wholly hidden under a pop-up).
  // With `ground`, the same frame drawn without the texts, the contrast is
  // that of the strokes as drawn instead: each pixel a text changes against
  // the pixel under it, the core of those that stand out (a quarter stand
  // out more) at kMinContrast at least.
  // The texts in `shaded` (the page under a modal dialog's shade) are not
  // judged for contrast: the shade dims them on purpose.
  std::vector<Finding> judgeReadable(const std::vector<VxNode*>& roots,
                                     const std::vector<std::uint8_t>* frame, bool phone,
                                     const std::set<VxNode*>& unseen = {},
                                     const std::vector<std::uint8_t>* ground = nullptr,
                                     const std::set<VxNode*>& shaded = {}) const;

  // A modal dialog's shade: a dark colour box of the roots that lets what
  // lies under it read through (its opacity kShadeLeastOpacity to
  // kShadeMostOpacity, no channel of its colour above kShadeBrightest),
  // over kShadeLeastShare of the screen at least. What the frame drew
  // before it, inside its box, is the page the dialog was opened over: the
  // player sees that page dimmed behind the dialog, so it is not judged
  // against the dialog drawn after the shade (labels over each other, a
  // picture over a label, a box over a text) nor for its contrast; the
  // dialog itself is judged whole, and the page on its own screen.
  static constexpr std::uint8_t kShadeLeastOpacity = 48;
  static constexpr std::uint8_t kShadeMostOpacity = 230;
  static constexpr std::uint8_t kShadeBrightest = 64;
  static constexpr float kShadeLeastShare = 0.3f;
  struct Shade {
    Box box;  // what of it the screen shows
    std::uint32_t order;
  };
  std::vector<Shade> shadesUnder(const std::vector<VxNode*>& roots) const;
  // Whether what was drawn at `order` in `box` lies under one of `shades`
  // drawn after it and before `before`: half of its box or more inside the
  // shade's.
  static bool shadedBy(const Box& box, std::uint32_t order, const std::vector<Shade>& shades,
                       std::uint32_t before = std::numeric_limits<std::uint32_t>::max());

  // The node's name as findings give it: class, tag and text.
  static std::string nameOf(VxNode* node);
  // The node's name with the game classes above it, up to one of `roots`.
  std::string pathOf(VxNode* node, const std::vector<VxNode*>& roots) const;

  // What the last frame drew under `roots`, in drawing order: each visible
  // node the frame reached that draws something, with its drawn box and the
  // clip in force.
  struct Drawn {
    VxNode* node;
    Box box;
    Box visible;
    std::uint32_t order;
  };
  std::vector<Drawn> drawnUnder(const std::vector<VxNode*>& roots) const;
  // Whether the last frame reached the node (it or an ancestor was visited).
  bool reached(VxNode* node) const;
  // When the last frame visited the node, in the walk's order; nothing for
  // a node it did not visit.
  std::optional<std::uint32_t> orderOf(VxNode* node) const;
  // A node's content rectangle in world points.
  static Box contentBox(VxNode* node);
  // How many world points one point of the node's own space is, upright.
  static float letterScale(VxNode* node);
  // The letter size of a label in its own points.
  static float fontPoints(VxNode* label);
  // The node's drawn box in world points (a sprite's inked texels, a
  // label's text); empty for a node that draws nothing.
  Box drawnBox(VxNode* node) const;
  // A label's drawn box less the blanks at the ends of its line: where its
  // letters stand. Any other node's drawn box.
  Box lettersBox(VxNode* node) const;
  // The visible area (screen and clips) when the node, or its nearest
  // ancestor the last frame reached, was reached; empty for neither.
  Box visibleFor(VxNode* node) const;

 private:
  struct Seen {
    std::uint32_t order = 0;
    Box clip;  // the visible area when the node was reached
  };
  static void observe(VxNode* node, void* context);
  Box measureDrawnBox(VxNode* node) const;

  CGSize screen_;
  int scale_;
  std::uint32_t count_ = 0;
  std::map<VxNode*, Seen> seen_;
  // Drawn boxes of the last frame, by node.
  mutable std::map<VxNode*, Box> boxes_;
};

// Whether a finding is allowed by one of `allowances`.
bool isAllowed(const Finding& finding, const std::vector<Allowance>& allowances);

}  // namespace vxlayout
