#pragma once
// Memory on huge pages for what is walked every frame in large amounts (tens
// of thousands of sprites, their quads): such a walk over ordinary pages
// misses the address translation caches every few objects. Huge pages are
// asked for, not required; without them the memory is made of ordinary pages.
//
// In builds with AddressSanitizer nothing here takes memory of its own, so
// that the sanitizer checks every object and array on its own.

#include <cstddef>
#include <memory>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define VX_MEMORY_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_MEMORY_UNDER_ASAN 1
#endif
#endif

namespace platform {

// The huge page size asked for.
inline constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;

#ifdef VX_MEMORY_UNDER_ASAN
inline constexpr bool kUsesLargePages = false;
#else
inline constexpr bool kUsesLargePages = true;
#endif

// `bytes` rounded up to whole huge pages, aligned to one; null when the
// system has no address space left.
void* allocateLargePages(std::size_t bytes);
// Gives back what allocateLargePages answered for the same `bytes`.
void freeLargePages(void* pointer, std::size_t bytes) noexcept;

// A std::vector allocator whose arrays of kLargePageBytes or more come from
// allocateLargePages; smaller ones, and all under AddressSanitizer, from
// std::allocator.
template <class T>
struct LargePageAllocator {
  using value_type = T;
  LargePageAllocator() = default;
  template <class U>
  LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

  static bool onLargePages(std::size_t n) { return kUsesLargePages && n >= kLargePageBytes / sizeof(T); }

  T* allocate(std::size_t n) {
    if (!onLargePages(n)) return std::allocator<T>().allocate(n);
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    void* p = allocateLargePages(n * sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (onLargePages(n)) {
      freeLargePages(p, n * sizeof(T));
    } else {
      std::allocator<T>().deallocate(p, n);
    }
  }
  friend bool operator==(const LargePageAllocator&, const LargePageAllocator&) { return true; }
};

}  // namespace platform
