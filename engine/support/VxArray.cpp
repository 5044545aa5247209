/*
 * Keeps an ordered list of objects in a vxArray that is allocated in the constructor, so data_ can
 * be used even before an init method runs. Most methods forward to the vxObjectArray functions,
 * adding checks for null, range or emptiness where needed. The sorts come in two kinds: those
 * taking a C comparator work on raw slots, while insertionSortWith and mergeSortWith take a
 * Comparison, whose answer 1 means that its first argument orders after its second. Reversing and
 * the Comparison sorts only move pointers between slots and leave reference counts alone.
 */
#include "engine/support/VxArray.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "platform/foundation/Random.h"

using platform::Object;

Ref<VxArray> VxArray::array() {
  auto a = make<VxArray>();
  return a->init() ? a : nullptr;
}

Ref<VxArray> VxArray::arrayWithCapacity(std::uint32_t capacity) {
  auto a = make<VxArray>();
  return a->initWithCapacity(capacity) ? a : nullptr;
}

Ref<VxArray> VxArray::arrayWithArray(const VxArray* other) {
  auto a = make<VxArray>();
  return a->initWithArray(other) ? a : nullptr;
}

Ref<VxArray> VxArray::arrayWithNSArray(const ObjectList& items) {
  auto a = make<VxArray>();
  return a->initWithNSArray(items) ? a : nullptr;
}

VxArray::VxArray() : data_(vxObjectArrayNew(2)) {}

VxArray::~VxArray() { vxObjectArrayFree(data_); }

bool VxArray::init() { return initWithCapacity(2); }

bool VxArray::initWithCapacity(std::uint32_t capacity) {
  // The constructor already asked for a capacity of 2, so a plain init() can keep that storage. A
  // request for 0 is compared as 1. An array that holds items never passes this test and starts
  // over empty.
  if (data_->count == 0 && data_->capacity == std::max<std::uint32_t>(capacity, 1)) return true;
  vxArray* fresh = vxObjectArrayNew(capacity);
  vxObjectArrayFree(data_);
  data_ = fresh;
  return true;
}

bool VxArray::initWithArray(const VxArray* other) {
  if (!other) return false;
  // Has to precede initWithCapacity, which would throw away the very items about to be copied.
  if (other == this) return true;  // already holds exactly those items
  if (!initWithCapacity(other->count())) return false;
  addObjectsFromArray(other);
  return true;
}

bool VxArray::initWithNSArray(const ObjectList& items) {
  if (!initWithCapacity(static_cast<std::uint32_t>(items.size()))) return false;
  addObjectsFromNSArray(items);
  return true;
}

Ref<VxArray> VxArray::copy() const { return arrayWithArray(this); }

std::uint32_t VxArray::indexOfObject(const Object* object) const { return vxObjectArrayIndexOf(data_, object); }

Object* VxArray::objectAtIndex(std::uint32_t index) const {
  return index < data_->count ? data_->objects[index] : nullptr;
}

bool VxArray::containsObject(const Object* object) const { return vxObjectArrayContains(data_, object); }

Object* VxArray::lastObject() const { return data_->count > 0 ? data_->objects[data_->count - 1] : nullptr; }

Object* VxArray::randomObject() const {
  const std::uint32_t n = data_->count;
  if (n == 0) return nullptr;
  // random() / 2^31 lies in [0, 1); in single precision it can round to 1,
  // and the product to n: the index is computed in double and kept below n.
  const double r = static_cast<double>(platform::Random::shared().random()) / 2147483648.0;
  // With n = 4, a random value of 2^30 gives r = 0.5 and index 2.
  const auto index = std::min<std::uint32_t>(static_cast<std::uint32_t>(n * r), n - 1);
  return data_->objects[index];
}

// Answers a snapshot: adding to or removing from the array later does not change the list.
VxArray::ObjectList VxArray::getNSArray() const {
  ObjectList items;
  items.reserve(data_->count);
  for (Object* item : *this) items.emplace_back(item);
  return items;
}

