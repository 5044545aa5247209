/*
 * Checks where SlabAllocator places objects, how it reuses freed slots and how its slabs grow,
 * largely by comparing raw addresses. Blocks are given back with the size they were asked for, and
 * slabBytes tells how much slab memory is in use by the allocator. Tests that depend on slab
 * layout skip themselves when kUsesSlabs is false; those on large requests and on threads run in
 * either build.
 */
#include "platform/foundation/SlabAllocator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

using platform::SlabAllocator;

std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(SlabAllocatorTest, ObjectsMadeOneAfterAnotherLieOneAfterAnotherAtAnOddNumberOfLines) {
  if (!SlabAllocator::kUsesSlabs) GTEST_SKIP() << "objects go to the global operator new in this build";
  SlabAllocator allocator;
  // Size -> the distance between neighbours.
  const std::pair<std::size_t, std::size_t> strides[] = {{1, 64},    {64, 64},   {65, 192},  {128, 192},
                                                         {300, 320}, {512, 576}, {576, 576}, {4096, 4160}};
  // A size is rounded up to whole 64-byte lines, and an even count gets one more. 65 bytes need 2
  // lines and so take 3 (192); 300 bytes need 5, already odd (320).
  for (auto [size, stride] : strides) {
    SCOPED_TRACE(size);
    void* first = allocator.allocate(size);
    void* second = allocator.allocate(size);
    EXPECT_EQ(address(first) % SlabAllocator::kGranule, 0u);
    EXPECT_EQ(address(second) - address(first), stride);
    allocator.deallocate(second, size);
    allocator.deallocate(first, size);
  }
}

TEST(SlabAllocatorTest, AFreedSlotIsHandedOutAgainBeforeTheSlabGrows) {
  if (!SlabAllocator::kUsesSlabs) GTEST_SKIP() << "objects go to the global operator new in this build";
  SlabAllocator allocator;
  void* a = allocator.allocate(500);
  void* b = allocator.allocate(500);
  const std::size_t bytes = allocator.slabBytes();
  allocator.deallocate(a, 500);
  allocator.deallocate(b, 500);
  // Last freed, first out; sizes of one class share their slots.
  EXPECT_EQ(allocator.allocate(510), b);
  // 449 and 500 bytes both need 8 lines and so take 9, which puts them in one class. Block a was
  // freed first, so it comes out second.
  EXPECT_EQ(allocator.allocate(449), a);
  EXPECT_EQ(allocator.slabBytes(), bytes);
}

TEST(SlabAllocatorTest, SlabsGrowToTwoMebibytesAlignedToTheirSize) {
  if (!SlabAllocator::kUsesSlabs) GTEST_SKIP() << "objects go to the global operator new in this build";
  SlabAllocator allocator;
  constexpr std::size_t kSize = 64;
  std::vector<void*> objects;
  // 64 KiB + 128 KiB + ... + 1 MiB, then one object in the first 2 MiB slab.
  const std::size_t beforeLargest =
      (SlabAllocator::kLargestSlabBytes - SlabAllocator::kFirstSlabBytes) / kSize;
  // With 64-byte objects the smaller slabs hold (2 MiB - 64 KiB) / 64 = 31744. The <= makes one
  // more, which has to open the 2 MiB slab.
  for (std::size_t i = 0; i <= beforeLargest; ++i) objects.push_back(allocator.allocate(kSize));
  EXPECT_EQ(allocator.slabBytes(), SlabAllocator::kLargestSlabBytes * 2 - SlabAllocator::kFirstSlabBytes);
  EXPECT_EQ(address(objects.back()) % SlabAllocator::kLargestSlabBytes, 0u);
  // Every object is its own and can be written whole.
  const std::set<void*> distinct(objects.begin(), objects.end());
  EXPECT_EQ(distinct.size(), objects.size());
  for (void* p : objects) std::memset(p, 0xAB, kSize);
  for (void* p : objects) allocator.deallocate(p, kSize);
}

TEST(SlabAllocatorTest, LargeSizesAndAlignmentsGoToTheGlobalOperatorNew) {
  SlabAllocator allocator;
  // Either a size above kMaxSize or a large alignment is enough to bypass the slabs, as 64 bytes
  // aligned to 4096 shows.
  const std::pair<std::size_t, std::size_t> cases[] = {
      {SlabAllocator::kMaxSize + 1, 16}, {100000, 64}, {256, 256}, {64, 4096}};
  for (auto [size, alignment] : cases) {
    SCOPED_TRACE(size);
    void* p = allocator.allocate(size, alignment);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(address(p) % alignment, 0u);
    std::memset(p, 0xCD, size);
    allocator.deallocate(p, size, alignment);
  }
  EXPECT_EQ(allocator.slabBytes(), 0u);
}

TEST(SlabAllocatorTest, ThreadsAllocateAndFreeWithoutSharingASlot) {
  SlabAllocator allocator;
  constexpr int kThreads = 4, kRounds = 200, kHeld = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&allocator, t] {
      for (int round = 0; round < kRounds; ++round) {
        // The 50 blocks are held together before they are checked and freed, so blocks of
        // different threads can be live at once and freed slots can be reused in later rounds.
        std::vector<unsigned char*> held;
        for (int i = 0; i < kHeld; ++i) {
          auto* p = static_cast<unsigned char*>(allocator.allocate(256));
          std::memset(p, t, 256);
          held.push_back(p);
        }
        for (unsigned char* p : held) {
          // A slot handed to two threads at once would hold another's mark.
          EXPECT_EQ(p[0], t);
          EXPECT_EQ(p[255], t);
          allocator.deallocate(p, 256);
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
}

}  // namespace
