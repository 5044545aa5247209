#include "platform/foundation/SlabAllocator.h"

#include <algorithm>
#include <new>

namespace platform {

namespace {

// The slots of size class `index` (sizes up to index + 1 granules) take an
// odd number of cache lines: objects walked one after another then fall into
// every set of the caches instead of the few a power-of-two stride reaches.
constexpr std::size_t slotSizeOf(std::size_t index) { return ((index + 1) | 1) * SlabAllocator::kGranule; }

constexpr std::align_val_t kPageAlignment{4096};

}  // namespace

SlabAllocator::SlabAllocator() : classes_(kMaxSize / kGranule) {}

SlabAllocator::~SlabAllocator() {
  for (const Slab& slab : slabs_) freeSlab(slab);
}

SlabAllocator& SlabAllocator::shared() {
  static auto* allocator = new SlabAllocator;
  return *allocator;
}

bool SlabAllocator::usesSlabs(std::size_t size, std::size_t alignment) {
  return kUsesSlabs && size > 0 && size <= kMaxSize && alignment <= kGranule;
}

void* SlabAllocator::allocate(std::size_t size, std::size_t alignment) {
  if (!usesSlabs(size, alignment))
    return ::operator new (size, std::align_val_t{std::max(alignment, kGranule)});
  const std::size_t index = (size - 1) / kGranule;
  std::lock_guard lock(mutex_);
  SizeClass& sizeClass = classes_[index];
  if (FreeSlot* slot = sizeClass.freeSlots) {
    sizeClass.freeSlots = slot->next;
    return slot;
  }
  const std::size_t slotSize = slotSizeOf(index);
  if (static_cast<std::size_t>(sizeClass.end - sizeClass.next) < slotSize) grow(sizeClass, slotSize);
  void* slot = sizeClass.next;
  sizeClass.next += slotSize;
  return slot;
}

void SlabAllocator::deallocate(void* pointer, std::size_t size, std::size_t alignment) noexcept {
  if (!pointer) return;
  if (!usesSlabs(size, alignment)) {
    ::operator delete (pointer, std::align_val_t{std::max(alignment, kGranule)});
    return;
  }
  std::lock_guard lock(mutex_);
  SizeClass& sizeClass = classes_[(size - 1) / kGranule];
  sizeClass.freeSlots = ::new (pointer) FreeSlot{sizeClass.freeSlots};
}

std::size_t SlabAllocator::slabBytes() const {
  std::lock_guard lock(mutex_);
  return slabBytes_;
}

void SlabAllocator::grow(SizeClass& sizeClass, std::size_t slotSize) {
  const std::size_t bytes = sizeClass.lastSlabBytes == 0
                                ? kFirstSlabBytes
                                : std::min(sizeClass.lastSlabBytes * 2, kLargestSlabBytes);
  slabs_.reserve(slabs_.size() + 1);
  void* base = bytes == kLargestSlabBytes ? allocateLargePages(bytes) : ::operator new(bytes, kPageAlignment);
  if (!base) throw std::bad_alloc();
  slabs_.push_back(Slab{base, bytes});
  slabBytes_ += bytes;
  sizeClass.lastSlabBytes = bytes;
  // Whole slots only: the rest of a slab that the slot size does not divide
  // stays unused.
  sizeClass.next = static_cast<char*>(base);
  sizeClass.end = sizeClass.next + bytes / slotSize * slotSize;
}

void SlabAllocator::freeSlab(const Slab& slab) noexcept {
  if (slab.bytes == kLargestSlabBytes) {
    freeLargePages(slab.base, slab.bytes);
  } else {
    ::operator delete(slab.base, kPageAlignment);
  }
}

}  // namespace platform
