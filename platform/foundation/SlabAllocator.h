#pragma once
// Memory for many objects of a few sizes that are made one after another and
// walked every frame (sprites). Each size class has slabs of its own, carved
// from the front, so that objects made one after another lie one after
// another; a freed slot is handed out again before the slab grows. Slabs
// grow from 64 KiB to 2 MiB; the 2 MiB ones are huge pages (LargePages.h).
//
// The memory stays with the allocator for its life (the shared one's is the
// program's). Sizes above kMaxSize, alignments above kGranule, and every
// request in builds with AddressSanitizer go to the global operator new.

#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/foundation/LargePages.h"

namespace platform {

class SlabAllocator {
 public:
  // Slots are multiples of this and aligned to it.
  static constexpr std::size_t kGranule = 64;
  static constexpr std::size_t kMaxSize = 4096;
  static constexpr std::size_t kFirstSlabBytes = std::size_t{64} << 10;
  static constexpr std::size_t kLargestSlabBytes = kLargePageBytes;
  static constexpr bool kUsesSlabs = kUsesLargePages;

  SlabAllocator();
  ~SlabAllocator();
  SlabAllocator(const SlabAllocator&) = delete;
  SlabAllocator& operator=(const SlabAllocator&) = delete;

  // The allocator of the process; never destroyed.
  static SlabAllocator& shared();

  // `size` bytes aligned to `alignment`; throws std::bad_alloc when no
  // memory is left. Thread-safe.
  void* allocate(std::size_t size, std::size_t alignment = kGranule);
  // Gives back what allocate answered for the same size and alignment.
  void deallocate(void* pointer, std::size_t size, std::size_t alignment = kGranule) noexcept;

  // Bytes of slabs taken from the system so far.
  std::size_t slabBytes() const;

 private:
  struct FreeSlot {
    FreeSlot* next;
  };
  struct SizeClass {
    FreeSlot* freeSlots = nullptr;
    char* next = nullptr;  // the untouched rest of the newest slab
    char* end = nullptr;
    std::size_t lastSlabBytes = 0;
  };
  struct Slab {
    void* base;
    std::size_t bytes;
  };

  static bool usesSlabs(std::size_t size, std::size_t alignment);
  // A new slab for `sizeClass`, whose slots are `slotSize` bytes.
  void grow(SizeClass& sizeClass, std::size_t slotSize);
  static void freeSlab(const Slab& slab) noexcept;

  mutable std::mutex mutex_;
  std::vector<SizeClass> classes_;
  std::vector<Slab> slabs_;
  std::size_t slabBytes_ = 0;
};

}  // namespace platform
