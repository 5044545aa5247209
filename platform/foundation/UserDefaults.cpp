/*
 * Keeps two dictionaries behind one mutex: values_, loaded from and saved to the JSON file, and
 * registered_, which answers only for keys missing from values_. The constructor loads the file;
 * after that, reads go through objectForKey, and the typed getters convert the copy it answers.
 * The typed setters go through setObject, which changes values_ and rewrites the whole file before
 * returning. dirty_ records that memory is ahead of the disk; while it is set, even storing an
 * equal value or removing an absent key tries the save again.
 */
#include "platform/foundation/UserDefaults.h"

#include <cstdio>
#include <ctime>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/foundation/FileIO.h"
#include "platform/foundation/FileLocations.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// A saved file larger than this is not ours: it is set aside as corrupt.
constexpr std::size_t kMaxDefaultsFileBytes = 64u << 20;

// Depth-limited, so that a hostile value cannot recurse without bound.
bool withinDepth(const Value& value, std::size_t budget) {
  // Only containers use up budget: starting from 512, the 512th nested container arrives with 1
  // left and may hold scalars, while a 513th arrives with 0 and is refused, even when empty.
  if (!value.is_object() && !value.is_array()) return true;
  if (budget == 0) return false;
  if (value.is_object()) {
    for (const auto& entry : value.get_object()) {
      if (!withinDepth(entry.value(), budget - 1)) return false;
    }
  } else {
    for (const auto& item : value.get_array()) {
      if (!withinDepth(item, budget - 1)) return false;
    }
  }
  return true;
}

std::optional<Dict> parseDefaults(const std::string& text, std::string& problem) {
  boost::json::parse_options options;
  // The top-level object that holds the keys is a level of its own, so a value 512 containers deep
  // sits 513 deep in the file.
  options.max_depth = UserDefaults::kMaxDepth + 1;
  // Stored text may be any bytes (data read from property lists, say).
  options.allow_invalid_utf8 = true;
  boost::system::error_code ec;
  Value parsed = boost::json::parse(text, ec, boost::json::storage_ptr(), options);
  if (ec) {
    problem = ec.message();
    return std::nullopt;
  }
  if (!parsed.is_object()) {
    problem = "not a JSON object";
    return std::nullopt;
  }
  return std::move(parsed.get_object());
}

}  // namespace

UserDefaults& UserDefaults::standard() {
  // The static is initialised once even when several threads arrive together, so the bundle's
  // defaults are registered before any caller gets the reference.
  static UserDefaults& instance = []() -> UserDefaults& {
    static UserDefaults defaults(standardFile());
    defaults.registerBundleDefaults(FileLocations::shared().bundleRoot() / kBundleDefaultsFile);
    return defaults;
  }();
  return instance;
}

void UserDefaults::registerBundleDefaults(const fs::path& file) {
  std::error_code ec;
  auto text = readFileLimited(file, kMaxDefaultsFileBytes, &ec);
  if (!text) {
    if (ec != std::errc::no_such_file_or_directory) {
      std::fprintf(stderr, "UserDefaults: %s cannot be read (%s); no defaults registered from it\n",
                   file.c_str(), ec.message().c_str());
    }
    return;
  }
  std::string problem;
  auto defaults = parseDefaults(*text, problem);
  if (!defaults) {
    std::fprintf(stderr, "UserDefaults: %s cannot be read (%s); no defaults registered from it\n",
                 file.c_str(), problem.c_str());
    return;
  }
  registerDefaults(*defaults);
}

fs::path UserDefaults::standardFile() {
  return FileLocations::shared().libraryDir() / "Preferences" / "defaults.json";
}

// No lock is taken, as no other thread can hold the object yet.
UserDefaults::UserDefaults(fs::path file) : file_(std::move(file)) { load(); }

UserDefaults::~UserDefaults() {
  std::lock_guard lock(mutex_);
  // Any derived part is already destroyed here, so the save uses this class's own replaceFile.
  if (dirty_) saveLocked();
}

