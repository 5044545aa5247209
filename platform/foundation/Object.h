#pragma once
// Root object of the engine and the game: intrusive, thread-safe reference
// counting. Objects are made with make<T>(...) and held with Ref<T>; a plain
// pointer never owns.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <boost/intrusive_ptr.hpp>

#ifndef NDEBUG
#define VX_COUNT_LIVE_OBJECTS 1
#endif

namespace platform {

template <class T>
using Ref = boost::intrusive_ptr<T>;

class Object;

namespace detail {
// The block shared by an object and its weak references (see WeakRef.h); made
// the first time a weak reference to the object is made.
struct WeakBlock;
// Answers the object's block, made if need be, with one reference for the caller.
WeakBlock* weakBlockOf(const Object* object);
void retainWeakBlock(WeakBlock* block) noexcept;
void releaseWeakBlock(WeakBlock* block) noexcept;
// Answers the object of the block with one strong reference taken, or null
// once its last strong reference has been released.
const Object* lockWeakBlock(WeakBlock* block) noexcept;
bool weakBlockExpired(WeakBlock* block) noexcept;
#ifdef VX_COUNT_LIVE_OBJECTS
std::atomic<long>& liveCounter(const std::type_info& type);
template <class T>
std::atomic<long>& liveCounterFor() {
  static std::atomic<long>& counter = liveCounter(typeid(T));
  return counter;
}
#endif
void adopt(Object* object, std::atomic<long>* counter) noexcept;
}  // namespace detail

class Object {
 public:
  Object() noexcept = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  void retain() const noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
  void release() const noexcept;
  std::uint32_t retainCount() const noexcept { return refs_.load(std::memory_order_relaxed); }

  // "<ClassName = 0x...>"; subclasses extend it as their behaviour says.
  virtual std::string description() const;
  // The demangled name of the dynamic class.
  std::string className() const;

  // Live objects per class, counted in builds with assertions (tests check for
  // leaks with these). Both answer 0 / empty when counting is off.
  static constexpr bool countsLiveObjects() {
#ifdef VX_COUNT_LIVE_OBJECTS
    return true;
#else
    return false;
#endif
  }
  template <class T>
  static long liveCount() {
#ifdef VX_COUNT_LIVE_OBJECTS
    return detail::liveCounterFor<T>().load();
#else
    return 0;
#endif
  }
  static std::map<std::string, long> liveCounts();

 private:
  friend void detail::adopt(Object*, std::atomic<long>*) noexcept;
  friend detail::WeakBlock* detail::weakBlockOf(const Object*);
  friend const Object* detail::lockWeakBlock(detail::WeakBlock*) noexcept;
  friend bool detail::weakBlockExpired(detail::WeakBlock*) noexcept;
  // Empties the weak block, if any, so that no weak reference answers the object.
  void detachWeakBlock() const noexcept;

  mutable std::atomic<std::uint32_t> refs_{0};
  // Null until a weak reference is made.
  mutable std::atomic<detail::WeakBlock*> weak_{nullptr};
#ifdef VX_COUNT_LIVE_OBJECTS
  std::atomic<long>* liveCounter_ = nullptr;
#endif
};

inline void intrusive_ptr_add_ref(const Object* object) noexcept { object->retain(); }
inline void intrusive_ptr_release(const Object* object) noexcept { object->release(); }

// Makes a reference-counted object; the only way objects are created.
template <class T, class... Args>
Ref<T> make(Args&&... args) {
  static_assert(std::is_base_of_v<Object, T>, "make<T> makes Objects only");
  T* object = new T(std::forward<Args>(args)...);
#ifdef VX_COUNT_LIVE_OBJECTS
  detail::adopt(object, &detail::liveCounterFor<T>());
#else
  detail::adopt(object, nullptr);
#endif
  return Ref<T>(object);
}

// Answers `object` as a T when it is one, null otherwise (a message to the
// wrong kind of object does nothing).
template <class T, class U>
Ref<T> cast(const Ref<U>& object) {
  return Ref<T>(dynamic_cast<T*>(object.get()));
}

}  // namespace platform

using platform::make;
using platform::Ref;
