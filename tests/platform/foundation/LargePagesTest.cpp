/*
 * Checks the huge page functions directly, then the allocator built on them inside a vector.
 * Freeing needs the same byte count as the allocation. The vector test also holds on platforms
 * without large pages, where it expects ordinary memory.
 */
#include "platform/foundation/LargePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using platform::kLargePageBytes;

TEST(LargePagesTest, MemoryIsWholeAlignedHugePagesThatCanBeWritten) {
  // One byte, exactly one page, one byte more and three whole pages cover both sides of rounding
  // up to a page.
  for (std::size_t bytes : {std::size_t{1}, kLargePageBytes, kLargePageBytes + 1, 3 * kLargePageBytes}) {
    SCOPED_TRACE(bytes);
    void* p = platform::allocateLargePages(bytes);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % kLargePageBytes, 0u);
    std::memset(p, 0x5A, bytes);
    EXPECT_EQ(static_cast<unsigned char*>(p)[bytes - 1], 0x5A);
    platform::freeLargePages(p, bytes);
  }
  EXPECT_EQ(platform::allocateLargePages(0), nullptr);
  // The largest size_t would wrap round if it were rounded up to whole pages, so it has to be
  // refused, not turned into a tiny block.
  EXPECT_EQ(platform::allocateLargePages(static_cast<std::size_t>(-1)), nullptr);
}

TEST(LargePagesTest, VectorsKeepTheirElementsAcrossTheLargePageThreshold) {
  // Growing from ordinary memory onto huge pages and shrinking back.
  std::vector<std::uint32_t, platform::LargePageAllocator<std::uint32_t>> values;
  // Ten elements more than fill one large page, so the capacity passes the threshold however the
  // vector grows.
  const std::size_t large = kLargePageBytes / sizeof(std::uint32_t) + 10;
  for (std::uint32_t i = 0; i < large; ++i) values.push_back(i * 7);
  EXPECT_EQ(platform::LargePageAllocator<std::uint32_t>::onLargePages(values.capacity()),
            platform::kUsesLargePages);
  if (platform::kUsesLargePages) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % kLargePageBytes, 0u);
  }
  values.resize(100);
  // resize alone keeps the capacity. The shrink moves the 100 elements to a new, small block,
  // which the last check relies on.
  values.shrink_to_fit();
  ASSERT_EQ(values.size(), 100u);
  for (std::uint32_t i = 0; i < 100; ++i) EXPECT_EQ(values[i], i * 7);
  EXPECT_FALSE(platform::LargePageAllocator<std::uint32_t>::onLargePages(values.capacity()));
}

}  // namespace
