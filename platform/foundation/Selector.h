#pragma once
// A selector: the name of a method plus a type-erased call of that method on a
// target object. Selectors compare by name only, so a selector made from
// `Hero::update` equals any other selector named "update" with the same
// argument types. A target-plus-selector callback is the pair
// (Object* target, Selector<Args...>); whether the target is held is up to the
// one who stores the pair.

#include <functional>
#include <string_view>
#include <utility>

#include "platform/foundation/Object.h"

namespace platform {

template <class... Args>
class Selector {
 public:
  using Invoker = std::function<void(Object* target, Args... args)>;

  Selector() = default;
  // `name` must outlive every copy of the selector (a literal, as VX_SEL gives).
  Selector(std::string_view name, Invoker invoker) : name_(name), invoker_(std::move(invoker)) {}

  std::string_view name() const noexcept { return name_; }
  explicit operator bool() const noexcept { return static_cast<bool>(invoker_); }

  // Calls the method on `target`; a call on a null target does nothing.
  void operator()(Object* target, Args... args) const {
    if (target && invoker_) invoker_(target, std::forward<Args>(args)...);
  }

  friend bool operator==(const Selector& a, const Selector& b) noexcept { return a.name_ == b.name_; }

 private:
  std::string_view name_;
  Invoker invoker_;
};

namespace detail {

// "Class::method" -> "method".
constexpr std::string_view selectorName(std::string_view qualified) {
  auto pos = qualified.rfind("::");
  auto name = pos == std::string_view::npos ? qualified : qualified.substr(pos + 2);
  while (!name.empty() && (name.front() == ' ' || name.front() == '&')) name.remove_prefix(1);
  return name;
}

template <class C, class Method, class... Args>
auto makeInvoker(Method method) {
  return [method](Object* target, Args... args) {
    auto* self = dynamic_cast<C*>(target);
    if (self) std::invoke(method, self, std::forward<Args>(args)...);
  };
}

}  // namespace detail

// Makes a selector from a member function; the target's dynamic class is
// checked at each call, and a target of another class is not called.
template <class C, class R, class... Args>
Selector<Args...> makeSelector(R (C::*method)(Args...), std::string_view name) {
  return Selector<Args...>(name, detail::makeInvoker<C, decltype(method), Args...>(method));
}
template <class C, class R, class... Args>
Selector<Args...> makeSelector(R (C::*method)(Args...) const, std::string_view name) {
  return Selector<Args...>(name, detail::makeInvoker<C, decltype(method), Args...>(method));
}

}  // namespace platform

// VX_SEL(Class::method): the selector of a member function, named after it.
#define VX_SEL(member) ::platform::makeSelector(&member, ::platform::detail::selectorName(#member))
// VX_SEL_OF(Class, method, Args...): the same for one overload of a member
// function returning void.
#define VX_SEL_OF(Class, method, ...) \
  ::platform::makeSelector<Class, void __VA_OPT__(, ) __VA_ARGS__>(&Class::method, #method)
