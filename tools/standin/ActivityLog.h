#pragma once
// The stand-in's log of what its game endpoints see: one line per connection
// opened and closed and per request, with the time, the endpoint's port, the
// action, the tag and the outcome. It never holds a key, a session or a body.
// Safe to use from any thread.

#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

namespace standin {

class ActivityLog {
 public:
  // Writes to `out`, which must outlive the log.
  explicit ActivityLog(std::ostream& out) : out_(out) {}

  // "<UTC time> 127.0.0.1:<port> <what>", flushed at once.
  void write(std::uint16_t port, std::string_view what);

  // `action` as it may stand in a line: printable ASCII only (others become
  // "?"), 64 characters at most.
  static std::string printable(std::string_view action);

 private:
  std::mutex mutex_;
  std::ostream& out_;
};

}  // namespace standin
