// VX_ASSERT(condition, message): checks an invariant of our own code. In builds
// with assertions (NDEBUG not defined) a false condition prints the file, the
// line, the condition and the message to stderr and aborts. Without assertions
// the condition is still compiled, so that it keeps up with the code, but never
// evaluated. Bad outside data is no broken invariant: it is refused, in every
// build, and never checked with this macro.
//
// Like <cassert>, this header follows NDEBUG each time it is included.

namespace platform::detail {
[[noreturn]] void assertionFailed(const char* file, int line, const char* condition,
                                  const char* message) noexcept;
}  // namespace platform::detail

#undef VX_ASSERT
#ifndef NDEBUG
#define VX_ASSERT(condition, message) \
  (static_cast<bool>(condition)       \
       ? static_cast<void>(0)         \
       : ::platform::detail::assertionFailed(__FILE__, __LINE__, #condition, message))
#else
#define VX_ASSERT(condition, message) \
  static_cast<void>(sizeof(           \
      static_cast<bool>(condition) ? 0 : (::platform::detail::assertionFailed("", 0, "", message), 0)))
#endif
