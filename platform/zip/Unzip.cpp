/*
 * Unpacks a zip archive through minizip, from a path or from bytes in memory, in two passes over
 * its entries. Both entry points open a handle and pass it to extract, which lets check read every
 * header before it creates the destination, then walks the list again to make folders and stream
 * file data. The handle has one current entry that both passes move, so calls on it must stay in
 * order. A single UnzipResult gathers the counts, and a failure in the second pass carries them
 * out.
 */
#include "platform/zip/Unzip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/PathNames.h"

namespace fs = std::filesystem;

namespace platform::zip {

namespace {

// Longest entry name accepted, in bytes: 4096 passes the length test, 4097 does not.
constexpr std::size_t kNameCap = 4096;
constexpr unsigned kUnixArchiverHost = 3;  // "version made by" high byte of Unix archivers

// ---- Archives held in memory ----

struct MemoryArchive {
  ByteView bytes;
  // Offset of the next byte to read; memoryRead and memorySeek keep it between 0 and bytes.size().
  std::uint64_t position = 0;
};

voidpf ZCALLBACK memoryOpen(voidpf opaque, const void* /*name*/, int mode) {
  // Only a read-only open is accepted, as memoryWrite stores nothing.
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  auto* archive = static_cast<MemoryArchive*>(opaque);
  archive->position = 0;
  // The stream handed back is the opaque object itself, so one archive has one position, rewound
  // by each open.
  return archive;
}

uLong ZCALLBACK memoryRead(voidpf /*opaque*/, voidpf stream, void* buffer, uLong size) {
  auto* archive = static_cast<MemoryArchive*>(stream);
  // Reading at the end gives 0 bytes; the test also keeps the subtraction below from wrapping.
  if (archive->position >= archive->bytes.size()) return 0;
  const std::uint64_t left = archive->bytes.size() - archive->position;
  // A short read is allowed: with 10 bytes, position 7 and size 5, left is 3, so 3 bytes are
  // copied and position becomes 10.
  const uLong n = static_cast<uLong>(std::min<std::uint64_t>(left, size));
  std::memcpy(buffer, archive->bytes.data() + archive->position, n);
  archive->position += n;
  return n;
}

uLong ZCALLBACK memoryWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK memoryTell(voidpf /*opaque*/, voidpf stream) {
  return static_cast<MemoryArchive*>(stream)->position;
}

long ZCALLBACK memorySeek(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin) {
  auto* archive = static_cast<MemoryArchive*>(stream);
  std::uint64_t base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      base = 0;
      break;
    case ZLIB_FILEFUNC_SEEK_CUR:
      base = archive->position;
      break;
    case ZLIB_FILEFUNC_SEEK_END:
      base = archive->bytes.size();
      break;
    default:
      return -1;
  }
  // Written as two comparisons so that base + offset cannot overflow. With 100 bytes and base 60,
  // offset 40 lands on 100, which is allowed, while 41 answers -1 and leaves position alone. As
  // offset is unsigned, a seek from the end succeeds only with 0.
  if (offset > archive->bytes.size() || base > archive->bytes.size() - offset) return -1;
  archive->position = base + offset;
  return 0;
}

// The bytes belong to the caller of unzipBytes, so there is nothing to free here.
int ZCALLBACK memoryClose(voidpf, voidpf) { return 0; }
int ZCALLBACK memoryError(voidpf, voidpf) { return 0; }

// ---- One open archive ----

class Archive {
 public:
  explicit Archive(unzFile file) : file_(file) {}
  ~Archive() {
    // Closes the handle on every way out of unzipFile and unzipBytes.
    if (file_ != nullptr) unzClose(file_);
  }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  unzFile get() const { return file_; }

