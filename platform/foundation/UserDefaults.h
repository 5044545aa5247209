#pragma once
// The user's settings: a JSON file under the library folder, answered from
// memory and written back atomically (temporary file, fsync, rename) on every
// change, so that a crash mid-save leaves the previous file whole. Values
// registered at start-up answer for keys that were never set and are not
// saved. Thread-safe.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

class UserDefaults {
 public:
  // The process-wide defaults, kept in standardFile(), with the bundle's
  // settings defaults (kBundleDefaultsFile) registered when first asked for.
  static UserDefaults& standard();
  // The bundle's file of registered defaults: one JSON object.
  static constexpr std::string_view kBundleDefaultsFile = "settings-defaults.json";
  // libraryDir()/Preferences/defaults.json.
  static std::filesystem::path standardFile();

  // Defaults kept in `file`, read now. A file that cannot be read or parsed is
  // renamed aside ("<file>.corrupt-<unix time>"), reported once on stderr,
  // and the defaults start empty. Temporary files left by an interrupted save
  // are removed.
  explicit UserDefaults(std::filesystem::path file);
  // Saves changes whose save failed so far.
  virtual ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  const std::filesystem::path& file() const { return file_; }

  // Merges `defaults` into the registered values (later registrations win).
  void registerDefaults(const Dict& defaults);
  // Registers the JSON object in `file`. A missing file registers nothing; one
  // that cannot be read or is no JSON object is reported on stderr and
  // registers nothing.
  void registerBundleDefaults(const std::filesystem::path& file);

  // The value set for `key`, else the registered one, else null.
  Value objectForKey(std::string_view key) const;
  // Text as is; numbers and booleans as text (see stringValue); else "".
  std::string stringForKey(std::string_view key) const;
  // Coercions of objectForKey() as in Value.h.
  std::int64_t integerForKey(std::string_view key) const;
  bool boolForKey(std::string_view key) const;
  float floatForKey(std::string_view key) const;
  double doubleForKey(std::string_view key) const;
  // The object or array stored under `key`, or an empty one.
  Dict dictionaryForKey(std::string_view key) const;
  List arrayForKey(std::string_view key) const;

  // Sets `key` and saves. A null value removes the key. Answers false only
  // for a value nested deeper than kMaxDepth, which is refused and not
  // stored; a failed save keeps the change in memory, is reported on stderr
  // and is retried by the next change, synchronize() and the destructor.
  bool setObject(std::string_view key, Value value);
  void setInteger(std::string_view key, std::int64_t value);
  void setBool(std::string_view key, bool value);
  void setFloat(std::string_view key, float value);
  void setDouble(std::string_view key, double value);
  void setString(std::string_view key, std::string_view value);
  void removeObjectForKey(std::string_view key);

  // Saves what is not saved yet; true when everything is on disk.
  bool synchronize();

  static constexpr std::size_t kMaxDepth = 512;

 protected:
  // Moves the finished temporary file over the saved one (rename(2)).
  // Tests override it to simulate a save that fails at the last step.
  virtual bool replaceFile(const std::filesystem::path& temporary, const std::filesystem::path& target);

 private:
  void load();
  bool saveLocked();

  const std::filesystem::path file_;
  mutable std::mutex mutex_;
  Dict values_;
  Dict registered_;
  bool dirty_ = false;
  bool reportedFailure_ = false;
};

}  // namespace platform
