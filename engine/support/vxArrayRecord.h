#pragma once
// The engine's compact array record and the C-level functions on it. One
// record serves two kinds of array:
//  - object arrays (vxObjectArray...): each occupied slot holds an object the
//    array owns one retain of;
//  - value arrays (vxValueArray...): each occupied slot holds a plain unsigned
//    32-bit value.
// Hot loops (node visits, scheduler and action updates) read `count` and the
// slots directly. Capacity is at least 1 and grows by doubling; removing
// never shrinks it.
//
// Arguments are checked: an index out of range, a null record or a null
// object is refused (false, or nothing done) rather than touching memory
// outside the slots. An object array never holds null.

#include <cstdint>

#include "platform/foundation/Object.h"
#include "platform/foundation/Selector.h"

struct vxArray {
  std::uint32_t count = 0;
  std::uint32_t capacity = 0;
  union {
    platform::Object** objects;  // object arrays
    std::uint32_t* values;       // value arrays
    void* block;
  };
};

// The answer of an index query for an absent object.
inline constexpr std::uint32_t kVxNotFound = 2147483647;

// A slot comparator: called with pointers to two slots, it answers a negative
// number, 0 or a positive number as the first item orders before, with or
// after the second.
using vxSlotComparator = int (*)(const void* slot1, const void* slot2);

// ---- object arrays

// A record with count 0, capacity max(capacity, 1) and cleared slots.
vxArray* vxObjectArrayNew(std::uint32_t capacity);
// Releases every item (last first), then frees the record; a null record is ignored.
void vxObjectArrayFree(vxArray* arr);
// From the last item to the first: takes it out of the array, then releases it.
void vxObjectArrayRemoveAll(vxArray* arr);
void vxObjectArrayDoubleCapacity(vxArray* arr);
// Doubles the capacity until count + extra items fit.
void vxObjectArrayEnsureExtra(vxArray* arr, std::uint32_t extra);
// Capacity down to max(count, 1).
void vxObjectArrayShrink(vxArray* arr);
// The first slot holding exactly `object`; kVxNotFound when absent.
std::uint32_t vxObjectArrayIndexOf(const vxArray* arr, const platform::Object* object);
bool vxObjectArrayContains(const vxArray* arr, const platform::Object* object);
// Retains and appends. Callers make room beforehand; a full array grows
// rather than overflow.
bool vxObjectArrayAppend(vxArray* arr, platform::Object* object);
bool vxObjectArrayAppendGrow(vxArray* arr, platform::Object* object);
// Appends (retaining) every item of `other` in order; `other` may be `arr`.
void vxObjectArrayAppendArray(vxArray* arr, const vxArray* other);
void vxObjectArrayAppendArrayGrow(vxArray* arr, const vxArray* other);
// Retains `object` into slot `index` (at most the count), moving the
// following items up.
bool vxObjectArrayInsertAt(vxArray* arr, platform::Object* object, std::uint32_t index);
bool vxObjectArraySwap(vxArray* arr, std::uint32_t index1, std::uint32_t index2);
// Takes the item out, keeping the order of the rest, then releases it.
bool vxObjectArrayRemoveAt(vxArray* arr, std::uint32_t index);
// Takes the item out and moves the last item into its slot, then releases it.
bool vxObjectArrayFastRemoveAt(vxArray* arr, std::uint32_t index);
// The first slot holding `object`, removed the fast way; absent objects are ignored.
void vxObjectArrayFastRemove(vxArray* arr, const platform::Object* object);
// The first slot holding `object`, removed keeping the order; later
// duplicates stay; absent objects are ignored.
void vxObjectArrayRemove(vxArray* arr, const platform::Object* object);
// vxObjectArrayRemove for each item of `other`, in order; `other` may be `arr`.
void vxObjectArrayRemoveArray(vxArray* arr, const vxArray* other);
// Calls the selector on every item, first to last. Each item is kept alive
// during its call; items the call removes from the array are not visited.
void vxObjectArrayPerform(const vxArray* arr, const platform::Selector<>& selector);
void vxObjectArrayPerformWithObject(const vxArray* arr, const platform::Selector<platform::Object*>& selector,
                                    platform::Object* object);
// Calls the selector on `target` once per item, first to last, with the item.
void vxObjectArrayPerformOnTarget(const vxArray* arr, const platform::Selector<platform::Object*>& selector,
                                  platform::Object* target);

// ---- value arrays

// A record with count 0 and capacity max(capacity, 1); slots not cleared.
vxArray* vxValueArrayNew(std::uint32_t capacity);
void vxValueArrayFree(vxArray* arr);
// Stores `value` at `index` (at most the count), moving the following values
// up. Value arrays never grow: the record is sized for the most values it
// will hold, and an insertion into a full record is refused.
bool vxValueArrayInsertAt(vxArray* arr, std::uint32_t value, std::uint32_t index);
bool vxValueArrayRemoveAt(vxArray* arr, std::uint32_t index);

// ---- sorting

// Stable bottom-up merge sort of the slots, `width` bytes each (the size of
// an object pointer for object arrays, 4 for value arrays). Answers 0, or -1
// for a bad width.
int vxArrayMergeSort(vxArray* arr, std::uint32_t width, vxSlotComparator comparator);
// Stable insertion sort of an object array's slots: an item moves down while
// the comparator, given its predecessor's slot and its own, answers exactly 1.
void vxArrayInsertionSort(vxArray* arr, vxSlotComparator comparator);
