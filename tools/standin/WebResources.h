#pragma once
// The game's resource server as the stand-in serves it on a WebEndpoint:
// every file under a folder of the sample world (icons, frame folders, ".qy"
// packs), at "<prefix>/<relative path>", with byte ranges ("Range: bytes=N-"
// or "bytes=N-M": 206 with Content-Range; a start past the end: 416). A test
// can put a resource of its own or replace one, and make any resource answer
// a status, stall, come back truncated or drop the connection.

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/standin/WebEndpoint.h"

namespace standin {

// How a resource misbehaves.
struct ResourceFault {
  // Answer this status with an empty body instead of the file (0: the file).
  int status = 0;
  // Close the connection without answering.
  bool drop = false;
  // Send this many bytes of the body, then close (the length announced whole).
  std::optional<std::size_t> truncateAfter{};
  // Send this many bytes of the body, then wait for WebEndpoint::release().
  std::optional<std::size_t> holdAfter{};
  // Seconds to wait before answering.
  double delaySeconds = 0;
};

class WebResources {
 public:
  // Serves every regular file under `folder` (when it exists) at
  // `prefix` + "/" + its relative path on `endpoint`, which must outlive this.
  WebResources(WebEndpoint& endpoint, std::string prefix, const std::string& folder);

  // The address of a resource: endpoint URL of prefix + "/" + path.
  std::string url(std::string_view relativePath) const;
  // The URL path of a resource ("<prefix>/<path>").
  std::string path(std::string_view relativePath) const;
  // The relative paths served, sorted.
  std::vector<std::string> paths() const;
  // The bytes served at a relative path, or nothing.
  std::optional<std::string> bytes(std::string_view relativePath) const;

  // Serves `bytes` at the relative path, replacing any file there.
  void put(const std::string& relativePath, std::string bytes);
  // Makes the resource misbehave until clearFault; a path not served yet is
  // served (with an empty body) so that the fault applies.
  void setFault(const std::string& relativePath, const ResourceFault& fault);
  void clearFault(const std::string& relativePath);

  // The answer to a request for a resource's bytes (Range included).
  static WebAnswer rangeAnswer(const std::string& bytes, const std::string& rangeHeader);

 private:
  void serve(const std::string& relativePath);

  WebEndpoint& endpoint_;
  std::string prefix_;
  struct State {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> files;
    std::map<std::string, ResourceFault, std::less<>> faults;
  };
  std::shared_ptr<State> state_;
};

}  // namespace standin
