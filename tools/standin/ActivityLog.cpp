/*
 * Builds one timestamped UTC line per event and writes it whole to the shared stream.
 */
#include "tools/standin/ActivityLog.h"

#include <chrono>
#include <ctime>
#include <iomanip>
#include <sstream>

namespace standin {

void ActivityLog::write(std::uint16_t port, std::string_view what) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  std::ostringstream line;
  // The width applies to the milliseconds only; 7 is written as "007".
  line << std::put_time(&utc, "%Y-%m-%dT%H:%M:%S") << '.' << std::setw(3) << std::setfill('0') << millis
       << "Z 127.0.0.1:" << port << ' ' << what << '\n';
  // The line is complete by now, so the lock covers just the output and lines from different
  // threads cannot mix.
  std::lock_guard lock(mutex_);
  out_ << line.str() << std::flush;
}

std::string ActivityLog::printable(std::string_view action) {
  constexpr std::size_t kLongest = 64;
  std::string out;
  // Quotes and line breaks become "?" too, so an action cannot end its line early.
  for (char c : action.substr(0, kLongest)) out += (c >= 0x20 && c < 0x7f && c != '"') ? c : '?';
  if (action.size() > kLongest) out += "...";
  return out;
}

}  // namespace standin
