// The merge rules apart from the window: the keeper of each pair, the
// preview's numbers and markup (an overflow of 15 for 90 + 25 of 100, a sum
// equal to the maximum being no overflow), names escaped, "rid" only with a
// worn fate, the merged card's quality, the one merged record of a reply,
// and merge all's overflow check.

#include "heroes/fateMerge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/cardDictionary.h"
#include "ui/RichTextLayout.h"
#include "ui/itemColors.h"
#include "ui/localizedFormat.h"

namespace {

using platform::Dict;
using platform::List;
using platform::Value;

// Sets just the four fields the keeper rule is tested with. The id and level keep their defaults,
// so a test that depends on either has to assign it after the call.
fates::MergeSide mergeSideOf(std::int32_t quality, bool used = false, bool isExp = false,
                             std::int64_t exp = 0) {
  fates::MergeSide side;
  side.quality = quality;
  side.used = used;
  side.isExp = isExp;
  side.exp = exp;
  return side;
}

TEST(FateMergeTest, TheKeeperOfEachPair) {
  using fates::MergeKeeper;
  // The rows are filled by position and end in three adjacent bools, so two of them swapped would
  // still compile: same card, same kind, then whether the hero wears the dragged fate's kind.
  struct KeeperCase {
    const char* name;
    fates::MergeSide dragged, target;
    bool sameCard, sameKind, heroWearsDraggedKind;
    MergeKeeper expected;
  };
  // The experience rows show that the flag outranks quality: an experience fate of 5 still loses
  // to an ordinary fate of 0, from either side. The kBodyUse row needs four things at once:
  // dragged unworn, target worn, different kinds, and the dragged kind already worn by the hero.
  // Each of the four rows after it changes one of these and falls back to plain quality, where 4
  // beats 2 and the dragged fate stays.
  const KeeperCase cases[] = {
      {"the same card", mergeSideOf(2), mergeSideOf(2), true, true, false, MergeKeeper::kSameCard},
      {"two experience fates", mergeSideOf(0, false, true), mergeSideOf(0, false, true), false, true, false,
       MergeKeeper::kBothExperience},
      {"quality 2 onto 3: the target", mergeSideOf(2), mergeSideOf(3), false, false, false,
       MergeKeeper::kTarget},
      {"quality 3 onto 2: the dragged", mergeSideOf(3), mergeSideOf(2), false, false, false,
       MergeKeeper::kDragged},
      {"equal quality: the target", mergeSideOf(3), mergeSideOf(3), false, false, false,
       MergeKeeper::kTarget},
      {"experience onto quality 0: the target", mergeSideOf(5, false, true), mergeSideOf(0), false, false,
       false, MergeKeeper::kTarget},
      {"quality 5 onto experience: the dragged", mergeSideOf(0), mergeSideOf(5, false, true), false, false,
       false, MergeKeeper::kDragged},
      {"unworn 4 of another kind onto worn 2, kind worn", mergeSideOf(4), mergeSideOf(2, true), false, false,
       true, MergeKeeper::kBodyUse},
      {"the same, but of one kind", mergeSideOf(4), mergeSideOf(2, true), false, true, true,
       MergeKeeper::kDragged},
      {"the same, kind not worn", mergeSideOf(4), mergeSideOf(2, true), false, false, false,
       MergeKeeper::kDragged},
      {"the same, the dragged one worn", mergeSideOf(4, true), mergeSideOf(2, true), false, false, true,
       MergeKeeper::kDragged},
      {"the same, the target unworn", mergeSideOf(4), mergeSideOf(2), false, false, true,
       MergeKeeper::kDragged},
  };
  for (const KeeperCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fates::chooseMergeKeeper(c.dragged, c.target, c.sameCard, c.sameKind, c.heroWearsDraggedKind),
              c.expected);
  }
}

