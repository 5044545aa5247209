#pragma once
// How much background work the process's dispatch queues still hold, for a
// caller that waits in real time only while such work may still post a
// result to its loop (tests that otherwise step a virtual clock).

#include <cstddef>

namespace platform {

// Tasks queued or running on any DispatchQueue of the process. A result of
// DispatchQueue::async(work, done) is posted to its loop before its work
// stops counting here.
std::size_t pendingDispatchTasks();

}  // namespace platform