 private:
  unzFile file_;
};

struct EntryInfo {
  std::string name;
  unz_file_info64 info{};
  bool folder = false;
};

// The current entry's name and header; nothing when the header is damaged.
std::optional<EntryInfo> currentEntry(unzFile file) {
  EntryInfo entry;
  std::array<char, kNameCap + 1> name{};
  if (unzGetCurrentFileInfo64(file, &entry.info, name.data(), static_cast<uLong>(kNameCap), nullptr, 0,
                              nullptr, 0) != UNZ_OK) {
    return std::nullopt;
  }
  // size_filename is the length the header gives, which may be more than the buffer received.
  const std::size_t length = std::min<std::size_t>(entry.info.size_filename, kNameCap);
  entry.name.assign(name.data(), length);  // a NUL inside stays and is refused by the name rules
  // A name over the cap arrives cut. The extra byte makes it 4097 long, so isSafeEntryName refuses
  // it by length; without it the shortened name could pass as the real one.
  if (entry.info.size_filename > kNameCap) entry.name.push_back('\0');
  entry.folder = !entry.name.empty() && entry.name.back() == '/';
  return entry;
}

// Whether the entry is a link, a device or anything but a file or a folder.
bool isSpecialFile(const unz_file_info64& info) {
  if ((info.version >> 8) != kUnixArchiverHost) return false;
  // The Unix mode sits in the upper 16 bits: 0120777 there gives S_IFLNK and is refused, 0100644
  // gives S_IFREG and passes. Type 0 means no file type was recorded, and passes too.
  const unsigned type = (info.external_fa >> 16) & S_IFMT;
  return type != 0 && type != S_IFREG && type != S_IFDIR;
}

UnzipResult refuse(UnzipStatus status, std::string entry = {}) {
  UnzipResult result;
  result.status = status;
  result.entry = std::move(entry);
  return result;
}

// Checks every entry before anything is written.
UnzipResult check(unzFile file, const UnzipLimits& limits) {
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(file, &global) != UNZ_OK) return refuse(UnzipStatus::Corrupt);
  // Turns away an archive that declares too many entries before walking them.
  if (global.number_entry > limits.maxEntries) return refuse(UnzipStatus::TooLarge);
  std::uint64_t declared = 0;
  std::size_t seen = 0;
  for (int at = unzGoToFirstFile(file); at != UNZ_END_OF_LIST_OF_FILE; at = unzGoToNextFile(file)) {
    if (at != UNZ_OK) return refuse(UnzipStatus::Corrupt);
    // Counted again during the walk, so that the limit does not rest on the declared number alone.
    if (++seen > limits.maxEntries) return refuse(UnzipStatus::TooLarge);
    const auto entry = currentEntry(file);
    if (!entry) return refuse(UnzipStatus::Corrupt);
    if (!isSafeEntryName(entry->name) || isSpecialFile(entry->info)) {
      return refuse(UnzipStatus::UnsafeEntry, entry->name);
    }
    if ((entry->info.flag & 1u) != 0) return refuse(UnzipStatus::Corrupt, entry->name);  // enciphered
    // The first test keeps the subtraction in the second from wrapping. With a cap of 100 and 70
    // declared so far, an entry of 30 passes (70 > 70 is false) and one of 31 is refused (70 >
    // 69).
    if (entry->info.uncompressed_size > limits.maxTotalBytes ||
        declared > limits.maxTotalBytes - entry->info.uncompressed_size) {
      return refuse(UnzipStatus::TooLarge, entry->name);
    }
    declared += entry->info.uncompressed_size;
  }
  return {};
}