TEST(FateMergeTest, ThePreviewCountsTheOverflowAndTheLevelReached) {
  // Levels: 20 exp for level 2, 60 for 3, 100 for 4.
  const auto levelFor = [](std::int64_t exp) { return exp >= 100 ? 4 : exp >= 60 ? 3 : exp >= 20 ? 2 : 1; };
  // The level before the merge is keeperLevel, while level is the one expected after it. Rows of
  // kind kOver and kFull put 0 there as a filler that is not compared.
  struct PreviewCase {
    const char* name;
    std::int64_t keeperExp;
    std::int32_t keeperLevel;
    std::int64_t consumedExp, maxExp;
    fates::MergePreviewKind kind;
    std::int64_t overflow;
    std::int32_t level;
  };
  // Worked through: 90 + 25 = 115, which is 15 past 100. 90 + 10 = 100 just fits and reaches level
  // 4. 50 + 10 = 60 lifts a level 2 keeper to 3, so it is kUpLevel, while 60 + 10 = 70 is still
  // level 3 and so kPlain. A keeper already at the maximum is kFull with overflow 0, not kOver by
  // 10, and a maximum of 0 counts as reached even at 0 exp.
  const PreviewCase cases[] = {
      {"90 + 25 of 100", 90, 3, 25, 100, fates::MergePreviewKind::kOver, 15, 0},
      {"90 + 10 of 100: no overflow, level 4", 90, 3, 10, 100, fates::MergePreviewKind::kUpLevel, 0, 4},
      {"50 + 10 of 100: level 3 stays", 50, 2, 10, 100, fates::MergePreviewKind::kUpLevel, 0, 3},
      {"60 + 10 of 100: level 3 stays", 60, 3, 10, 100, fates::MergePreviewKind::kPlain, 0, 3},
      {"full already", 100, 4, 10, 100, fates::MergePreviewKind::kFull, 0, 0},
      {"no level table: full", 0, 1, 10, 0, fates::MergePreviewKind::kFull, 0, 0},
  };
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(c.name);
    fates::MergeSide keeper = mergeSideOf(3, false, false, c.keeperExp);
    // The level must be set by hand: the preview tells kUpLevel from kPlain by how the level for
    // the summed experience compares with it.
    keeper.level = c.keeperLevel;
    const fates::MergePreview preview =
        fates::previewMerge(keeper, mergeSideOf(1, false, false, c.consumedExp), c.maxExp, levelFor);
    EXPECT_EQ(preview.kind, c.kind);
    EXPECT_EQ(preview.overflow, c.overflow);
    if (c.kind == fates::MergePreviewKind::kUpLevel || c.kind == fates::MergePreviewKind::kPlain) {
      EXPECT_EQ(preview.level, c.level);
    }
  }
}

TEST(FateMergeTest, ThePreviewMarkupNamesBothFatesInTheirColoursAndEscapesTheirNames) {
  const Value keeperRow = Dict{{"name", "天|煞#星"}, {"quality", 4}};
  const Value consumedRow = Dict{{"name", "文曲"}, {"quality", 1}};
  // The expected name goes through markupEscape because it holds both "|" and "#", which the
  // markup itself uses. The colour follows the row's quality, 4 here and 1 for the consumed fate,
  // whose piece also starts with a space.
  const std::string keeper = gameui::markupEscape("天|煞#星") + " #F74900#20#0";
  const std::string consumed = " 文曲 #31B652#20#0";
  fates::MergePreview over;
  over.kind = fates::MergePreviewKind::kOver;
  over.overflow = 15;
  // The expected text is formatted from the same key, so a reworded translation does not break the
  // test. What is pinned is the key and the arguments: the overflow goes in as a bare number, the
  // gained experience as coloured markup.
  EXPECT_EQ(fates::mergePreviewText(over, keeperRow, consumedRow, 25),
            gameui::localizedFormat("guanxing_synthesize_over",
                                    {keeper, consumed, std::string("25#00FF00#20#0"), 15LL}));
  fates::MergePreview up;
  up.kind = fates::MergePreviewKind::kUpLevel;
  up.level = 4;
  EXPECT_EQ(
      fates::mergePreviewText(up, keeperRow, consumedRow, 10),
      gameui::localizedFormat("guanxing_synthesize_uplevel", {keeper, consumed, std::string("10#00FF00#20#0"),
                                                              std::string("4#00FF00#20#0")}));
  // The kind is left unset on purpose: a default preview has to give the plain text, which has no
  // level or overflow argument.
  fates::MergePreview plain;
  EXPECT_EQ(
      fates::mergePreviewText(plain, keeperRow, consumedRow, 10),
      gameui::localizedFormat("guanxing_synthesize", {keeper, consumed, std::string("10#00FF00#20#0")}));
  // A full keeper yields no text at all, so a caller has to test the result before dereferencing
  // it.
  fates::MergePreview full;
  full.kind = fates::MergePreviewKind::kFull;
  EXPECT_FALSE(fates::mergePreviewText(full, keeperRow, consumedRow, 10));
  // The name is one text in the markup: it starts no segment or field.
  const std::string text = *fates::mergePreviewText(plain, keeperRow, consumedRow, 10);
  // The comparisons above run markupEscape on the expected side too and would pass even if it
  // changed nothing. This one fails if the raw "|" gets through.
  EXPECT_EQ(text.find("天|煞"), std::string::npos);
}

