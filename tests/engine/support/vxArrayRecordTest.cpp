/*
 * Checks the plain C array records: creation, growth, insertion, removal and sorting. Object
 * arrays grow by doubling, while value arrays keep the capacity they were created with and refuse
 * what does not fit. Insert and remove report success as a truth value, and the sort answers 0 or
 * -1.
 */
#include "engine/support/vxArrayRecord.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Copies the slots in use, so what lies between count and capacity is never compared.
std::vector<std::uint32_t> valuesOf(const vxArray* arr) {
  return std::vector<std::uint32_t>(arr->values, arr->values + arr->count);
}

// Frees the record when the test ends, also when a fatal assertion leaves the test early.
struct ValueArray {
  explicit ValueArray(std::uint32_t capacity) : arr(vxValueArrayNew(capacity)) {}
  ~ValueArray() { vxValueArrayFree(arr); }
  vxArray* arr;
};

// 0x101 and 0x103 both shift to 1 and compare as equal, so their order after the sort shows
// whether it is stable. The values are compared rather than subtracted because an unsigned
// difference would wrap.
int compareValues(const void* a, const void* b) {
  const std::uint32_t x = *static_cast<const std::uint32_t*>(a) >> 8;  // sort by the high bits only
  const std::uint32_t y = *static_cast<const std::uint32_t*>(b) >> 8;
  return x > y ? 1 : x < y ? -1 : 0;
}

// A request for 0 slots is raised to 1, since doubling a capacity of 0 would never get anywhere.
TEST(vxArrayRecordTest, NewRecordsHoldAtLeastOneSlot) {
  vxArray* objects = vxObjectArrayNew(0);
  vxArray* values = vxValueArrayNew(0);
  EXPECT_EQ(objects->capacity, 1u);
  EXPECT_EQ(objects->count, 0u);
  EXPECT_EQ(values->capacity, 1u);
  vxObjectArrayDoubleCapacity(objects);
  EXPECT_EQ(objects->capacity, 2u);
  vxObjectArrayEnsureExtra(objects, 5);  // 2 -> 4 -> 8
  EXPECT_EQ(objects->capacity, 8u);
  vxObjectArrayFree(objects);
  vxValueArrayFree(values);
  vxObjectArrayFree(nullptr);
  vxValueArrayFree(nullptr);
}

TEST(vxArrayRecordTest, ValueArraysInsertAndRemoveInPlaceAndNeverGrow) {
  ValueArray v(4);
  EXPECT_TRUE(vxValueArrayInsertAt(v.arr, 10, 0));
  EXPECT_TRUE(vxValueArrayInsertAt(v.arr, 30, 1));
  // Shifts 30 up by one. An index equal to the count appends and a larger one is refused: at this
  // point the count becomes 3, so index 4 fails below.
  EXPECT_TRUE(vxValueArrayInsertAt(v.arr, 20, 1));
  EXPECT_FALSE(vxValueArrayInsertAt(v.arr, 99, 4));  // beyond the count
  EXPECT_TRUE(vxValueArrayInsertAt(v.arr, 40, 3));
  EXPECT_EQ(valuesOf(v.arr), (std::vector<std::uint32_t>{10, 20, 30, 40}));
  // Full: refused rather than written past the slots.
  EXPECT_FALSE(vxValueArrayInsertAt(v.arr, 50, 4));
  EXPECT_FALSE(vxValueArrayInsertAt(v.arr, 50, 0));
  EXPECT_EQ(v.arr->capacity, 4u);
  EXPECT_EQ(valuesOf(v.arr), (std::vector<std::uint32_t>{10, 20, 30, 40}));

  EXPECT_TRUE(vxValueArrayRemoveAt(v.arr, 1));
  // After the first removal the values are 10, 30, 40, so index 2 is now the 40. Once it is gone
  // the count is 2 and index 2 is out of range.
  EXPECT_TRUE(vxValueArrayRemoveAt(v.arr, 2));
  EXPECT_FALSE(vxValueArrayRemoveAt(v.arr, 2));
  EXPECT_EQ(valuesOf(v.arr), (std::vector<std::uint32_t>{10, 30}));
}

TEST(vxArrayRecordTest, MergeSortOfValueSlotsIsStable) {
  // High bits are the key, the low byte the original position.
  const std::vector<std::uint32_t> input = {0x300, 0x101, 0x202, 0x103, 0x304, 0x005, 0x206, 0x107, 0x008};
  ValueArray v(static_cast<std::uint32_t>(input.size()));
  // i equals the count at each step, so every insertion appends and keeps the input order.
  for (std::uint32_t i = 0; i < input.size(); ++i) vxValueArrayInsertAt(v.arr, input[i], i);
  EXPECT_EQ(vxArrayMergeSort(v.arr, sizeof(std::uint32_t), compareValues), 0);
  EXPECT_EQ(valuesOf(v.arr),
            (std::vector<std::uint32_t>{0x005, 0x008, 0x101, 0x103, 0x107, 0x202, 0x206, 0x300, 0x304}));
  EXPECT_EQ(vxArrayMergeSort(v.arr, 0, compareValues), -1);
  EXPECT_EQ(vxArrayMergeSort(v.arr, sizeof(std::uint32_t), nullptr), -1);
}

}  // namespace