// Writes the current entry's data to `path`, counting against the cap.
UnzipResult extractCurrent(unzFile file, const std::string& name, const fs::path& path,
                           const UnzipLimits& limits, UnzipResult& total) {
  if (unzOpenCurrentFile(file) != UNZ_OK) return refuse(UnzipStatus::Corrupt, name);
  // O_NOFOLLOW makes the open fail when the last path component is a symbolic link. O_TRUNC
  // empties a file already there, so a name repeated in the archive replaces the earlier file and
  // counts again in total.files.
  platform::FileDescriptor out(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (out.get() < 0) {
    unzCloseCurrentFile(file);
    return refuse(UnzipStatus::WriteFailed, name);
  }
  std::array<char, 64 * 1024> buffer{};
  for (;;) {
    const int n = unzReadCurrentFile(file, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (n == 0) break;
    if (n < 0) {
      unzCloseCurrentFile(file);
      return refuse(UnzipStatus::Corrupt, name);
    }
    // Tested before the write, so total.bytes never passes the cap and the subtraction cannot
    // wrap. With a cap of 100000 and 65536 written, 34464 may still come; a chunk of 40000 is
    // refused and total.bytes stays 65536.
    if (static_cast<std::uint64_t>(n) > limits.maxTotalBytes - total.bytes) {
      unzCloseCurrentFile(file);
      return refuse(UnzipStatus::TooLarge, name);
    }
    if (!platform::writeAll(out.get(), buffer.data(), static_cast<std::size_t>(n))) {
      unzCloseCurrentFile(file);
      return refuse(UnzipStatus::WriteFailed, name);
    }
    // Added chunk by chunk, so a file that fails midway still shows in bytes, though not in files.
    total.bytes += static_cast<std::uint64_t>(n);
  }
  // Closing checks the entry's checksum.
  if (unzCloseCurrentFile(file) != UNZ_OK) return refuse(UnzipStatus::Corrupt, name);
  // Some write errors are reported only on close, so the file is counted after it.
  if (!out.close()) return refuse(UnzipStatus::WriteFailed, name);
  ++total.files;
  return {};
}

UnzipResult extract(unzFile file, const fs::path& destination, const UnzipLimits& limits) {
  if (UnzipResult checked = check(file, limits); !checked.ok()) return checked;
  if (!FileLocations::createDirectories(destination)) return refuse(UnzipStatus::WriteFailed);
  UnzipResult total;
  // A failure after writing began still tells what was written.
  const auto fail = [&total](UnzipResult failure) {
    failure.files = total.files;
    failure.bytes = total.bytes;
    return failure;
  };
  // check left the handle at the end of the list; this goes back to the first entry.
  for (int at = unzGoToFirstFile(file); at != UNZ_END_OF_LIST_OF_FILE; at = unzGoToNextFile(file)) {
    if (at != UNZ_OK) return fail(refuse(UnzipStatus::Corrupt));
    const auto entry = currentEntry(file);
    if (!entry) return fail(refuse(UnzipStatus::Corrupt));
    // Checked above; the join also refuses a name that would lead out through
    // a link already on disk.
    const auto path = FileLocations::joinInside(destination, entry->name);
    if (!path) return fail(refuse(UnzipStatus::UnsafeEntry, entry->name));
    if (entry->folder) {
      if (!FileLocations::createDirectories(*path))
        return fail(refuse(UnzipStatus::WriteFailed, entry->name));
      continue;
    }
    // An archive need not list a folder before its files: "a/b.txt" alone still needs "a" made
    // here.
    const fs::path parent = fs::path(*path).parent_path();
    if (!FileLocations::createDirectories(parent)) return fail(refuse(UnzipStatus::WriteFailed, entry->name));
    // A parent made just now is inside; one that was there must not be a link.
    if (!FileLocations::joinInside(destination, entry->name)) {
      return fail(refuse(UnzipStatus::UnsafeEntry, entry->name));
    }
    UnzipResult one = extractCurrent(file, entry->name, *path, limits, total);
    if (!one.ok()) return fail(std::move(one));
  }
  return total;
}

}  // namespace

bool isSafeEntryName(std::string_view name) noexcept {
  if (name.empty() || name.size() > kNameCap) return false;
  if (name.find('\\') != std::string_view::npos) return false;
  // Looks only at the second character: "C:x" and "a:b" are refused, "ab:c" goes on to the later
  // rules.
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
  std::string_view body = name;
  // Takes off one slash only: "dir/" is judged as "dir", while "dir//" goes on as "dir/".
  if (body.back() == '/') body.remove_suffix(1);
  // What is left of "/" is empty and of "./" is ".", and neither names an entry.
  if (body.empty() || body == ".") return false;
  return isAcceptableRelativeName(body);
}

UnzipResult unzipFile(const fs::path& archive, const fs::path& destination, const UnzipLimits& limits) {
  std::error_code error;
  // The error_code overload answers false for a missing path instead of throwing; a folder is
  // turned away as well.
  if (!fs::is_regular_file(archive, error)) return refuse(UnzipStatus::CannotOpen);
  Archive file(unzOpen64(archive.c_str()));
  if (file.get() == nullptr) return refuse(UnzipStatus::CannotOpen);
  return extract(file.get(), destination, limits);
}

UnzipResult unzipBytes(ByteView archive, const fs::path& destination, const UnzipLimits& limits) {
  // Declared before file and so destroyed after it: the callbacks reach this object through
  // opaque, also while the handle closes.
  MemoryArchive memory{archive, 0};
  zlib_filefunc64_def functions{};
  functions.zopen64_file = memoryOpen;
  functions.zread_file = memoryRead;
  functions.zwrite_file = memoryWrite;
  functions.ztell64_file = memoryTell;
  functions.zseek64_file = memorySeek;
  functions.zclose_file = memoryClose;
  functions.zerror_file = memoryError;
  functions.opaque = &memory;
  // The name is only a label, since memoryOpen ignores it.
  Archive file(unzOpen2_64("memory", &functions));
  if (file.get() == nullptr) return refuse(UnzipStatus::CannotOpen);
  return extract(file.get(), destination, limits);
}

std::string_view describe(UnzipStatus status) noexcept {
  switch (status) {
    case UnzipStatus::Ok:
      return "ok";
    case UnzipStatus::CannotOpen:
      return "cannot open";
    case UnzipStatus::Corrupt:
      return "corrupt";
    case UnzipStatus::UnsafeEntry:
      return "unsafe entry";
    case UnzipStatus::TooLarge:
      return "too large";
    case UnzipStatus::WriteFailed:
      return "write failed";
  }
  // Reached only by a value that is none of the enumerators.
  return "unknown";
}

}  // namespace platform::zip
