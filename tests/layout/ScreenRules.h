#pragma once
// The layout check's rules, one a function: each says at its declaration
// what it judges, reads what a `PanelLook` or a `ScreenLook` worked out once
// for the screen, and adds its findings to a `FindingList`. judgeScreen runs
// the screen rules in the order of `screenRules()`, judgePanels the panel
// rules in the order of `panelRules()` (one row of the screen rules runs
// them all). A new rule is a function in the file of its group and a row of
// its table; a test may run one rule alone on a screen it builds.
//
// The groups, each in a file of its own: texts (TextRules.cpp), reach
// (ReachRules.cpp), layers and the HUD (LayerRules.cpp), panels and views
// (PanelRules.cpp), content (ContentRules.cpp), and the floating texts that
// stand over every screen (FloatingTextRules.cpp).

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/core/VxNode.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/layout/ScreenJudge.h"

class VxTexture2D;

namespace vxlayout {

// The findings of one judgement, in the order the rules add them; of a kind
// and a node only the first is kept.
class FindingList {
 public:
  void add(Finding finding);
  const std::vector<Finding>& findings() const { return findings_; }
  std::vector<Finding> take() { return std::move(findings_); }

 private:
  std::vector<Finding> findings_;
  std::set<std::string> once_;
};

// What the panel rules read of a frame: the nodes drawn under the roots, in
// drawing order, and the texts the player does not see (left out).
struct PanelLook {
  PanelLook(const LayoutProbe& probe, std::vector<VxNode*> roots, const Box& screen,
            std::set<VxNode*> unseen = {}, ShowsThrough showsThrough = {});

  const LayoutProbe& probe;
  std::vector<VxNode*> roots;
  Box screen;
  std::vector<LayoutProbe::Drawn> drawn;
  std::set<VxNode*> unseen;
  // Whether the frame shows a node through what is drawn over it; none: a
  // box whose opacity is high hides what lies under it.
  ShowsThrough showsThrough;
  // The pictures our art generators wrote words into (isTextPicture).
  std::set<const VxTexture2D*> textPictures;
  // The modal dialogs' shades (LayoutProbe::Shade): the page under one is
  // not judged against the dialog drawn over it.
  std::vector<LayoutProbe::Shade> shades;

  // A node's name as findings give it, with its path from the roots.
  std::string name(VxNode* node) const { return probe.pathOf(node, roots); }
  // What of a drawn node the screen shows: its box inside its clip and the
  // screen.
  Box seen(const LayoutProbe::Drawn& d) const { return d.box.intersect(d.visible).intersect(screen); }
};

// A picture of the frame that may hide what was drawn before it: at least
// half opaque, not a label's letters (a rich text's sprite of its words is
// one, flagged: its letters hide little).
struct Cover {
  Box box;  // what of it the frame shows
  std::uint32_t order;
  VxNode* node;
  bool words;
};

// An enabled button the frame shows, reached and not scrolled wholly out of
// its clip: its box, its centre and its name; whether its centre lies off
// the screen.
struct ShownButton {
  Ref<VxNode> button;
  CGPoint centre;
  Box box;
  std::string name;
  bool centreOffScreen = false;
};

// What the screen rules read besides: the screen's input (its frames, the
// touch dispatch, the HUD), the pictures that may hide what was drawn
// before them, the texts the player does not see (worked out from the
// screen drawn again with them in other colours) and the buttons shown.
// The buttons are read before any rule touches the screen.
struct ScreenLook : PanelLook {
  explicit ScreenLook(const ScreenInput& in);
  // It keeps the input: one that outlives it.
  explicit ScreenLook(ScreenInput&&) = delete;

  const ScreenInput& in;
  std::vector<Cover> covers;
  // The texts of the page under a modal dialog's shade, dimmed by it on
  // purpose: not judged for contrast.
  std::set<VxNode*> shaded;
  std::vector<ShownButton> buttons;

