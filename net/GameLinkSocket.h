#pragma once
// What the server link needs of its socket: tagged writes, queued reads and a
// closing of the link. The link's owner adapts the platform's TCP socket to
// it; tests put a recording fake in its place. Reports come back through
// GameConnection's socket handlers.

#include <cstddef>
#include <cstdint>

#include "platform/foundation/Bytes.h"

class GameLinkSocket {
 public:
  virtual ~GameLinkSocket() = default;

  // Queues `bytes` for writing; the completed write is reported with `tag`.
  virtual void write(platform::Bytes bytes, std::int64_t tag) = 0;
  // Queues one read of at most `maxLength` bytes, with no time-out.
  virtual void read(std::int64_t tag, std::size_t maxLength) = 0;
  // The link cannot go on (the peer broke the framing): close the connection.
  virtual void close() = 0;
};
