/*
 * Maps anonymous memory in whole huge pages, with each block starting on a huge page boundary. The
 * caller keeps only the pointer and the byte count, so the release works out the mapped length
 * again by the same rounding.
 */
#include "platform/foundation/LargePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace platform {

namespace {

std::size_t wholeLargePages(std::size_t bytes) {
  // The mask works because the page size is a power of two: with 2 MiB pages, 3 MiB becomes 4 MiB
  // and 2 MiB stays.
  return (bytes + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
}

}  // namespace

void* allocateLargePages(std::size_t bytes) {
  // Leaves room for both the rounding and the spare page, so neither sum below can wrap round.
  if (bytes == 0 || bytes > static_cast<std::size_t>(-1) - 2 * kLargePageBytes) return nullptr;
  const std::size_t size = wholeLargePages(bytes);
  // Mapped with a huge page to spare, then cut to the aligned part.
  const std::size_t padded = size + kLargePageBytes;
  void* mapped = ::mmap(nullptr, padded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  // A start at 3 MiB past some boundary of 4 moves up to 4 MiB; the 1 MiB before it goes back here
  // and the other 1 MiB of the spare page goes below.
  const std::uintptr_t aligned = (start + kLargePageBytes - 1) & ~std::uintptr_t{kLargePageBytes - 1};
  if (aligned > start) ::munmap(mapped, aligned - start);
  const std::uintptr_t tail = aligned + size;
  if (start + padded > tail) ::munmap(reinterpret_cast<void*>(tail), start + padded - tail);
  ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void freeLargePages(void* pointer, std::size_t bytes) noexcept {
  if (pointer && bytes > 0) ::munmap(pointer, wholeLargePages(bytes));
}

}  // namespace platform
