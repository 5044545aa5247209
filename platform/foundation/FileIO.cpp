/*
 * Writes a whole file by way of a temporary sibling and a rename, reads a whole file under a size
 * cap, and moves damaged files out of the way. A write creates, writes, flushes, closes, renames
 * and flushes the folder, in that order; the first failure decides the error code and the
 * temporary file is unlinked. The only state shared between threads is the flush switch.
 */
#include "platform/foundation/FileIO.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <random>

#include "platform/foundation/FileDescriptor.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// errno as an error code; EIO when a failing call left errno unset.
std::error_code lastError() { return std::error_code(errno != 0 ? errno : EIO, std::generic_category()); }

bool fail(std::error_code* error, std::error_code code) {
  if (error != nullptr) *error = code;
  return false;
}

// Creates a new temporary file beside `file` and opens it for writing; -1
// with errno set when that fails.
int createTemporary(const fs::path& file, fs::perms permissions, std::string& temporary) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  // The bounds are inclusive: the array holds 62 characters and a NUL, 63 in all, so the highest
  // index is 63 - 2 = 61 and the NUL is never picked.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  const auto mode = static_cast<mode_t>(permissions & fs::perms::mask);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = file.string();
    temporary += kTemporaryFileMarker;
    for (int i = 0; i < 6; ++i) temporary += kLetters[pick(random)];
    // O_EXCL makes the call fail with EEXIST when the name is taken, so an existing file is never
    // opened; only that error leads to another name.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Flushes the folder's entries, so that a finished rename survives a crash.
// Best effort: some file systems refuse it and the data is safe regardless.
void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::atomic<bool>& writesReachTheDisk() {
  static std::atomic<bool> reach{true};
  return reach;
}

}  // namespace

void setAtomicWritesReachTheDisk(bool reach) { writesReachTheDisk().store(reach, std::memory_order_relaxed); }

bool atomicWritesReachTheDisk() { return writesReachTheDisk().load(std::memory_order_relaxed); }

bool writeFileAtomically(const fs::path& file, ByteView bytes, const AtomicWriteOptions& options,
                         std::error_code* error) {
  if (!file.has_filename()) return fail(error, std::make_error_code(std::errc::invalid_argument));
  std::string temporary;
  FileDescriptor fd(createTemporary(file, options.permissions, temporary));
  if (fd.get() < 0) return fail(error, lastError());

  // A write that returns 0 fails without setting errno; cleared here, it is reported as EIO
  // instead of some older error.
  errno = 0;
  const bool flush = atomicWritesReachTheDisk();
  // The data is flushed before the rename below, else a crash could leave the final name on a file
  // whose content never reached the disk.
  bool done = writeAll(fd.get(), bytes.data(), bytes.size()) && (!flush || ::fsync(fd.get()) == 0);
  std::error_code problem = done ? std::error_code() : lastError();
  // Closed even after a failed write, but a close error counts only when nothing failed earlier,
  // so the first cause is kept.
  if (!fd.close() && done) {
    done = false;
    problem = lastError();
  }
  if (done) {
    errno = 0;
    done = options.replace ? options.replace(temporary, file) : ::rename(temporary.c_str(), file.c_str()) == 0;
    if (!done) problem = lastError();
  }
  if (!done) {
    ::unlink(temporary.c_str());
    return fail(error, problem);
  }
  // A bare name such as "a.txt" has an empty parent path; its folder is the current one.
  if (flush) syncFolder(file.has_parent_path() ? file.parent_path() : fs::path("."));
  if (error != nullptr) error->clear();
  return true;
}

std::optional<std::string> readFileLimited(const fs::path& file, std::size_t maxBytes, std::error_code* error) {
  const auto refuse = [error](std::error_code code) -> std::optional<std::string> {
    fail(error, code);
    return std::nullopt;
  };
  // Not blocking, so that opening a pipe cannot hang; it is refused below.
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) return refuse(lastError());
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return refuse(lastError());
  if (S_ISDIR(info.st_mode)) return refuse(std::make_error_code(std::errc::is_a_directory));
  if (!S_ISREG(info.st_mode)) return refuse(std::make_error_code(std::errc::invalid_argument));
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    return refuse(std::make_error_code(std::errc::file_too_large));
  }

  // One byte more than the size found, to notice a file that grew meanwhile.
  std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
  std::size_t done = 0;
  for (;;) {
    if (done == bytes.size()) {
      if (done > maxBytes) return refuse(std::make_error_code(std::errc::file_too_large));
      // The full buffer about doubles, but never beyond one byte over the cap. With a cap of 100,
      // 11 bytes read give a size of 23 and 60 give 101; filling that last byte proves the file
      // too large.
      bytes.resize(std::min(maxBytes - done, done) + done + 1);
    }
    const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return refuse(lastError());
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  if (error != nullptr) error->clear();
  return bytes;
}

void setDamagedFileAside(std::string_view owner, const fs::path& file, std::string_view problem,
                         std::string_view fresh) {
  const std::string base = file.string() + ".corrupt-" + std::to_string(std::time(nullptr));
  std::error_code ec;
  fs::path aside = base;
  // symlink_status does not follow links, so a dangling link also counts as a taken name.
  for (int n = 1; fs::exists(fs::symlink_status(aside, ec)) && n < 1000; ++n) {
    aside = base + "-" + std::to_string(n);
  }
  fs::rename(file, aside, ec);
  const std::string what = ec ? "it could not be set aside" : "set aside as " + aside.filename().string();
  fmt::print(stderr, "{}: {} cannot be read ({}); {}, starting with {}\n", owner, file.string(), problem, what,
             fresh);
}

}  // namespace platform
