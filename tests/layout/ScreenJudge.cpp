// The layout check's judgements: the tables of its rules (ScreenRules.h),
// and the readings of texts and pictures they share.

#include "tests/layout/ScreenJudge.h"

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "app/GameLoading.h"
#include "engine/nodes/VxLabelProtocol.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "tests/layout/ScreenRules.h"
#include "ui/StringSprite.h"

namespace vxlayout {

namespace {

// The panel rules as one row of the screen rules, where judgeScreen ran
// judgePanels.
void judgePanelsOf(const ScreenLook& look, FindingList& out) {
  // ScreenLook builds on PanelLook, so the panel rules take the same look and the same list of
  // findings. A button already reported as "button straddles frame" by the window frames rule,
  // which runs earlier, keeps that first finding.
  for (const PanelRule& rule : panelRules()) rule.judge(look, out);
}

}  // namespace

// Built on the first call and shared by judgeScreen and judgePanels. The order of the rows is the
// order of the findings, and where two rules report the same kind for the same node name, the
// earlier row's detail is the one kept.
const std::vector<PanelRule>& panelRules() {
  static const std::vector<PanelRule> rules{
      {"pictures on panels", judgePicturesOnPanels},
      {"values on captions", judgeValuesOnCaptions},
      {"see-through backs", judgeSeeThroughBacks},
      {"view contents", judgeViewContents},
      {"rows at rest", judgeRowsAtRest},
      {"buttons on frames", judgeButtonsOnFrames},
      {"texts on frame rims", judgeTextsOnFrameRims},
      {"boxes over", judgeBoxesOver},
      {"window centres", judgeWindowCentres},
      {"scene edges", judgeSceneEdges},
  };
  return rules;
}

// Order matters beyond the touches. Three rules report "unreachable button", and the list keeps
// one finding for each kind and node name: a button under a panel is reported with the path of
// what covers it, not with the node that took its touch.
const std::vector<ScreenRule>& screenRules() {
  static const std::vector<ScreenRule> rules{
      // Texts.
      {"mirrored texts", judgeMirroredTexts},
      {"texts past boxes", judgeTextsPastBoxes},
      {"readability", judgeReadability},
      {"cut rich texts", judgeCutRichTexts},
      {"broken words", judgeBrokenWords},
      {"counts", judgeCounts},
      {"words over words", judgeWordsOverWords},
      // Reach, without touching.
      {"buttons off screen", judgeButtonsOffScreen},
      {"buttons on window frames", judgeButtonsOnWindowFrames},
      {"tutorial bubble", judgeTutorialBubbleOver},
      {"world buttons", judgeWorldButtons},
      // Layers.
      {"see-through texts", judgeSeeThroughTexts},
      {"full-screen layers", judgeFullScreenLayers},
      {"undrawn scene", judgeUndrawnScene},
      // Panels and views.
      {"panels", judgePanelsOf},
      // Content.
      {"placeholders", judgePlaceholders},
      {"missing pictures", judgeMissingPictures},
      {"world names", judgeWorldNames},
      {"empty lists", judgeEmptyLists},
      {"windows without text", judgeWindowsWithoutText},
      {"window fill", judgeWindowFill},
      {"window shown", judgeWindowShown},
      {"expected state", judgeExpectedState},
      // Floating texts.
      {"toasts overlap", judgeToastsOverlap},
      {"toasts over windows", judgeToastsOverWindows},
      {"toast margins", judgeToastMargins},
      // The HUD under the screen.
      {"HUD cuts", judgeHudCuts},
      {"under HUD", judgeUnderHud},
      // Reach: what covers a button, then a touch at each (the touches may
      // change the screen: last).
      {"covered buttons", judgeCoveredButtons},
      {"button touches", judgeButtonTouches},
  };
  return rules;
}

// in.probe must be set, since the look dereferences it. The look does its reading, and its
// redrawing of hidden texts, once in its constructor, before a rule runs.
std::vector<Finding> judgeScreen(const ScreenInput& in) {
  const ScreenLook look(in);
  FindingList out;
  for (const ScreenRule& rule : screenRules()) rule.judge(look, out);
  return out.take();
}

// Runs the panel rules without a ScreenInput: nothing is drawn again here, so the unseen texts and
// the test for showing through come from the caller.
std::vector<Finding> judgePanels(const LayoutProbe& probe, const std::vector<VxNode*>& roots,
                                 const Box& screen, const std::set<VxNode*>& unseen,
                                 const ShowsThrough& showsThrough) {
  const PanelLook look(probe, roots, screen, unseen, showsThrough);
  FindingList out;
  for (const PanelRule& rule : panelRules()) rule.judge(look, out);
  return out.take();
}

std::vector<std::pair<long, long>> slashCounts(const std::string& text) {
  std::vector<std::pair<long, long>> out;
  // At most nine digits a side, so std::stol cannot overflow even a 32-bit long (999999999 is
  // below 2147483647).
  static const std::regex pair(R"((\d{1,9})\s*/\s*(\d{1,9}))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pair); it != std::sregex_iterator(); ++it) {
    const auto& m = *it;
    const std::size_t begin = static_cast<std::size_t>(m.position(0));
    const std::size_t end = begin + static_cast<std::size_t>(m.length(0));
    // Part of a date or a longer chain ("2026/12/16", "1/2/3").
    const bool chained = (begin > 0 && (text[begin - 1] == '/' || text[begin - 1] == '.')) ||
                         (end < text.size() && (text[end] == '/' || text[end] == '.'));
    // In "2026/12/16" the match "2026/12" is dropped for the slash after it, and the search goes
    // on from "/16", which holds no pair. In "2.5/3" the match is "5/3", dropped for the point
    // before it.
    if (chained) continue;
    out.emplace_back(std::stol(m[1].str()), std::stol(m[2].str()));
  }
  return out;
}

// The set both sorts the lines and merges equal ones, so two labels with the same text give one
// line, and the order of drawing does not matter.
std::vector<std::string> screenSignature(const LayoutProbe& probe, const std::vector<VxNode*>& roots) {
  std::set<std::string> lines;
  for (const auto& d : probe.drawnUnder(roots)) {
    if (auto* label = dynamic_cast<VxLabelTTF*>(d.node)) {
      // Where a device breaks a text's lines is its layout, not its text.
      std::string text = label->string();
      std::erase(text, '\n');
      lines.insert("label " + text);
    } else if (auto* rich = dynamic_cast<gameui::StringSprite*>(d.node)) {
      // Only a label loses its line breaks; a rich text's string goes in as it stands, and a null
      // one gives no line.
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
    // Every part of the path is looked at: "data/activity/a.png" counts as a banner,
    // "images/activity/a.png" does not.
    return std::none_of(path.begin(), path.end(),
                        [](const std::filesystem::path& part) { return part == "images"; });
  }
  constexpr std::string_view kOfferBackground = "images/ui/panel/activity-bg.png";
  // Compares the end of the key, so any folder may stand before "images/". The size is tested
  // first because the unsigned subtraction would wrap for a shorter key.
  return key.size() >= kOfferBackground.size() &&
         key.compare(key.size() - kOfferBackground.size(), kOfferBackground.size(), kOfferBackground) == 0;
}

std::set<const VxTexture2D*> cachedTextPictures() {
  std::set<const VxTexture2D*> out;
  VxTextureCache* cache = VxTextureCache::sharedTextureCache();
  if (!cache) return out;
  for (const std::string& key : cache->keys()) {
    if (!isTextPicture(key)) continue;
    // The Ref lasts for this step only. The set holds bare pointers that keep no texture alive,
    // meant for comparing addresses.
    if (Ref<VxTexture2D> texture = cache->textureForKey(key)) out.insert(texture.get());
  }
  return out;
}

// Climbs to the child standing directly under the nearest GameLoading and decides by that child's
// tag. The tagged child itself does not count, only a node somewhere below it.
bool loadingScreenWords(VxNode* node) {
  for (VxNode* n = node; n && n->parent(); n = n->parent()) {
    if (!dynamic_cast<GameLoading*>(n->parent())) continue;
    const std::int32_t tag = n->tag();
    return n != node &&
           (tag == GameLoading::kTagTip || tag == GameLoading::kTagMessage || tag == GameLoading::kTagDownload);
  }
  return false;
}

bool drawsText(VxNode* node, const std::set<const VxTexture2D*>& textPictures) {
  if (!node) return false;
  if (loadingScreenWords(node)) return true;
  if (dynamic_cast<VxLabelProtocol*>(node) || dynamic_cast<gameui::StringSprite*>(node)) return true;
  // A rich text shows its words through the one sprite it rendered them to.
  auto* rich = dynamic_cast<gameui::StringSprite*>(node->parent());
  // Other children of a rich text, such as pictures set among its words, do not count through this
  // test.
  if (rich && rich->textSprite() == node) return true;
  auto* sprite = dynamic_cast<VxSprite*>(node);
  return sprite && sprite->texture() && textPictures.count(sprite->texture());
}

}  // namespace vxlayout