TEST(FateMergeTest, TheRequestNamesTheDraggedFateFirstAndTheHeroOnlyWithAWornFate) {
  fates::MergeSide dragged = mergeSideOf(3), target = mergeSideOf(2);
  dragged.id = 11;
  target.id = 12;
  // The inner parentheses keep the macro from splitting the braced list at its commas. The hero id
  // 5 is passed in all three calls, yet with both fates unworn it must not appear as "rid".
  EXPECT_EQ(fates::mergeRequestData(dragged, target, 5), (Dict{{"id1", 11}, {"id2", 12}}));
  target.used = true;
  EXPECT_EQ(fates::mergeRequestData(dragged, target, 5), (Dict{{"id1", 11}, {"id2", 12}, {"rid", 5}}));
  // The target is set back to unworn so that the last call shows the dragged fate's flag is enough
  // by itself.
  target.used = false;
  dragged.used = true;
  EXPECT_EQ(fates::mergeRequestData(dragged, target, 5), (Dict{{"id1", 11}, {"id2", 12}, {"rid", 5}}));
}

TEST(FateMergeTest, TheMergedCardTakesTheRecordAndTheKeepersQuality) {
  const auto card = [](std::int32_t id, std::int32_t quality) {
    return Value(Dict{{carddict::kItemSystemType, 90},
                      {carddict::kId, id},
                      {carddict::kQuality, quality},
                      {carddict::kCount, 1},
                      {carddict::kUsed, 1}});
  };
  // The record's id 30 differs from both cards' ids, 11 and 12, so the merged card can only have
  // taken it from here. Its "fid" ends up under kBaseId.
  const Value record = Dict{{"id", 30}, {"fid", 21}, {"level", 3}, {"exp", 70}, {"isTrade", 0}, {"used", 1}};
  struct QualityCase {
    const char* name;
    std::int32_t dragged, target;
    bool draggedIsExp, targetIsExp;
    std::int32_t expected;
  };
  // The higher quality wins unless one side is an experience fate, whose quality is ignored: 1
  // with an experience 5 gives 1, and 5 as experience with 2 gives 2.
  const QualityCase cases[] = {{"higher dragged", 4, 2, false, false, 4},
                               {"higher target", 1, 3, false, false, 3},
                               {"tie", 2, 2, false, false, 2},
                               {"target experience", 1, 5, false, true, 1},
                               {"dragged experience", 5, 2, true, false, 2}};
  for (const QualityCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Dict merged =
        fates::mergedCardDict(card(11, c.dragged), card(12, c.target), record, c.draggedIsExp, c.targetIsExp);
    // The whole dictionary is compared, so a missing key or a stray extra one fails as well as a
    // wrong value.
    EXPECT_EQ(merged, (Dict{{carddict::kItemSystemType, 90},
                            {carddict::kCount, 1},
                            {carddict::kId, 30},
                            {carddict::kLevel, 3},
                            {carddict::kExp, 70},
                            {carddict::kIsTrade, 0},
                            {carddict::kUsed, 1},
                            {carddict::kBaseId, 21},
                            {carddict::kQuality, c.expected}}));
  }
}