bool VxArray::isEqualToArray(const VxArray* other) const {
  if (!other || other->count() != count()) return false;
  // Compares pointers in order, so distinct objects with equal contents make the arrays differ.
  // The count check above keeps the walk inside other.
  return std::equal(begin(), end(), other->begin());
}

std::string VxArray::description() const {
  std::string text = fmt::format("<{} = {}> = ( ", className(), static_cast<const void*>(this));
  for (Object* item : *this) {
    text += item->description();
    text += ", ";
  }
  text += ")";
  return text;
}

void VxArray::addObject(Object* object) { vxObjectArrayAppendGrow(data_, object); }

void VxArray::addObjectsFromArray(const VxArray* other) {
  if (other) vxObjectArrayAppendArrayGrow(data_, other->data_);
}

void VxArray::addObjectsFromNSArray(const ObjectList& items) {
  // Makes room for the whole list at once, because the loop uses the plain append and not the
  // growing one behind addObject.
  vxObjectArrayEnsureExtra(data_, static_cast<std::uint32_t>(items.size()));
  for (const auto& item : items) vxObjectArrayAppend(data_, item.get());
}

void VxArray::insertObject(Object* object, std::uint32_t index) { vxObjectArrayInsertAt(data_, object, index); }

void VxArray::removeObject(const Object* object) { vxObjectArrayRemove(data_, object); }

void VxArray::removeObjectAtIndex(std::uint32_t index) { vxObjectArrayRemoveAt(data_, index); }

void VxArray::fastRemoveObject(const Object* object) { vxObjectArrayFastRemove(data_, object); }

void VxArray::fastRemoveObjectAtIndex(std::uint32_t index) { vxObjectArrayFastRemoveAt(data_, index); }

void VxArray::removeObjectsInArray(const VxArray* other) {
  if (other) vxObjectArrayRemoveArray(data_, other->data_);
}

void VxArray::removeLastObject() {
  // The count is tested first because an empty array has no index count - 1.
  if (data_->count > 0) vxObjectArrayRemoveAt(data_, data_->count - 1);
}

void VxArray::removeAllObjects() { vxObjectArrayRemoveAll(data_); }

void VxArray::exchangeObject(const Object* object1, const Object* object2) {
  const std::uint32_t index1 = indexOfObject(object1);
  // Both objects are looked up before anything moves, so if either is missing the order stays as
  // it was.
  if (index1 == kVxNotFound) return;
  const std::uint32_t index2 = indexOfObject(object2);
  if (index2 == kVxNotFound) return;
  vxObjectArraySwap(data_, index1, index2);
}

void VxArray::exchangeObjectAtIndex(std::uint32_t index1, std::uint32_t index2) {
  vxObjectArraySwap(data_, index1, index2);
}

void VxArray::replaceObjectAtIndex(std::uint32_t index, Object* object) {
  if (!object || index >= data_->count) return;
  // Inserting pushes the old item up to index + 1, where it is then removed: replacing index 1 of
  // A, B, C by X gives A, X, B, C and then A, X, C. With this order an object replaced by itself
  // never leaves the array in between.
  vxObjectArrayInsertAt(data_, object, index);
  vxObjectArrayRemoveAt(data_, index + 1);
}

void VxArray::reverseObjects() {
  const std::uint32_t c = data_->count;
  if (c < 2) return;
  // Swaps pairs from the ends inward; with 5 items it swaps 0 with 4 and 1 with 3, and the middle
  // one stays.
  for (std::uint32_t i = 0; i < c / 2; ++i) std::swap(data_->objects[i], data_->objects[c - 1 - i]);
}

void VxArray::reduceMemoryFootprint() { vxObjectArrayShrink(data_); }

void VxArray::makeObjectsPerformSelector(const platform::Selector<>& selector) {
  vxObjectArrayPerform(data_, selector);
}

