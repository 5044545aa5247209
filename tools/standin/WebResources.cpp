/*
 * Reads a folder into memory once and answers web requests from that copy, so a later change on
 * disk does not show. Each path gets a handler on the endpoint that looks up its bytes and its
 * fault anew at every request, which is why put, setFault and clearFault take effect while the
 * endpoint is serving. Both maps sit in one shared State behind its mutex, because requests and
 * callers may be on different threads.
 */
#include "tools/standin/WebResources.h"

#include <filesystem>
#include <limits>
#include <system_error>

#include "tools/standin/StandinFiles.h"

namespace fs = std::filesystem;

namespace standin {

namespace {

// "bytes=N-" or "bytes=N-M" with decimal numbers; nothing for anything else.
std::optional<std::pair<std::size_t, std::optional<std::size_t>>> parseRange(std::string_view text) {
  constexpr std::string_view kUnit = "bytes=";
  if (text.substr(0, kUnit.size()) != kUnit) return std::nullopt;
  text.remove_prefix(kUnit.size());
  const auto number = [](std::string_view digits) -> std::optional<std::size_t> {
    // Fifteen digits keep the value below 10^15, so the multiplication by ten cannot overflow a
    // 64-bit size; a longer number leaves the whole header unread.
    if (digits.empty() || digits.size() > 15) return std::nullopt;
    std::size_t value = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
  };
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  // "bytes=-5" has no digits before the dash and gives nothing, and so does "bytes=0-1,4-5", where
  // the comma fails as a digit. The caller then sends the whole file.
  const auto first = number(text.substr(0, dash));
  if (!first) return std::nullopt;
  const std::string_view rest = text.substr(dash + 1);
  if (rest.empty()) return std::make_pair(*first, std::optional<std::size_t>());
  const auto last = number(rest);
  if (!last || *last < *first) return std::nullopt;
  return std::make_pair(*first, last);
}

}  // namespace

WebResources::WebResources(WebEndpoint& endpoint, std::string prefix, const std::string& folder)
    : endpoint_(endpoint), prefix_(std::move(prefix)), state_(std::make_shared<State>()) {
  std::error_code error;
  if (folder.empty() || !fs::is_directory(folder, error)) return;
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (!it->is_regular_file()) continue;
    const std::string relative = fs::relative(it->path(), folder).generic_string();
    if (relative == "README.md") continue;
    // A file that cannot be read is not served (rather than served empty).
    std::string fault;
    std::optional<std::string> bytes = readWholeFile(it->path(), std::numeric_limits<std::size_t>::max(), fault);
    if (bytes) put(relative, std::move(*bytes));
  }
}

std::string WebResources::path(std::string_view relativePath) const {
  return prefix_ + "/" + std::string(relativePath);
}

std::string WebResources::url(std::string_view relativePath) const { return endpoint_.url(path(relativePath)); }

std::vector<std::string> WebResources::paths() const {
  std::lock_guard lock(state_->mutex);
  std::vector<std::string> out;
  for (const auto& [name, bytes] : state_->files) out.push_back(name);
  return out;
}

std::optional<std::string> WebResources::bytes(std::string_view relativePath) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->files.find(relativePath);
  if (it == state_->files.end()) return std::nullopt;
  return it->second;
}

void WebResources::put(const std::string& relativePath, std::string bytes) {
  {
    std::lock_guard lock(state_->mutex);
    state_->files[relativePath] = std::move(bytes);
  }
  // The bytes are stored before the handler is registered, so that no request for a new path meets
  // a missing entry.
  serve(relativePath);
}

void WebResources::setFault(const std::string& relativePath, const ResourceFault& fault) {
  bool known = false;
  {
    std::lock_guard lock(state_->mutex);
    state_->faults[relativePath] = fault;
    known = state_->files.contains(relativePath);
  }
  // put locks the same mutex, so it is called only after the block above has released it. The
  // fault is already recorded by then, and the path's first answer shows it.
  if (!known) put(relativePath, "");
}

void WebResources::clearFault(const std::string& relativePath) {
  std::lock_guard lock(state_->mutex);
  state_->faults.erase(relativePath);
}

void WebResources::serve(const std::string& relativePath) {
  // The endpoint keeps the handler, so the handler holds the state weakly: once this object is
  // gone it answers 404 instead of keeping the bytes alive or reading a dead object.
  std::weak_ptr<State> weak = state_;
  endpoint_.handle(path(relativePath), [weak, relativePath](const WebRequest& request) {
    const auto state = weak.lock();
    if (!state) return WebAnswer{.status = 404};
    std::string bytes;
    std::optional<ResourceFault> fault;
    {
      std::lock_guard lock(state->mutex);
      auto file = state->files.find(relativePath);
      if (file == state->files.end()) return WebAnswer{.status = 404};
      bytes = file->second;
      if (auto it = state->faults.find(relativePath); it != state->faults.end()) fault = it->second;
    }
    // A status fault skips the range and the body, so truncateAfter and holdAfter play no part in
    // it.
    if (fault && fault->status != 0) {
      return WebAnswer{.status = fault->status, .delaySeconds = fault->delaySeconds, .drop = fault->drop};
    }
    WebAnswer answer = rangeAnswer(bytes, request.header("Range"));
    if (fault) {
      answer.drop = fault->drop;
      answer.truncateAfter = fault->truncateAfter;
      answer.holdAfter = fault->holdAfter;
      answer.delaySeconds = fault->delaySeconds;
    }
    return answer;
  });
}

WebAnswer WebResources::rangeAnswer(const std::string& bytes, const std::string& rangeHeader) {
  WebAnswer answer;
  answer.headers.emplace_back("Content-Type", "application/octet-stream");
  answer.headers.emplace_back("Accept-Ranges", "bytes");
  const auto range = rangeHeader.empty() ? std::nullopt : parseRange(rangeHeader);
  if (!range) {  // no Range, or one this server does not read: the whole file
    answer.body = bytes;
    return answer;
  }
  const std::size_t total = bytes.size();
  if (range->first >= total) {
    answer.status = 416;
    answer.headers.emplace_back("Content-Range", "bytes */" + std::to_string(total));
    return answer;
  }
  // An open or overlong end is cut to the last byte. For ten bytes, "bytes=4-99" gives last = 9,
  // the header "bytes 4-9/10" and a body of 9 - 4 + 1 = 6 bytes.
  const std::size_t last = std::min(range->second.value_or(total - 1), total - 1);
  answer.status = 206;
  answer.headers.emplace_back("Content-Range", "bytes " + std::to_string(range->first) + "-" +
                                                   std::to_string(last) + "/" + std::to_string(total));
  answer.body = bytes.substr(range->first, last - range->first + 1);
  return answer;
}

}  // namespace standin
