#pragma once
// A reference that does not keep its object alive and answers null once the
// object is gone. The first weak reference to an object gives it a small
// shared block; objects without weak references pay one null pointer.

#include <type_traits>
#include <utility>

#include "platform/foundation/Object.h"

namespace platform {

template <class T>
class WeakRef {
  static_assert(std::is_base_of_v<Object, T>, "WeakRef refers to Objects only");

 public:
  WeakRef() noexcept = default;
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  WeakRef(U* object) : WeakRef(static_cast<T*>(object), 0) {}  // NOLINT(google-explicit-constructor)
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  WeakRef(const Ref<U>& object) : WeakRef(static_cast<T*>(object.get()), 0) {}  // NOLINT(google-explicit-constructor)

  WeakRef(const WeakRef& other) noexcept : block_(other.block_), object_(other.object_) {
    if (block_) detail::retainWeakBlock(block_);
  }
  WeakRef(WeakRef&& other) noexcept
      : block_(std::exchange(other.block_, nullptr)), object_(std::exchange(other.object_, nullptr)) {}
  WeakRef& operator=(WeakRef other) noexcept {
    std::swap(block_, other.block_);
    std::swap(object_, other.object_);
    return *this;
  }
  ~WeakRef() {
    if (block_) detail::releaseWeakBlock(block_);
  }

  // The object while it lives (held for the caller), null after.
  Ref<T> lock() const {
    if (!block_ || !detail::lockWeakBlock(block_)) return nullptr;
    return Ref<T>(object_, false);  // adopts the reference lockWeakBlock took
  }
  // True for an empty reference and once the object is gone.
  bool expired() const { return !block_ || detail::weakBlockExpired(block_); }
  void reset() noexcept { *this = WeakRef(); }

 private:
  WeakRef(T* object, int) : object_(object) {
    if (object) block_ = detail::weakBlockOf(object);
  }

  detail::WeakBlock* block_ = nullptr;
  T* object_ = nullptr;  // valid only while a lock succeeds
};

}  // namespace platform
