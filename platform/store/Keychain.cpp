/*
 * Keeps the items in a map that mirrors one JSON file. find, set and remove take the mutex and
 * call loadLocked, which reads the file the first time; methods whose names end in Locked expect
 * the mutex to be held already. A change goes through changedLocked, which saves at once or,
 * inside a batch, leaves that to the end of the outermost one. dirty_ stays set after a failed
 * save, so a later save writes the whole map again.
 */
#include "platform/store/Keychain.h"

#include <sys/stat.h>

#include <boost/json.hpp>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "platform/crypto/Base64.h"
#include "platform/foundation/Bytes.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FileLocations.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kFormat = 1;
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

using Items = std::map<std::pair<std::string, std::string>, std::string>;

// Answers null both for a missing field and for one that is not text. The pointer leads into the
// parsed document and is good only while that lives.
const boost::json::string* stringField(const boost::json::object& object, std::string_view name) {
  const auto* value = object.if_contains(name);
  return value != nullptr && value->is_string() ? &value->get_string() : nullptr;
}

// The items of a saved file, or nothing with the reason in `problem`. The
// whole file is checked before anything is taken from it.
std::optional<Items> parseItems(const std::string& text, std::string& problem) {
  boost::json::parse_options options;
  // The format nests three deep (root, list, item), so 8 leaves room and still bounds the parser.
  options.max_depth = 8;
  // Services and accounts are stored as given, whatever their bytes.
  options.allow_invalid_utf8 = true;
  boost::system::error_code ec;
  const boost::json::value parsed = boost::json::parse(text, ec, boost::json::storage_ptr(), options);
  if (ec) {
    problem = ec.message();
    return std::nullopt;
  }
  const auto* root = parsed.if_object();
  const auto* format = root != nullptr ? root->if_contains("format") : nullptr;
  // A root that is not an object leaves format null and stops here, so root can be used without a
  // test below.
  if (format == nullptr || !format->is_int64() || format->get_int64() != kFormat) {
    problem = "not a keychain file of a known format";
    return std::nullopt;
  }
  const auto* list = root->if_contains("items");
  if (list == nullptr || !list->is_array()) {
    problem = "no list of items";
    return std::nullopt;
  }

  Items items;
  for (const auto& entry : list->get_array()) {
    const auto* item = entry.if_object();
    const auto* service = item != nullptr ? stringField(*item, "service") : nullptr;
    const auto* account = item != nullptr ? stringField(*item, "account") : nullptr;
    const auto* value = item != nullptr ? stringField(*item, "value") : nullptr;
    if (service == nullptr || account == nullptr || value == nullptr) {
      problem = "an item without a service, an account or a value";
      return std::nullopt;
    }
    // Values are any bytes, which JSON text cannot carry as they are, hence base64.
    auto bytes = crypto::base64Decode(*value);
    if (!bytes) {
      problem = "a value that is not base64";
      return std::nullopt;
    }
    // try_emplace leaves an existing item alone, so a false `added` reveals a duplicate. Nothing
    // tells which of the two is right, so the whole file is refused.
    auto [where, added] = items.try_emplace(Items::key_type(*service, *account), asString(*bytes));
    if (!added) {
      problem = "an item stored twice";
      return std::nullopt;
    }
  }
  return items;
}

std::string serializeItems(const Items& items) {
  boost::json::array list;
  list.reserve(items.size());
  // The map is ordered by service, then account, so equal items give equal text.
  for (const auto& [key, value] : items) {
    list.emplace_back(boost::json::object{
        {"service", key.first},
        {"account", key.second},
        {"value", crypto::base64Encode(asView(value))},
    });
  }
  return boost::json::serialize(boost::json::object{{"format", kFormat}, {"items", std::move(list)}});
}

// Takes group and other permissions away from `path` when it is of the
// expected kind and has any.
void narrowMode(const fs::path& path, bool folder, mode_t mode) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return;
  if (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)) return;
  // The mode is set exactly: a file of 0644 becomes 0600, and so does one of 0400.
  if ((info.st_mode & 0777) != mode) ::chmod(path.c_str(), mode);
}

// A bare file name has no parent path; its folder is the current one.
fs::path folderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

}  // namespace

Keychain& Keychain::shared() {
  static Keychain instance(standardFile());
  return instance;
}

fs::path Keychain::standardFile() {
  return FileLocations::shared().libraryDir() / "Keychain" / "keychain.json";
}

Keychain::Keychain(fs::path file) : file_(std::move(file)) {}

Keychain::~Keychain() {
  std::lock_guard lock(mutex_);
  // The derived part is already destroyed here, so this save uses Keychain's own replaceFile and
  // not an override.
  if (dirty_) saveLocked();
}