void VxArray::makeObjectsPerformSelector(const platform::Selector<Object*>& selector, Object* object) {
  vxObjectArrayPerformWithObject(data_, selector, object);
}

void VxArray::makeObjectPerformSelectorWithArrayObjects(Object* target,
                                                        const platform::Selector<Object*>& selector) {
  vxObjectArrayPerformOnTarget(data_, selector, target);
}

void VxArray::insertionSortUsingCFuncComparator(vxSlotComparator comparator) {
  vxArrayInsertionSort(data_, comparator);
}

void VxArray::qsortUsingCFuncComparator(vxSlotComparator comparator) {
  // The comparator receives the addresses of two slots, not the objects themselves. The order of
  // items that compare equal is unspecified.
  if (comparator && data_->count > 1) std::qsort(data_->objects, data_->count, sizeof(Object*), comparator);
}

void VxArray::mergesortLUsingCFuncComparator(vxSlotComparator comparator) {
  vxArrayMergeSort(data_, sizeof(Object*), comparator);
}

void VxArray::sortUsingFunction(SortFunction function, void* context) {
  if (!function) return;
  // The context is handed unchanged to each call. Only an answer of exactly 1 counts as "a after
  // b"; another positive number would not.
  mergeSortWith([function, context](Object* a, Object* b) { return function(a, b, context); });
}

void VxArray::insertionSortWith(const Comparison& comparison) {
  const std::uint32_t n = data_->count;
  if (n < 2) return;
  Object** slots = data_->objects;
  for (std::uint32_t i = 1; i < n; ++i) {
    // Sinks item i leftwards until its left neighbour no longer orders after it, so equal items
    // keep their order. For 3, 1, 2 the passes give 1, 3, 2 and then 1, 2, 3.
    for (std::uint32_t j = i; j > 0 && comparison(slots[j - 1], slots[j]) == 1; --j) {
      std::swap(slots[j - 1], slots[j]);
    }
  }
}

void VxArray::mergeSortWith(const Comparison& comparison) {
  // Signed, so that m can fall below 0 and end the inner loop.
  const std::int64_t n = data_->count;
  if (n < 2) return;
  // Items only move between slots, so they are written directly, without
  // retaining and releasing them.
  std::vector<Object*> left(static_cast<std::size_t>(n / 2 + 1));
  Object** slots = data_->objects;

  // Merges neighbouring runs of width w, doubling w each round. Runs are counted from the right
  // end, so a short one is at the left: with 5 items, w = 1 merges slots 3-4 and 1-2, w = 2 merges
  // 1-2 with 3-4, and w = 4 merges slot 0 with 1-4.
  for (std::int64_t w = 1; w < n; w *= 2) {
    for (std::int64_t m = n - 1 - w; m >= 0; m -= 2 * w) {
      // m is the last slot of the left run; the clamp to 0 covers a leftmost run shorter than w.
      const std::int64_t lo = std::max<std::int64_t>(m - w + 1, 0);
      const std::int64_t leftCount = m - lo + 1;
      const std::int64_t rightEnd = m + w;
      // Only the left run needs copying. It has at most min(w, n - w) items, thus no more than n /
      // 2, which fits in left.
      std::copy(slots + lo, slots + m + 1, left.begin());
      std::int64_t li = 0, ri = m + 1, out = lo;
      // Writing in place is possible because ri - out equals leftCount - li, so out stays behind
      // the unread right items while left ones remain. Right items still unread at the end are
      // already in their slots.
      while (li < leftCount && ri <= rightEnd) {
        // The left item goes first only when the right one orders after it.
        if (comparison(slots[ri], left[static_cast<std::size_t>(li)]) == 1) {
          slots[out++] = left[static_cast<std::size_t>(li++)];
        } else {
          // Equal items also come here, so the right one goes first: two equal items a, b come out
          // as b, a.
          slots[out++] = slots[ri++];
        }
      }
      while (li < leftCount) slots[out++] = left[static_cast<std::size_t>(li++)];
    }
  }
}
