#include "platform/foundation/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include <fmt/format.h>

namespace platform {

namespace {

std::string demangle(const char* name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 && out ? std::string(out.get()) : std::string(name);
}

#ifdef VX_COUNT_LIVE_OBJECTS
struct LiveRegistry {
  std::mutex mutex;
  // Counters live as long as the process; their addresses are handed out.
  std::unordered_map<std::type_index, std::unique_ptr<std::atomic<long>>> counters;
};

LiveRegistry& registry() {
  static auto* instance = new LiveRegistry;  // never destroyed: objects may die during exit
  return *instance;
}
#endif

}  // namespace

namespace detail {

#ifdef VX_COUNT_LIVE_OBJECTS
std::atomic<long>& liveCounter(const std::type_info& type) {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  auto& slot = reg.counters[std::type_index(type)];
  if (!slot) slot = std::make_unique<std::atomic<long>>(0);
  return *slot;
}
#endif

struct WeakBlock {
  std::mutex mutex;
  const Object* object;  // null once the object's last strong reference is gone
  std::atomic<long> refs;  // one for the object while it lives, one per weak reference
};

WeakBlock* weakBlockOf(const Object* object) {
  WeakBlock* block = object->weak_.load(std::memory_order_acquire);
  if (!block) {
    auto* made = new WeakBlock{{}, object, {1}};  // the object's reference
    if (object->weak_.compare_exchange_strong(block, made, std::memory_order_acq_rel, std::memory_order_acquire)) {
      block = made;
    } else {
      delete made;  // another thread made it first; `block` is theirs
    }
  }
  retainWeakBlock(block);
  return block;
}

void retainWeakBlock(WeakBlock* block) noexcept { block->refs.fetch_add(1, std::memory_order_relaxed); }

void releaseWeakBlock(WeakBlock* block) noexcept {
  if (block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete block;
}

const Object* lockWeakBlock(WeakBlock* block) noexcept {
  std::lock_guard lock(block->mutex);
  const Object* object = block->object;
  // While the block names it, the object's memory is valid; its count may
  // already be zero (the last release is under way), then it stays dead.
  if (!object) return nullptr;
  std::uint32_t refs = object->refs_.load(std::memory_order_relaxed);
  while (refs != 0) {
    if (object->refs_.compare_exchange_weak(refs, refs + 1, std::memory_order_acquire, std::memory_order_relaxed)) {
      return object;
    }
  }
  return nullptr;
}

bool weakBlockExpired(WeakBlock* block) noexcept {
  std::lock_guard lock(block->mutex);
  return !block->object || block->object->refs_.load(std::memory_order_relaxed) == 0;
}

void adopt(Object* object, [[maybe_unused]] std::atomic<long>* counter) noexcept {
#ifdef VX_COUNT_LIVE_OBJECTS
  object->liveCounter_ = counter;
  counter->fetch_add(1, std::memory_order_relaxed);
#else
  (void)object;
#endif
}

}  // namespace detail

Object::~Object() { detachWeakBlock(); }

void Object::detachWeakBlock() const noexcept {
  detail::WeakBlock* block = weak_.exchange(nullptr, std::memory_order_acq_rel);
  if (!block) return;
  {
    std::lock_guard lock(block->mutex);
    block->object = nullptr;
  }
  detail::releaseWeakBlock(block);
}

void Object::release() const noexcept {
  if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    // Before anything is destroyed: a weak reference locking from now on
    // answers null (one racing with this release already saw the zero count).
    if (weak_.load(std::memory_order_acquire)) detachWeakBlock();
#ifdef VX_COUNT_LIVE_OBJECTS
    if (liveCounter_) liveCounter_->fetch_sub(1, std::memory_order_relaxed);
#endif
    delete this;
  }
}

std::string Object::className() const { return demangle(typeid(*this).name()); }

std::string Object::description() const {
  return fmt::format("<{} = {}>", className(), static_cast<const void*>(this));
}

std::map<std::string, long> Object::liveCounts() {
  std::map<std::string, long> out;
#ifdef VX_COUNT_LIVE_OBJECTS
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  for (const auto& [type, counter] : reg.counters) {
    if (long n = counter->load()) out[demangle(type.name())] = n;
  }
#endif
  return out;
}

}  // namespace platform
