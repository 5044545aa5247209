/*
 * Decides and describes the merge of two fates without holding any state of its own. The first
 * steps work on MergeSide values: chooseMergeKeeper settles which side survives, previewMerge
 * takes the sides already ordered as keeper and consumed, and mergePreviewText turns its result
 * into markup. The request is built from the dragged and target sides instead, whichever one
 * keeps. From the reply, singleMergedFate extracts the record that mergedCardDict combines with
 * the two old cards. mergeAllOverflows stands apart and scans a whole grid for a sum that passes a
 * maximum.
 */
#include "heroes/fateMerge.h"

#include <fmt/format.h>

#include "items/cardDictionary.h"
#include "ui/RichTextLayout.h"
#include "ui/itemColors.h"
#include "ui/localizedFormat.h"

namespace fates {

namespace {

using platform::Dict;
using platform::Value;

// A fate's name in its quality colour, as a segment of the preview.
std::string fateMergeSegment(const char* format, const Value& row) {
  // The format must take the name first and the colour second. It arrives as a parameter, so
  // fmt::runtime is needed to skip the compile-time check.
  return fmt::format(fmt::runtime(format),
                     gameui::markupEscape(platform::stringValue(platform::get(row, "name"))),
                     itemQualityHexString(platform::intValue(platform::get(row, "quality"))));
}

}  // namespace

// The tests run from special to general, and each relies on the earlier ones having failed. The
// pair of experience fates must be caught before the two single tests, or the target test would
// answer kDragged for it.
MergeKeeper chooseMergeKeeper(const MergeSide& dragged, const MergeSide& target, bool sameCard, bool sameKind,
                              bool heroWearsDraggedKind) {
  if (sameCard) return MergeKeeper::kSameCard;
  if (dragged.isExp && target.isExp) return MergeKeeper::kBothExperience;
  if (target.isExp) return MergeKeeper::kDragged;
  if (dragged.isExp) return MergeKeeper::kTarget;
  if (target.quality >= dragged.quality) return MergeKeeper::kTarget;
  // Only a dragged fate of strictly higher quality gets this far. For example, an unworn quality 4
  // dragged onto a worn quality 3 of another kind gives kBodyUse if the hero wears the dragged
  // kind, else kDragged.
  if (!sameKind && heroWearsDraggedKind && !dragged.used && target.used) return MergeKeeper::kBodyUse;
  return MergeKeeper::kDragged;
}

MergePreview previewMerge(const MergeSide& keeper, const MergeSide& consumed, std::int64_t maxExp,
                          const std::function<std::int32_t(std::int64_t)>& levelFor) {
  MergePreview preview;
  // A full keeper is reported before anything is added, so sum stays at its own experience and
  // level stays 0.
  if (keeper.exp >= maxExp) {
    preview.kind = MergePreviewKind::kFull;
    preview.sum = keeper.exp;
    return preview;
  }
  preview.sum = keeper.exp + consumed.exp;
  // With a maximum of 1000, a keeper at 900 and 150 consumed, sum is 1050 and overflow 50. With
  // 100 consumed the sum is exactly 1000 and goes on to the level check.
  if (preview.sum > maxExp) {
    preview.kind = MergePreviewKind::kOver;
    preview.overflow = preview.sum - maxExp;
    return preview;
  }
  // Without a level reader the keeper's level stands, which makes the outcome kPlain.
  preview.level = levelFor ? levelFor(preview.sum) : keeper.level;
  preview.kind = preview.level > keeper.level ? MergePreviewKind::kUpLevel : MergePreviewKind::kPlain;
  return preview;
}

std::optional<std::string> mergePreviewText(const MergePreview& preview, const Value& keeperRow,
                                            const Value& consumedRow, std::int64_t consumedExp) {
  const std::string keeper = fateMergeSegment("{} {}#20#0", keeperRow);
  const std::string consumed = fateMergeSegment(" {} {}#20#0", consumedRow);
  const std::string moved = fmt::format("{}#00FF00#20#0", consumedExp);
  switch (preview.kind) {
    case MergePreviewKind::kFull:
      return std::nullopt;
    case MergePreviewKind::kOver:
      return gameui::localizedFormat("guanxing_synthesize_over",
                                     {keeper, consumed, moved, static_cast<long long>(preview.overflow)});
    case MergePreviewKind::kUpLevel:
      return gameui::localizedFormat("guanxing_synthesize_uplevel",
                                     {keeper, consumed, moved, fmt::format("{}#00FF00#20#0", preview.level)});
    case MergePreviewKind::kPlain:
      return gameui::localizedFormat("guanxing_synthesize", {keeper, consumed, moved});
  }
  // Reached only if kind holds a value outside the enumerators.
  return std::nullopt;
}

Dict mergeRequestData(const MergeSide& dragged, const MergeSide& target, std::int32_t heroId) {
  Dict data{{"id1", dragged.id}, {"id2", target.id}};
  // The key is left out altogether when neither fate is worn; heroId is then ignored.
  if (dragged.used || target.used) data["rid"] = heroId;
  return data;
}

Dict mergedCardDict(const Value& draggedCard, const Value& targetCard, const Value& record, bool draggedIsExp,
                    bool targetIsExp) {
  // Despite its name, this returns a copy of the stored value whatever its type.
  const auto number = [](const Value& from, std::string_view key) { return platform::get(from, key); };
  const std::int32_t draggedQuality = platform::intValue(number(draggedCard, carddict::kQuality));
  const std::int32_t targetQuality = platform::intValue(number(targetCard, carddict::kQuality));
  std::int32_t quality = targetQuality >= draggedQuality ? targetQuality : draggedQuality;
  // An experience fate's own quality must not count: a quality 5 experience fate dragged onto a
  // quality 3 target leaves 3, not 5.
  if (targetIsExp) {
    quality = draggedQuality;
  } else if (draggedIsExp) {
    quality = targetQuality;
  }
  return Dict{{carddict::kItemSystemType, number(targetCard, carddict::kItemSystemType)},
              {carddict::kCount, number(targetCard, carddict::kCount)},
              {carddict::kId, number(record, "id")},
              {carddict::kLevel, number(record, "level")},
              {carddict::kExp, number(record, "exp")},
              {carddict::kIsTrade, number(record, "isTrade")},
              {carddict::kUsed, number(record, "used")},
              {carddict::kBaseId, number(record, "fid")},
              {carddict::kQuality, quality}};
}

std::optional<Value> singleMergedFate(const Value& data) {
  const Value& merged = platform::get(data, "fate");
  // The order of the tests matters: the size is read only from an array, and front() only when
  // there is one element.
  if (!merged.is_array() || merged.get_array().size() != 1 || !merged.get_array().front().is_object()) {
    return std::nullopt;
  }
  return merged.get_array().front();
}

bool mergeAllOverflows(const std::vector<MergeAllCell>& cells,
                       const std::function<std::int64_t(std::int32_t fid)>& maxExp) {
  // Each cell's maximum is read once: the walk below is quadratic.
  std::vector<std::int64_t> most(cells.size(), 0);
  // Without a maxExp reader every limit stays 0, so a fate with zero or more experience is skipped
  // below.
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].holdsFate && maxExp) most[i] = maxExp(cells[i].fid);
  }
  for (std::size_t a = 0; a < cells.size(); ++a) {
    const MergeAllCell& first = cells[a];
    const std::int64_t limit = most[a];
    if (!first.holdsFate || first.fid == kExpFateFid || first.exp >= limit) continue;
    std::int64_t sum = first.exp;
    for (std::size_t b = a + 1; b < cells.size(); ++b) {
      const MergeAllCell& other = cells[b];
      // The limit here belongs to the first fate, not to the other one's own static id.
      if (!other.holdsFate || other.quality != first.quality || other.exp >= limit) continue;
      // Kinds are compared with the first fate only, not among the added ones. With a limit of
      // 1000 and matching fates of 400, 500 and 200, the sum goes 900, then 1100, and the answer
      // is true.
      if (other.fid == first.fid || sameFateKind(other.kind, first.kind)) sum += other.exp;
      if (limit > 0 && sum > limit) return true;
    }
  }
  return false;
}

}  // namespace fates