void UserDefaults::load() {
  std::error_code ec;
  // Temporary files of a save that never finished hold nothing we need.
  const std::string temporaryPrefix = file_.filename().string() + std::string(kTemporaryFileMarker);
  for (fs::directory_iterator it(file_.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().starts_with(temporaryPrefix)) {
      // A separate error code, so that a file that cannot be removed does not end the scan through
      // `ec`.
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }

  // symlink_status does not follow links, so a dangling link goes on to the read below instead of
  // passing for a first start. With no file at all, the values stay empty and nothing is reported.
  if (!fs::exists(fs::symlink_status(file_, ec))) return;
  std::string problem;
  std::optional<Dict> loaded;
  std::error_code readError;
  if (auto text = readFileLimited(file_, kMaxDefaultsFileBytes, &readError)) {
    loaded = parseDefaults(*text, problem);
  } else {
    problem = readError.message();
  }
  if (loaded) {
    values_ = std::move(*loaded);
    return;
  }

  // Keep the damaged file for inspection and start afresh.
  setDamagedFileAside("UserDefaults", file_, problem, "empty defaults");
}

bool UserDefaults::replaceFile(const fs::path& temporary, const fs::path& target) {
  return ::rename(temporary.c_str(), target.c_str()) == 0;
}

// The caller must hold mutex_, which is not recursive and so must not be locked again in here.
bool UserDefaults::saveLocked() {
  std::string problem;
  const auto folder = file_.parent_path();
  bool saved = false;
  // A bare file name has an empty parent path, which stands for the current folder.
  if (!FileLocations::createDirectories(folder.empty() ? fs::path(".") : folder)) {
    problem = "cannot create its folder";
  } else {
    const AtomicWriteOptions options{
        .permissions = fs::perms::owner_read | fs::perms::owner_write,
        .replace = [this](const fs::path& temporary, const fs::path& target) { return replaceFile(temporary, target); },
    };
    std::error_code error;
    saved = writeFileAtomically(file_, boost::json::serialize(values_), options, &error);
    if (!saved) problem = error.message();
  }

  // Set on both outcomes: a failure leaves the change in values_ and marks it for the next
  // attempt, a success clears what earlier failures left.
  dirty_ = !saved;
  if (saved) {
    // Only the first of a run of failures is reported; a success makes the next failure count as
    // new.
    reportedFailure_ = false;
  } else if (!reportedFailure_) {
    reportedFailure_ = true;
    std::fprintf(stderr, "UserDefaults: could not save %s (%s); changes are kept and saving will be retried\n",
                 file_.c_str(), problem.c_str());
  }
  return saved;
}

// Leaves values_ and dirty_ alone, so registering neither hides a value the user set nor causes a
// save.
void UserDefaults::registerDefaults(const Dict& defaults) {
  std::lock_guard lock(mutex_);
  for (const auto& entry : defaults) registered_.insert_or_assign(entry.key(), entry.value());
}

// Answers a copy made under the lock; a pointer into the dictionary could be left dangling by
// another thread's change.
Value UserDefaults::objectForKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  if (const auto* value = values_.if_contains(key)) return *value;
  if (const auto* value = registered_.if_contains(key)) return *value;
  return Value();
}

std::string UserDefaults::stringForKey(std::string_view key) const {
  const Value value = objectForKey(key);
  if (value.is_string() || value.is_number() || value.is_bool()) return stringValue(value);
  return {};
}

// The conversions work on the copy, after the lock is released. A stored string "12px" reads as
// the integer 12, and a stored 2.9 as 2.
std::int64_t UserDefaults::integerForKey(std::string_view key) const { return int64Value(objectForKey(key)); }
bool UserDefaults::boolForKey(std::string_view key) const { return boolValue(objectForKey(key)); }
float UserDefaults::floatForKey(std::string_view key) const { return floatValue(objectForKey(key)); }
double UserDefaults::doubleForKey(std::string_view key) const { return doubleValue(objectForKey(key)); }

Dict UserDefaults::dictionaryForKey(std::string_view key) const {
  Value value = objectForKey(key);
  // Moving is fine here because `value` is a local copy; the stored object stays as it was.
  return value.is_object() ? std::move(value.get_object()) : Dict();
}

List UserDefaults::arrayForKey(std::string_view key) const {
  Value value = objectForKey(key);
  return value.is_array() ? std::move(value.get_array()) : List();
}

bool UserDefaults::setObject(std::string_view key, Value value) {
  if (value.is_null()) {
    removeObjectForKey(key);
    return true;
  }
  // Refusing such a value protects the other settings: parseDefaults would fail on the saved file
  // at the next start, and the whole file would be set aside.
  if (!withinDepth(value, kMaxDepth)) {
    std::fprintf(stderr, "UserDefaults: value for \"%.*s\" nested too deeply; not stored\n",
                 static_cast<int>(key.size()), key.data());
    return false;
  }
  std::lock_guard lock(mutex_);
  const auto* old = values_.if_contains(key);
  // An equal value needs no write, unless an earlier save failed and the file is still behind.
  if (old != nullptr && *old == value && !dirty_) return true;
  values_.insert_or_assign(key, std::move(value));
  // The result is not passed on: the value is in memory either way, and dirty_ remembers a
  // failure.
  saveLocked();
  return true;
}

// These setters can drop setObject's answer, since a scalar or a string is never nested too
// deeply.
void UserDefaults::setInteger(std::string_view key, std::int64_t value) { setObject(key, Value(value)); }
void UserDefaults::setBool(std::string_view key, bool value) { setObject(key, Value(value)); }
void UserDefaults::setFloat(std::string_view key, float value) {
  // Widening to double is exact, so floatForKey gives back the same float, though 0.1f is seen by
  // doubleForKey as about 0.10000000149.
  setObject(key, Value(static_cast<double>(value)));
}
void UserDefaults::setDouble(std::string_view key, double value) { setObject(key, Value(value)); }
void UserDefaults::setString(std::string_view key, std::string_view value) { setObject(key, Value(value)); }

void UserDefaults::removeObjectForKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  // Removing an absent key writes nothing unless a failed save is pending. Once a key is erased,
  // its registered value, if there is one, answers again.
  if (values_.erase(key) == 0 && !dirty_) return;
  saveLocked();
}

bool UserDefaults::synchronize() {
  std::lock_guard lock(mutex_);
  // With nothing pending this answers true without touching the disk.
  return !dirty_ || saveLocked();
}

}  // namespace platform
