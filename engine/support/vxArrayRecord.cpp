/*
 * Stores retained object pointers or plain 32-bit values in one malloc block per array, and sorts
 * either kind in place. Slots below count are live, and each live object slot owns one retain,
 * taken on insertion and released on removal. Object arrays grow by doubling, while value arrays
 * keep the capacity they were created with. Item lookup compares pointers, not contents. Nothing
 * here locks, so calls on one array must not overlap between threads.
 */
#include "engine/support/vxArrayRecord.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

using platform::Object;

namespace {

constexpr std::size_t kObjectSlot = sizeof(Object*);
constexpr std::size_t kValueSlot = sizeof(std::uint32_t);

// Callers pass at least one slot, because malloc or calloc may answer null for zero bytes, which
// would be reported here as out of memory.
void* allocate(std::size_t n, std::size_t width, bool clear) {
  void* block = clear ? std::calloc(n, width) : std::malloc(n * width);
  if (!block) throw std::bad_alloc();
  return block;
}

// The record is changed only after realloc succeeds, so a failed resize throws with the old block
// and capacity intact. The new capacity must not be below count, or retained pointers would be
// lost.
void resizeObjects(vxArray* arr, std::uint32_t capacity) {
  void* block = std::realloc(arr->block, std::size_t{capacity} * kObjectSlot);
  if (!block) throw std::bad_alloc();
  arr->block = block;
  arr->capacity = capacity;
}

// Throws instead of wrapping: doubling 2^31 in 32 bits would give 0.
std::uint32_t doubled(std::uint32_t capacity) {
  if (capacity > std::numeric_limits<std::uint32_t>::max() / 2) throw std::bad_alloc();
  return capacity * 2;
}

// Takes the item at `index` out keeping the order; answers it, still retained.
Object* takeOut(vxArray* arr, std::uint32_t index) {
  Object* item = arr->objects[index];
  --arr->count;
  if (index < arr->count) {
    std::memmove(arr->objects + index, arr->objects + index + 1, (arr->count - index) * kObjectSlot);
  }
  return item;
}

// Takes the item at `index` out, the last item taking its slot.
Object* fastTakeOut(vxArray* arr, std::uint32_t index) {
  Object* item = arr->objects[index];
  --arr->count;
  // When the item is itself the last, this copies the slot onto itself. Otherwise order changes:
  // removing A from [A, B, C] leaves [C, B].
  arr->objects[index] = arr->objects[arr->count];
  return item;
}

// Keeps an item alive while a call made on its behalf runs.
struct Hold {
  // The extra retain also keeps the item's address from being reused by a new object, so the
  // pointer comparisons after the call still identify this item.
  explicit Hold(Object* o) : object(o) { object->retain(); }
  ~Hold() { object->release(); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  Object* object;
};

// Calls `call` with each item in order, skipping an item a previous call
// removed from the array.
template <class Call>
void forEachItem(const vxArray* arr, Call&& call) {
  if (!arr) return;
  std::uint32_t i = 0;
  while (i < arr->count) {
    Object* item = arr->objects[i];
    Hold hold(item);
    call(item);
    // The count and slot are read afresh because the call may have shrunk the array or moved its
    // block. Items appended by a call are visited too.
    if (i < arr->count && arr->objects[i] == item) {
      ++i;
      continue;
    }
    // The call moved or removed items: carry on after this item where it is
    // now, or, when it left the array, with whatever took its slot.
    const std::uint32_t at = vxObjectArrayIndexOf(arr, item);
    // If B's call removes A from [A, B, C], B is now at 0 and the walk goes on at 1 with C. If B
    // removes itself, i stays 1, where C now is.
    if (at != kVxNotFound) i = at + 1;
  }
}

}  // namespace

// ---- object arrays

vxArray* vxObjectArrayNew(std::uint32_t capacity) {
  capacity = std::max<std::uint32_t>(capacity, 1);
  auto* arr = new vxArray;
  arr->block = allocate(capacity, kObjectSlot, true);
  arr->capacity = capacity;
  return arr;
}

void vxObjectArrayFree(vxArray* arr) {
  if (!arr) return;
  vxObjectArrayRemoveAll(arr);
  std::free(arr->block);
  delete arr;
}

void vxObjectArrayRemoveAll(vxArray* arr) {
  if (!arr) return;
  while (arr->count > 0) {
    // The count drops before the release, so code run by an item's destruction doesn't see the
    // dying item as a live slot.
    --arr->count;
    arr->objects[arr->count]->release();
  }
}

void vxObjectArrayDoubleCapacity(vxArray* arr) {
  if (arr) resizeObjects(arr, doubled(arr->capacity));
}

void vxObjectArrayEnsureExtra(vxArray* arr, std::uint32_t extra) {
  if (!arr) return;
  // Summed in 64 bits so that a large extra cannot wrap. With count 3, capacity 4 and extra 6,
  // needed is 9 and the capacity goes 4, 8, 16.
  const std::uint64_t needed = std::uint64_t{arr->count} + extra;
  if (needed <= arr->capacity) return;
  std::uint32_t capacity = arr->capacity;
  while (capacity < needed) capacity = doubled(capacity);
  resizeObjects(arr, capacity);
}

// Keeps at least one slot even when empty, since doubling a capacity of 0 would never grow it.
void vxObjectArrayShrink(vxArray* arr) {
  if (!arr || arr->capacity <= arr->count || (arr->count == 0 && arr->capacity == 1)) return;
  resizeObjects(arr, std::max<std::uint32_t>(arr->count, 1));
}

std::uint32_t vxObjectArrayIndexOf(const vxArray* arr, const Object* object) {
  if (!arr || !object) return kVxNotFound;
  for (std::uint32_t i = 0; i < arr->count; ++i) {
    if (arr->objects[i] == object) return i;
  }
  return kVxNotFound;
}

bool vxObjectArrayContains(const vxArray* arr, const Object* object) {
  return vxObjectArrayIndexOf(arr, object) != kVxNotFound;
}

bool vxObjectArrayAppend(vxArray* arr, Object* object) {
  if (!arr || !object) return false;
  if (arr->count == arr->capacity) vxObjectArrayDoubleCapacity(arr);
  // Retained only once there is room, so a failed growth leaves the object's retain count
  // unchanged.
  object->retain();
  arr->objects[arr->count++] = object;
  return true;
}

bool vxObjectArrayAppendGrow(vxArray* arr, Object* object) {
  if (!arr || !object) return false;
  vxObjectArrayEnsureExtra(arr, 1);
  return vxObjectArrayAppend(arr, object);
}

void vxObjectArrayAppendArray(vxArray* arr, const vxArray* other) {
  if (!arr || !other) return;
  const std::uint32_t n = other->count;  // `other` may be `arr`, which grows meanwhile
  vxObjectArrayEnsureExtra(arr, n);
  for (std::uint32_t i = 0; i < n; ++i) vxObjectArrayAppend(arr, other->objects[i]);
}

void vxObjectArrayAppendArrayGrow(vxArray* arr, const vxArray* other) {
  // Appending a whole array already makes room for it first.
  vxObjectArrayAppendArray(arr, other);
}

bool vxObjectArrayInsertAt(vxArray* arr, Object* object, std::uint32_t index) {
  if (!arr || !object || index > arr->count) return false;
  vxObjectArrayEnsureExtra(arr, 1);
  if (index < arr->count) {
    std::memmove(arr->objects + index + 1, arr->objects + index, (arr->count - index) * kObjectSlot);
  }
  object->retain();
  arr->objects[index] = object;
  ++arr->count;
  return true;
}

bool vxObjectArraySwap(vxArray* arr, std::uint32_t index1, std::uint32_t index2) {
  if (!arr || index1 >= arr->count || index2 >= arr->count) return false;
  std::swap(arr->objects[index1], arr->objects[index2]);
  return true;
}

bool vxObjectArrayRemoveAt(vxArray* arr, std::uint32_t index) {
  if (!arr || index >= arr->count) return false;
  // The item is released after the array is consistent again, since its destruction may run code
  // that uses this array.
  takeOut(arr, index)->release();
  return true;
}

bool vxObjectArrayFastRemoveAt(vxArray* arr, std::uint32_t index) {
  if (!arr || index >= arr->count) return false;
  fastTakeOut(arr, index)->release();
  return true;
}

void vxObjectArrayFastRemove(vxArray* arr, const Object* object) {
  const std::uint32_t index = vxObjectArrayIndexOf(arr, object);
  if (index != kVxNotFound) vxObjectArrayFastRemoveAt(arr, index);
}

void vxObjectArrayRemove(vxArray* arr, const Object* object) {
  const std::uint32_t index = vxObjectArrayIndexOf(arr, object);
  if (index != kVxNotFound) vxObjectArrayRemoveAt(arr, index);
}

void vxObjectArrayRemoveArray(vxArray* arr, const vxArray* other) {
  if (!arr || !other) return;
  // The loop below would skip items if the list shrank under it: with [A, B, C], step 0 removes A,
  // step 1 removes C, and B stays.
  if (other == arr) {  // every item is removed, one occurrence per slot
    vxObjectArrayRemoveAll(arr);
    return;
  }
  for (std::uint32_t i = 0; i < other->count; ++i) vxObjectArrayRemove(arr, other->objects[i]);
}

void vxObjectArrayPerform(const vxArray* arr, const platform::Selector<>& selector) {
  forEachItem(arr, [&](Object* item) { selector(item); });
}

void vxObjectArrayPerformWithObject(const vxArray* arr, const platform::Selector<Object*>& selector,
                                    Object* object) {
  forEachItem(arr, [&](Object* item) { selector(item, object); });
}

// Only the item is held during each call; the caller keeps the target alive.
void vxObjectArrayPerformOnTarget(const vxArray* arr, const platform::Selector<Object*>& selector,
                                  Object* target) {
  forEachItem(arr, [&](Object* item) { selector(target, item); });
}

// ---- value arrays

vxArray* vxValueArrayNew(std::uint32_t capacity) {
  capacity = std::max<std::uint32_t>(capacity, 1);
  auto* arr = new vxArray;
  arr->block = allocate(capacity, kValueSlot, false);
  arr->capacity = capacity;
  return arr;
}

void vxValueArrayFree(vxArray* arr) {
  if (!arr) return;
  arr->count = 0;
  std::free(arr->block);
  delete arr;
}

// Never grows: a full array refuses the value and answers false, so the caller must create it
// large enough.
bool vxValueArrayInsertAt(vxArray* arr, std::uint32_t value, std::uint32_t index) {
  if (!arr || index > arr->count || arr->count >= arr->capacity) return false;
  if (index < arr->count) {
    std::memmove(arr->values + index + 1, arr->values + index, (arr->count - index) * kValueSlot);
  }
  arr->values[index] = value;
  ++arr->count;
  return true;
}

bool vxValueArrayRemoveAt(vxArray* arr, std::uint32_t index) {
  if (!arr || index >= arr->count) return false;
  --arr->count;
  if (index < arr->count) {
    std::memmove(arr->values + index, arr->values + index + 1, (arr->count - index) * kValueSlot);
  }
  return true;
}

// ---- sorting

int vxArrayMergeSort(vxArray* arr, std::uint32_t width, vxSlotComparator comparator) {
  // The width must match the array's slot size, since slots are moved as raw bytes. The comparator
  // receives pointers to slots, not the items themselves.
  if (!arr || !comparator || width == 0) return -1;
  const std::int64_t n = arr->count;
  if (n < 2) return 0;
  auto* slots = static_cast<unsigned char*>(arr->block);
  // Holds the left run of a merge: never more than half the items.
  std::vector<unsigned char> left(static_cast<std::size_t>(n / 2 + 1) * width);
  auto at = [&](std::int64_t i) { return slots + i * width; };

  // Runs of width w are merged in pairs, the first pair ending at the last
  // item and each further pair 2w earlier; a left run is clipped at slot 0.
  for (std::int64_t w = 1; w < n; w *= 2) {
    // For n = 5, width 1 merges slots 3 with 4 and 1 with 2; width 2 merges 1-2 with 3-4; width 4
    // merges slot 0 with 1-4.
    for (std::int64_t m = n - 1 - w; m >= 0; m -= 2 * w) {
      const std::int64_t lo = std::max<std::int64_t>(m - w + 1, 0);
      const std::int64_t leftCount = m - lo + 1;
      const std::int64_t rightEnd = m + w;  // inclusive; at most n - 1
      std::memcpy(left.data(), at(lo), static_cast<std::size_t>(leftCount) * width);
      std::int64_t li = 0, ri = m + 1, out = lo;
      while (li < leftCount && ri <= rightEnd) {
        const unsigned char* l = left.data() + li * width;
        // On a tie the left item goes first, which keeps equal items in their original order.
        if (comparator(l, at(ri)) <= 0) {
          std::memcpy(at(out++), l, width);
          ++li;
        } else {
          // Writing cannot overtake unread right items: out trails ri by the number of left items
          // still waiting in the buffer.
          std::memmove(at(out++), at(ri++), width);
        }
      }
      // Leftover right items are already in their final slots, so only left ones need copying
      // back.
      if (li < leftCount) {
        std::memcpy(at(out), left.data() + li * width, static_cast<std::size_t>(leftCount - li) * width);
      }
    }
  }
  return 0;
}

// For object arrays only, as it swaps pointer-sized slots. The comparator must answer exactly 1
// for "greater"; another positive number counts as in order, unlike in the merge sort. Equal items
// keep their order.
void vxArrayInsertionSort(vxArray* arr, vxSlotComparator comparator) {
  if (!arr || !comparator || arr->count < 2) return;
  Object** slots = arr->objects;
  for (std::uint32_t i = 1; i < arr->count; ++i) {
    for (std::uint32_t j = i; j > 0 && comparator(&slots[j - 1], &slots[j]) == 1; --j) {
      std::swap(slots[j - 1], slots[j]);
    }
  }
}
