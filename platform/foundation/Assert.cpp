/*
 * Writes one line about the failed condition to stderr and flushes it before abort ends the
 * process.
 */
#include "platform/foundation/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace platform::detail {

void assertionFailed(const char* file, int line, const char* condition, const char* message) noexcept {
  std::fprintf(stderr, "%s:%d: assertion failed: %s: %s\n", file, line, condition, message);
  std::fflush(stderr);
  std::abort();
}

}  // namespace platform::detail