  // The frame as shown and the roots alone over the backdrop, when their
  // size is the screen's.
  bool hasShownFrame() const;
  bool hasAloneFrame() const;
  // Whether the node is one of the toasts (a rich text of the scene at the
  // toasts' depth) or lies in one.
  bool inToast(VxNode* node) const;
};

// The screen's pixels: a box in points as pixel columns and rows (rows top
// first), clamped to the screen.
struct PixelArea {
  int x0, y0, x1, y1;  // half open
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  long count() const { return empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
};
PixelArea pixelsOf(const Box& box, const ScreenInput& in);
// Whether a frame holds the screen's pixels.
bool framesFit(const std::vector<std::uint8_t>* frame, const ScreenInput& in);

// Helpers the rules share.
std::vector<VxNode*> nodeKids(VxNode* node);
bool under(VxNode* node, VxNode* ancestor);
bool underAny(VxNode* node, const std::vector<VxNode*>& roots);
// Visible with every ancestor.
bool shownWithAncestors(VxNode* node);
// A label, a rich text or the sprite a rich text drew its words into.
bool isTextNode(VxNode* node);
// The rich text a sprite of words belongs to, or the node itself.
VxNode* textOwner(VxNode* node);
// The node's class as findings name it (its name up to a tag or a text).
std::string classOf(VxNode* node);
// The scene's child holding the node.
VxNode* sceneChildOf(VxNode* node, VxNode* scene);
// The code points of a UTF-8 text.
std::u32string decodeText(const std::string& text);
// Whether `inner` lies inside `outer`.
bool inside(const Box& inner, const Box& outer);
// The smallest box holding both.
Box united(const Box& a, const Box& b);
// The share of `box` under the covers drawn after `order` (those of words
// too when `words`), measured on a grid of points; the cover hiding the most
// of it in `most`.
float shareHidden(const Box& box, std::uint32_t order, const std::vector<Cover>& covers, bool words,
                  const Cover** most = nullptr);

// ---- Texts (TextRules.cpp).
// "words overlap": words written, outlined, into a texture of their own
// (the loading screen's tip, message and download percentage) whose
// letters run into other words the player sees. Labels over labels are the
// probe's "labels overlap"; a picture over most of a label its "covers
// label", which a short line over part of a long title escapes.
void judgeWordsOverWords(const ScreenLook& look, FindingList& out);
// "mirrored text": a label drawn with a negative scale or flipped.
void judgeMirroredTexts(const ScreenLook& look, FindingList& out);
// "text past box": a label's text past the picture or colour box it stands
// on (its parent draws one larger than the text).
void judgeTextsPastBoxes(const ScreenLook& look, FindingList& out);
// "small text" and "low contrast" (LayoutProbe::judgeReadable): the strokes
// as drawn against the scene drawn again without the texts, when it can be.
void judgeReadability(const ScreenLook& look, FindingList& out);
// "text cut": a rich text whose first rows a clip inside the screen cuts
// away, leaving a message's tail at the top of its view.
void judgeCutRichTexts(const ScreenLook& look, FindingList& out);
// "broken word": a rich text's line break between two characters the rich
// text's own line-break rule keeps together (gameui::keepsTogether: a
// number, a Latin word, a count, a phrase and its closing mark), or a link
// that fits a line laid over two.
void judgeBrokenWords(const ScreenLook& look, FindingList& out);
// "impossible count" (an "a/b" with b = 0) and "count over cap" (a > b) in
// the labels and rich texts the player sees.
void judgeCounts(const ScreenLook& look, FindingList& out);
// "see-through text": what lies behind the screen shows between a label's
// letters (the roots drawn alone over the backdrop against the frame as
// shown).
void judgeSeeThroughTexts(const ScreenLook& look, FindingList& out);

// ---- Reach (ReachRules.cpp).
// "button straddles frame": an enabled button partly over the frame of its
// window, alert or quest box, not across one of its corners.
void judgeButtonsOnWindowFrames(const ScreenLook& look, FindingList& out);
// "unreachable button": an enabled button whose centre is off the screen.
void judgeButtonsOffScreen(const ScreenLook& look, FindingList& out);
// "world button cut": an enabled button the map holds (over a figure of
// the world), shown in part, that reaches past the screen's edge or lies
// partly under a control of the HUD (a button or a menu item it shows),
// wherever the camera stands.
void judgeWorldButtons(const ScreenLook& look, FindingList& out);
// "unreachable button": an opaque node of another layer drawn over a
// button's centre (the HUD, a panel), which hides it though it may take no
// touches itself; toasts and effects excepted.
// "bubble over control" (BubbleRule.h): the tutorial's bubble over a control
// of the screen other than its step's target.
void judgeTutorialBubbleOver(const ScreenLook& look, FindingList& out);
void judgeCoveredButtons(const ScreenLook& look, FindingList& out);
// "unreachable button": the touch dispatch hands a touch at a button's
// centre to someone else, unless a modal layer takes every touch, or the
// button is a backdrop whose owner laid a small control over its centre and
// touches around that control reach it. Touches the screen: the last rule.
void judgeButtonTouches(const ScreenLook& look, FindingList& out);

// ---- Layers (LayerRules.cpp).
// "over full screen" / "around full screen": the HUD, the chat strip or the
// map drawn over a screen that covers the view, or beside one as wide or as
// high as the view.
void judgeFullScreenLayers(const ScreenLook& look, FindingList& out);
// "no background": a scene as wide or as high as the view that leaves a
// tenth of it undrawn.
void judgeUndrawnScene(const ScreenLook& look, FindingList& out);
// "cuts HUD text" / "cuts HUD button": the screen's pictures hiding part of
// a HUD text or of a HUD button's picture (a tenth to kWhollyHidden).
void judgeHudCuts(const ScreenLook& look, FindingList& out);
// "under HUD": the HUD's opaque pictures drawn over part of a panel or a
// text of a screen that stands under the HUD beside the map (the seated
// hero's panel on the world layer).
void judgeUnderHud(const ScreenLook& look, FindingList& out);

// ---- Content (ContentRules.cpp).
// "placeholder": a picture's downloading spinner or figure, or a world
// figure still standing as its grey statue.
void judgePlaceholders(const ScreenLook& look, FindingList& out);
// "missing icon": a picture loader the frame reached that shows no picture
// of its own: its file never came, or the screen was judged before it did.
void judgeMissingPictures(const ScreenLook& look, FindingList& out);
// "name not of the world": a text the player sees that shows a name or a
// description of the client's static store that the sample world's tables
// do not give (a row a test wrote of its own), or a label showing the rich
// text markup's separators (a test's string; no name of the world holds
// them). tests/support/FinishedPicture.h reads the same for the picture
// tests.
void judgeWorldNames(const ScreenLook& look, FindingList& out);
// "window holds little": a window whose content (what it draws on its
// frame, less the frame, caption, close and rule buttons) covers less than
// kLeastWindowContent of the frame, gathered in less than half of it: a
// dialog or a card alone in an empty window. A scene drawn into the frame,
// its parts scattered over it, is not judged.
void judgeWindowFill(const ScreenLook& look, FindingList& out);
// "empty list": a list with no rows and no text saying so.
void judgeEmptyLists(const ScreenLook& look, FindingList& out);
// "window without text": a window with no label, rich text or picture with
// words written into it.
void judgeWindowsWithoutText(const ScreenLook& look, FindingList& out);
// "no window": a window screen that shows nothing of its own.
void judgeWindowShown(const ScreenLook& look, FindingList& out);
// "wrong state": the screen's own expectation.
void judgeExpectedState(const ScreenLook& look, FindingList& out);

// ---- Floating texts (FloatingTextRules.cpp): what stands over every screen.
// "toasts overlap": floating texts over each other, or over the screen's
// words the player sees (its labels, rich texts, pictures with words).
void judgeToastsOverlap(const ScreenLook& look, FindingList& out);
// "toast over window control": a floating text's band over the caption of
// a window of the screen (its plaque with the title) or over one of the
// screen's enabled buttons or menu items, which it hides from the player.
void judgeToastsOverWindows(const ScreenLook& look, FindingList& out);
// "toast text at band end": a toast's letters closer than
// kToastMarginPoints to an end of its band.
void judgeToastMargins(const ScreenLook& look, FindingList& out);

// ---- Panels and views (PanelRules.cpp), from the frame's nodes alone.
// "picture past panel": a strip standing mostly on a panel drawn under it
// reaching past that panel's sides or bottom.
void judgePicturesOnPanels(const PanelLook& look, FindingList& out);
// "value off caption": a short text with a number, placed at the point of
// a sibling picture, drawn mostly beside it.
void judgeValuesOnCaptions(const PanelLook& look, FindingList& out);
// "see-through back": a colour panel holding a label, not opaque, drawn
// over other texts.
void judgeSeeThroughBacks(const PanelLook& look, FindingList& out);
// "shown outside its view": a node a list or clip view holds shown past the
// view, past the panel under it, or partly under a bar drawn across it.
void judgeViewContents(const PanelLook& look, FindingList& out);
// "shown outside its view": a clip view's row showing only a sliver at the
// view's edge.
void judgeRowsAtRest(const PanelLook& look, FindingList& out);
// "button straddles frame": a dialog's button partly inside and partly
// outside a frame of its own dialog.
void judgeButtonsOnFrames(const PanelLook& look, FindingList& out);
// "text on frame rim": a dialog's text on the rim of a frame of its own.
void judgeTextsOnFrameRims(const PanelLook& look, FindingList& out);
// "box over picture" / "box over text": an opaque box drawn over part of a
// smaller picture or a text of its own screen part.
void judgeBoxesOver(const PanelLook& look, FindingList& out);
// "content off centre": what a window draws on its frame off the frame's
// middle across.
void judgeWindowCentres(const PanelLook& look, FindingList& out);
// "scene short of screen": a window's sky or floor ending short of the edge
// its frame reaches.
void judgeSceneEdges(const PanelLook& look, FindingList& out);

// The rules in the order they run.
struct PanelRule {
  const char* name;
  void (*judge)(const PanelLook&, FindingList&);
};
const std::vector<PanelRule>& panelRules();
struct ScreenRule {
  const char* name;
  void (*judge)(const ScreenLook&, FindingList&);
};
const std::vector<ScreenRule>& screenRules();

}  // namespace vxlayout
