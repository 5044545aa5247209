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

void adopt(Object* object, [[maybe_unused]] std::atomic<long>* counter) noexcept {
#ifdef VX_COUNT_LIVE_OBJECTS
  object->liveCounter_ = counter;
  counter->fetch_add(1, std::memory_order_relaxed);
#else
  (void)object;
#endif
}

}  // namespace detail

void Object::release() const noexcept {
  if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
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