void Keychain::narrowModesLocked() {
  narrowMode(folderOf(file_), true, kFolderMode);
  narrowMode(file_, false, kFileMode);
}

void Keychain::loadLocked() {
  if (loaded_) return;
  // Set before reading, so a damaged file is dealt with once and not read again on the next call.
  loaded_ = true;

  // Temporary files of a save that never finished hold nothing we need.
  std::error_code ec;
  const std::string temporaryPrefix = file_.filename().string() + std::string(kTemporaryFileMarker);
  // A missing folder sets ec, and the loop does not run.
  for (fs::directory_iterator it(folderOf(file_), ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().starts_with(temporaryPrefix)) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
  narrowModesLocked();

  // symlink_status does not follow a link, so a dangling link counts as present and takes the path
  // of an unreadable file. With nothing there the keychain starts empty without a report.
  if (!fs::exists(fs::symlink_status(file_, ec))) return;
  std::string problem;
  std::error_code readError;
  if (auto text = readFileLimited(file_, kMaxFileBytes, &readError)) {
    if (auto items = parseItems(*text, problem)) {
      items_ = std::move(*items);
      return;
    }
  } else {
    problem = readError.message();
  }

  // Keep the damaged file for inspection (it may still hold secrets, so it
  // keeps its narrow mode) and start afresh.
  setDamagedFileAside("Keychain", file_, problem, "an empty keychain");
}

bool Keychain::replaceFile(const fs::path& temporary, const fs::path& target) {
  return ::rename(temporary.c_str(), target.c_str()) == 0;
}

bool Keychain::saveLocked() {
  std::string problem;
  bool saved = false;
  if (!FileLocations::createDirectories(folderOf(file_))) {
    problem = "cannot create its folder";
  } else {
    narrowModesLocked();
    const AtomicWriteOptions options{
        .permissions = fs::perms::owner_read | fs::perms::owner_write,
        .replace = [this](const fs::path& temporary,
                          const fs::path& target) { return replaceFile(temporary, target); },
    };
    std::error_code error;
    saved = writeFileAtomically(file_, serializeItems(items_), options, &error);
    if (!saved) problem = error.message();
  }

  // On failure the map stays ahead of the file, and this flag makes the next save try again.
  dirty_ = !saved;
  if (saved) {
    // A success arms the message again, so a run of failures is reported once, and a later run
    // once more.
    reportedFailure_ = false;
  } else if (!reportedFailure_) {
    reportedFailure_ = true;
    std::fprintf(stderr, "Keychain: could not save %s (%s); changes are kept and saving will be retried\n",
                 file_.c_str(), problem.c_str());
  }
  return saved;
}

bool Keychain::changedLocked() {
  dirty_ = true;
  // Inside a batch true means accepted, not yet written.
  return batchDepth_ > 0 || saveLocked();
}

std::optional<std::string> Keychain::find(std::string_view service, std::string_view account) {
  std::lock_guard lock(mutex_);
  loadLocked();
  const auto it = items_.find(Key(service, account));
  if (it == items_.end()) return std::nullopt;
  return it->second;
}

bool Keychain::set(std::string_view service, std::string_view account, std::string_view value) {
  std::lock_guard lock(mutex_);
  loadLocked();
  auto [it, added] = items_.try_emplace(Key(service, account), value);
  if (!added) {
    // An unchanged value costs no rewrite, unless earlier changes still wait to be saved.
    if (it->second == value && !dirty_) return true;
    it->second.assign(value);
  }
  return changedLocked();
}

bool Keychain::remove(std::string_view service, std::string_view account) {
  std::lock_guard lock(mutex_);
  loadLocked();
  if (items_.erase(Key(service, account)) == 0) return false;
  return changedLocked();
}

void Keychain::beginBatch() {
  std::lock_guard lock(mutex_);
  ++batchDepth_;
}

bool Keychain::endBatch() {
  std::lock_guard lock(mutex_);
  // An endBatch without a beginBatch must not take the depth below zero, or the next batch would
  // count as closed while open.
  if (batchDepth_ > 0) --batchDepth_;
  if (batchDepth_ > 0) return true;
  return !dirty_ || saveLocked();
}

Keychain::Batch::Batch(Keychain& keychain) : keychain_(keychain) { keychain_.beginBatch(); }

Keychain::Batch::~Batch() { commit(); }

bool Keychain::Batch::commit() {
  // The destructor calls commit too; open_ makes sure the depth is lowered once per batch.
  if (!open_) return true;
  open_ = false;
  return keychain_.endBatch();
}

}  // namespace platform
