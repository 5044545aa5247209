#pragma once
// The rules of merging one fate into another that read data alone, apart
// from the fates window so that tests and benchmarks reach them: which of
// the two fates keeps its identity, the preview of what the merge gives (the
// experience that moves, an overflow beyond the keeper's maximum, a level
// gained) and its markup, the request's parameters, the card the target
// becomes after the server's reply, and whether merging all unworn fates
// would make some fate overflow.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "heroes/fateRules.h"
#include "platform/foundation/Value.h"

namespace fates {

// One fate of a merge as the rules read it.
struct MergeSide {
  std::int32_t id = 0;   // owned fate id
  std::int32_t fid = 0;  // static fate id
  std::int32_t level = 0;
  std::int64_t exp = 0;
  std::int32_t quality = 0;
  bool used = false;   // worn by the hero
  bool isExp = false;  // the experience fate
};

// The outcome of choosing the keeper of a merge.
enum class MergeKeeper {
  kSameCard,        // dropped on itself: nothing to merge
  kBothExperience,  // two experience fates cannot merge
  kBodyUse,         // the unworn higher fate would join a hero wearing its kind
  kDragged,         // the dragged fate keeps, the target is consumed
  kTarget,          // the target keeps, the dragged fate is consumed
};

// The keeper of a merge of `dragged` onto `target`: an experience fate is
// always the one consumed; otherwise the target keeps unless its quality is
// lower. A higher unworn dragged fate onto a worn fate of another kind is
// refused when the hero already wears a fate of the dragged one's kind
// (`sameKind`: the two are of one kind; `heroWearsDraggedKind`: a slot holds
// a fate of the dragged one's kind).
MergeKeeper chooseMergeKeeper(const MergeSide& dragged, const MergeSide& target, bool sameCard, bool sameKind,
                              bool heroWearsDraggedKind);

// What the preview tells of a merge.
enum class MergePreviewKind {
  kFull,     // the keeper holds its maximum already: refused
  kOver,     // experience beyond the maximum is lost
  kUpLevel,  // the keeper reaches a higher level
  kPlain,    // experience moves, the level stays
};
struct MergePreview {
  MergePreviewKind kind = MergePreviewKind::kPlain;
  std::int64_t sum = 0;       // the keeper's experience after the merge
  std::int64_t overflow = 0;  // sum beyond the maximum (kOver)
  std::int32_t level = 0;     // the level the sum gives (kUpLevel)
};
// `maxExp`: the most the keeper's fate holds; `levelFor`: the level an
// amount of experience gives the keeper's fate. A sum equal to the maximum
// is no overflow.
MergePreview previewMerge(const MergeSide& keeper, const MergeSide& consumed, std::int64_t maxExp,
                          const std::function<std::int32_t(std::int64_t)>& levelFor);

// The markup of a preview that is not kFull: the keeper's and the consumed
// fate's names (escaped) in their quality colours, the experience that moves
// and, for an overflow, the experience lost or, for a level gained, the new
// level, filled into "guanxing_synthesize_over", "guanxing_synthesize_uplevel"
// or "guanxing_synthesize". `keeperRow` and `consumedRow` are the static
// "fate" rows ("name", "quality").
std::optional<std::string> mergePreviewText(const MergePreview& preview, const platform::Value& keeperRow,
                                            const platform::Value& consumedRow, std::int64_t consumedExp);

// "mergeFt" parameters: the dragged fate first, the target second, and the
// hero's role record id ("rid") only when either fate is worn.
platform::Dict mergeRequestData(const MergeSide& dragged, const MergeSide& target, std::int32_t heroId);

// The merged fate's card (the target's cell) after a reply whose "d" "fate"
// holds the one merged record: type and count from the target's card,
// "id", "level", "exp", "isTrade", "used" and "bid" from the record, and the
// keeper's quality (the other fate's beside an experience fate, else the
// higher of the two, the target's on a tie).
platform::Dict mergedCardDict(const platform::Value& draggedCard, const platform::Value& targetCard,
                              const platform::Value& record, bool draggedIsExp, bool targetIsExp);
// The merged record of a "mergeFt" reply's data: its "fate" list's one
// record; nothing when the list holds none or several.
std::optional<platform::Value> singleMergedFate(const platform::Value& data);

// One grid cell as merge all reads it (cells in grid order; empty cells
// hold no fate).
struct MergeAllCell {
  bool holdsFate = false;
  std::int32_t fid = 0;
  std::int64_t exp = 0;
  std::int32_t quality = 0;
  FateKindMask kind;
};
// Whether merging all unworn fates makes some fate overflow: for each fate
// A below its maximum M (not the experience fate), the later fates of A's
// quality below M that share A's static id or kind add up with A; the
// answer is YES as soon as such a sum exceeds a positive M.
bool mergeAllOverflows(const std::vector<MergeAllCell>& cells,
                       const std::function<std::int64_t(std::int32_t fid)>& maxExp);

}  // namespace fates
