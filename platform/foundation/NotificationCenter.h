#pragma once
// Named notifications between subsystems: observers register as a target
// plus a selector for a name, and posting a name calls them synchronously on
// the posting thread, in the order they registered.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/Value.h"

namespace platform {

// A posted notification. Its payload is one thing: a Value or an Object (or
// nothing, when `value` is null and `object` is empty).
struct Notification {
  std::string name;
  Value value;
  Ref<Object> object;

  bool hasValue() const noexcept { return !value.is_null(); }
  bool hasObject() const noexcept { return static_cast<bool>(object); }
  // The object payload as a T, or null when there is none or it is no T.
  template <class T>
  Ref<T> objectAs() const {
    return cast<T>(object);
  }
};

class NotificationCenter {
 public:
  using Observer = Selector<const Notification&>;

  NotificationCenter();
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  // The centre of the process; it lives until the process ends.
  static NotificationCenter& shared();

  // Calls `selector` on `target` for every later post of `name`. The target is
  // not retained: it must remove itself before it dies. Registering the same
  // target, name and selector twice calls it twice. A null target or an empty
  // selector is ignored.
  void addObserver(Object* target, std::string name, Observer selector);
  // Removes every registration of `target`, or those for `name` only. A post
  // in progress does not call a registration once it is removed.
  void removeObserver(Object* target);
  void removeObserver(Object* target, std::string_view name);

  // Calls the observers of the name, in registration order, before returning.
  // Observers may add or remove observers and post again while being called;
  // observers added during a post are first called by the next post.
  void post(std::string_view name, Value value = {});
  void post(std::string_view name, Ref<Object> object);
  void post(const Notification& notification);

 private:
  struct Registration;
  using Registrations = std::vector<std::shared_ptr<Registration>>;

  std::mutex mutex_;
  std::map<std::string, Registrations, std::less<>> observers_;
};

}  // namespace platform
