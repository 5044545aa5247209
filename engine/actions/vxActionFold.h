#pragma once
// Folding a list of actions to the left into nested pairs, shared by the
// sequence and the spawn: ((a, b), c) ... . `Pair` is the class whose
// `actionOne(one, two)` makes one pair.

#include <cstdint>
#include <vector>

#include "engine/actions/VxFiniteTimeAction.h"
#include "engine/support/VxArray.h"

// `first` then `rest` up to its first null, as a nil-terminated list; null
// when `first` is null or a pair cannot be made.
template <class Pair>
Ref<VxFiniteTimeAction> vxFoldActions(const Ref<VxFiniteTimeAction>& first,
                                      const std::vector<Ref<VxFiniteTimeAction>>& rest) {
  Ref<VxFiniteTimeAction> result = first;
  if (!result) return nullptr;
  for (const auto& next : rest) {
    if (!next) break;
    result = Pair::actionOne(result, next);
    if (!result) return nullptr;
  }
  return result;
}

// The whole array; null when it is empty or holds a null.
template <class Pair>
Ref<VxFiniteTimeAction> vxFoldActionArray(const std::vector<Ref<VxFiniteTimeAction>>& actions) {
  if (actions.empty()) return nullptr;
  Ref<VxFiniteTimeAction> result = actions.front();
  for (std::size_t i = 1; result && i < actions.size(); ++i) result = Pair::actionOne(result, actions[i]);
  return result;
}

// The same for an object array; null when it holds anything but actions.
template <class Pair>
Ref<VxFiniteTimeAction> vxFoldActionArray(const VxArray* actions) {
  if (!actions) return nullptr;
  std::vector<Ref<VxFiniteTimeAction>> items;
  for (std::uint32_t i = 0; i < actions->count(); ++i) {
    auto* item = dynamic_cast<VxFiniteTimeAction*>(actions->objectAtIndex(i));
    if (!item) return nullptr;
    items.emplace_back(item);
  }
  return vxFoldActionArray<Pair>(items);
}
