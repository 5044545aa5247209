#pragma once
// How many HTTP transfers the process has under way, for a caller that waits
// in real time only while one may still report (tests that otherwise step a
// virtual clock).

#include <cstddef>

namespace platform {

// Requests of every HttpClient of the process that have not made their final
// report nor been cancelled: the sum of their clients' activeCount().
std::size_t activeHttpRequests();

}  // namespace platform
