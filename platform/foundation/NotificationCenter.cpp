#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace platform {

struct NotificationCenter::Registration {
  Object* target;
  Observer selector;
  // Cleared on removal, so that a post holding a snapshot of the
  // registrations skips it from then on.
  std::atomic<bool> active{true};

  Registration(Object* t, Observer s) : target(t), selector(std::move(s)) {}
};

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::shared() {
  // Never destroyed: observers may remove themselves while the process exits.
  static auto* centre = new NotificationCenter;
  return *centre;
}

void NotificationCenter::addObserver(Object* target, std::string name, Observer selector) {
  if (!target || !selector) return;
  auto registration = std::make_shared<Registration>(target, std::move(selector));
  std::lock_guard lock(mutex_);
  observers_[std::move(name)].push_back(std::move(registration));
}

void NotificationCenter::removeObserver(Object* target) {
  if (!target) return;
  std::lock_guard lock(mutex_);
  for (auto it = observers_.begin(); it != observers_.end();) {
    auto& list = it->second;
    std::erase_if(list, [target](const std::shared_ptr<Registration>& r) {
      if (r->target != target) return false;
      r->active.store(false, std::memory_order_release);
      return true;
    });
    it = list.empty() ? observers_.erase(it) : std::next(it);
  }
}

void NotificationCenter::removeObserver(Object* target, std::string_view name) {
  if (!target) return;
  std::lock_guard lock(mutex_);
  auto it = observers_.find(name);
  if (it == observers_.end()) return;
  auto& list = it->second;
  std::erase_if(list, [target](const std::shared_ptr<Registration>& r) {
    if (r->target != target) return false;
    r->active.store(false, std::memory_order_release);
    return true;
  });
  if (list.empty()) observers_.erase(it);
}

void NotificationCenter::post(std::string_view name, Value value) {
  post(Notification{std::string(name), std::move(value), nullptr});
}

void NotificationCenter::post(std::string_view name, Ref<Object> object) {
  post(Notification{std::string(name), nullptr, std::move(object)});
}

void NotificationCenter::post(const Notification& notification) {
  // Observers run without the lock, over a snapshot taken now; the snapshot
  // keeps removed registrations alive, and their flag tells them apart.
  Registrations snapshot;
  {
    std::lock_guard lock(mutex_);
    auto it = observers_.find(notification.name);
    if (it == observers_.end()) return;
    snapshot = it->second;
  }
  for (const auto& registration : snapshot) {
    if (registration->active.load(std::memory_order_acquire)) {
      registration->selector(registration->target, notification);
    }
  }
}

}  // namespace platform