TEST(FateMergeTest, OnlyAReplyOfExactlyOneFateNamesTheMergedRecord) {
  const Value one = Dict{{"id", 30}};
  EXPECT_EQ(fates::singleMergedFate(Dict{{"fate", List{one}}}), std::optional<Value>(one));
  // The refused replies in turn: no "fate" key, an empty list, two fates, a fate not wrapped in a
  // list, a list entry that is no dictionary, and data that is itself a list.
  for (const Value& data :
       {Value(Dict{}), Value(Dict{{"fate", List{}}}), Value(Dict{{"fate", List{one, one}}}),
        Value(Dict{{"fate", one}}), Value(Dict{{"fate", List{Value(3)}}}), Value(List{})}) {
    EXPECT_FALSE(fates::singleMergedFate(data)) << platform::toJson(data);
  }
}

TEST(FateMergeTest, MergeAllOverflowsOnlyWhenFatesOfOneQualityAndKindExceedTheMaximum) {
  // Fate 21 and 22 are of one kind (kind A), 23 of another; 37 is the
  // experience fate. Every maximum is 120 but fate 24's (no table: 0).
  const fates::FateKindMask kindA{0b01, 0b10};
  // The same bits as kind A with the two masks swapped, which makes the two kinds differ.
  const fates::FateKindMask kindB{0b10, 0b01};
  // Every fid but 23 gets kind A, including 24 and the experience fate 37, so the rows with those
  // two cannot pass merely because the kinds differ.
  const auto cell = [&](std::int32_t fid, std::int64_t exp, std::int32_t quality = 2) {
    fates::MergeAllCell c;
    c.holdsFate = true;
    c.fid = fid;
    c.exp = exp;
    c.quality = quality;
    c.kind = fid == 23 ? kindB : kindA;
    return c;
  };
  const fates::MergeAllCell empty;
  const auto maxExp = [](std::int32_t fid) -> std::int64_t { return fid == 24 ? 0 : 120; };
  struct OverflowCase {
    const char* name;
    std::vector<fates::MergeAllCell> cells;
    bool expected;
  };
  // Against the maximum of 120, three fates at 50 make 150 and overflow, two make 100 and do not.
  // In the rows with another kind, another quality or a full fate, the middle cell drops out and
  // leaves 100. The experience row would reach 150 if fate 37 could open a sum, and fate 24's
  // cells total 100 over a maximum of 0, which still counts as no overflow.
  const OverflowCase cases[] = {
      {"three of one kind at 50", {cell(21, 50), cell(21, 50), cell(21, 50)}, true},
      {"two of one kind at 50", {cell(21, 50), cell(21, 50)}, false},
      {"of one kind by attributes, empty cells between",
       {cell(21, 50), empty, cell(22, 50), empty, cell(22, 50)},
       true},
      {"another kind does not add", {cell(21, 50), cell(23, 50), cell(21, 50)}, false},
      {"another quality does not add", {cell(21, 50), cell(21, 50, 3), cell(21, 50)}, false},
      {"a full fate does not add", {cell(21, 50), cell(21, 120), cell(21, 50)}, false},
      {"the experience fate starts no sum", {cell(37, 100), cell(21, 50)}, false},
      {"no maximum, no overflow", {cell(24, 0), cell(24, 50), cell(24, 50)}, false},
      {"an empty grid", {}, false},
  };
  for (const OverflowCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fates::mergeAllOverflows(c.cells, maxExp), c.expected);
  }
}

}  // namespace
