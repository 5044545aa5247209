#pragma once
// What a picture of a screen, kept for a person to look at, must not show:
// it is of a finished screen that a player meets. Not finished are a screen
// still showing a placeholder (Placeholders.h: a loader's ring, its
// downloading figure, a world figure's grey statue), a picture loader that
// shows nothing once nothing is under way (its icon missing: the test took
// the picture before the file came, or gave the screen none), and a screen
// showing a name or a description that is not the play world's (a row of the
// client's static store a test wrote of its own, WorldNames.h, or a label
// showing the rich text markup's separators, a test's string). The layout
// check judges its screens by the same readings ("placeholder", "missing
// icon", "name not of the world"); the tests that keep pictures expect
// their screens finished (`expectFinishedScreen`) before they write them.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/GameDB.h"
#include "engine/core/VxNode.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/support/VxArray.h"
#include "tests/support/Placeholders.h"
#include "tests/support/WorldNames.h"
#include "ui/BaseLoaderViewerContent.h"
#include "ui/StringSprite.h"

namespace vxtest {

// The picture loaders on `root`'s visible branches that show no picture of
// their own and wait for nothing: a player sees an empty frame there.
inline std::vector<gameui::BaseLoaderViewerContent*> loadersWithoutPicture(VxNode* root) {
  std::vector<gameui::BaseLoaderViewerContent*> out;
  for (gameui::BaseLoaderViewerContent* loader : nodesOf<gameui::BaseLoaderViewerContent>(root)) {
    if (!waitsForDownload(loader) && !showsPicture(loader)) out.push_back(loader);
  }
  return out;
}

inline std::string missingPictureLines(VxNode* root) {
  std::string lines;
  for (gameui::BaseLoaderViewerContent* loader : loadersWithoutPicture(root)) {
    lines += "\n  no picture in " + std::string(loader->className()) + " tag " + std::to_string(loader->tag());
  }
  return lines;
}

// The texts on `root`'s visible branches: each label's string and each rich
// text's markup, with the node showing it.
struct ShownText {
  VxNode* node;
  std::string text;
  bool label;
};
inline void collectShownTexts(VxNode* root, std::vector<ShownText>& out) {
  if (!root || !root->visible()) return;
  if (auto* label = dynamic_cast<VxLabelTTF*>(root)) out.push_back({root, label->string(), true});
  if (auto* rich = dynamic_cast<gameui::StringSprite*>(root); rich && rich->contentStr()) {
    out.push_back({root, *rich->contentStr(), false});
  }
  if (const VxArray* kids = root->children()) {
    for (std::uint32_t i = 0; i < kids->count(); ++i) collectShownTexts(dynamic_cast<VxNode*>(kids->objectAtIndex(i)), out);
  }
}

// The names and descriptions of the client's static store that the sample
// world does not give, over the records the world holds.
inline std::vector<ForeignText> storeTextsNotOfTheWorld() {
  std::vector<ForeignText> out;
  const Ref<GameDB> db = GameDB::shared();
  if (!db) return out;
  for (const std::string& record : sampleWorldRecords()) {
    if (const GameRecord rows = db->readDB(record)) {
      for (ForeignText& text : foreignTexts(record, *rows)) out.push_back(std::move(text));
    }
  }
  return out;
}

// Why a text shown is not the play world's: the store's text it shows, or
// the markup separators a label shows; empty when it is.
inline std::string whyNotOfTheWorld(const ShownText& shown, const std::vector<ForeignText>& foreign) {
  for (const ForeignText& text : foreign) {
    if (showsText(shown.text, text.text) || showsLineOf(shown.text, text)) return text.line();
  }
  if (shown.label && holdsMarkupSeparators(shown.text) && !isAllowedName(shown.text)) {
    return "the markup's separators, which no name of the world holds";
  }
  return {};
}

// One line for each text under `root` that is not the play world's.
inline std::string namesNotOfTheWorld(VxNode* root) {
  std::vector<ShownText> texts;
  collectShownTexts(root, texts);
  const std::vector<ForeignText> foreign = storeTextsNotOfTheWorld();
  std::string lines;
  for (const ShownText& shown : texts) {
    const std::string why = whyNotOfTheWorld(shown, foreign);
    if (!why.empty()) lines += "\n  \"" + shown.text + "\": " + why;
  }
  return lines;
}

// Everything that keeps the screen under `root` from being a finished one,
// a line each; empty when nothing does.
inline std::string unfinishedLines(VxNode* root) {
  return placeholderLines(root) + missingPictureLines(root) + namesNotOfTheWorld(root);
}

// Expects the screen under `shown` finished before its picture is kept (as
// `picture`, named in the failure): a test that keeps pictures calls it
// with the scene it draws, then writes the frame.
inline void expectFinishedScreen(VxNode* shown, const std::filesystem::path& picture) {
  EXPECT_EQ(unfinishedLines(shown), "")
      << picture.filename().string() << " is a picture of a screen not finished";
}

}  // namespace vxtest
