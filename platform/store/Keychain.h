#pragma once
// The keychain: small secret values (generic passwords) stored by service and
// account in one file of the user's library folder, readable by the user
// alone (the file 0600, its folder 0700). The file is read once, on first
// use, and kept in memory; every change rewrites it atomically (temporary
// file, fsync, rename), so a crash leaves the previous file whole. Changes
// made inside a batch are written once, when the batch ends, so that storing
// thousands of items costs one rewrite. Thread-safe.
//
// File format: {"format": 1, "items": [{"service": text, "account": text,
// "value": base64 text}, ...]}, items sorted by service, then account.

#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class Keychain {
 public:
  // The process-wide keychain, kept in standardFile().
  static Keychain& shared();
  // libraryDir()/Keychain/keychain.json.
  static std::filesystem::path standardFile();

  // A keychain kept in `file`; nothing is read or created before first use.
  // A file that cannot be read or parsed is then renamed aside
  // ("<file>.corrupt-<unix time>"), reported with one line on stderr (never
  // a value), and the keychain starts empty. A folder or file whose mode lets
  // others in is narrowed to 0700 or 0600.
  explicit Keychain(std::filesystem::path file);
  // Saves changes whose save failed so far, and those of a batch left open.
  virtual ~Keychain();
  Keychain(const Keychain&) = delete;
  Keychain& operator=(const Keychain&) = delete;

  const std::filesystem::path& file() const { return file_; }

  // Services and accounts are any texts (the empty text included) and are
  // compared byte by byte; a value is any bytes, carried in a std::string.

  // The value stored under (`service`, `account`), or nothing.
  std::optional<std::string> find(std::string_view service, std::string_view account);

  // Stores `value` under (`service`, `account`), replacing any earlier one,
  // and saves (inside a batch: when the batch ends). The value is answered by
  // find() at once in any case; false means it could not be saved yet: the
  // reason is reported once on stderr, and the next change, the end of a
  // batch and the destructor try again.
  bool set(std::string_view service, std::string_view account, std::string_view value);

  // Deletes the item and saves as set() does. True when there was such an
  // item and the file was saved (or a batch is open); false when there was
  // none or the save failed.
  bool remove(std::string_view service, std::string_view account);

  // Batches nest: changes are saved once, when the outermost one ends. A
  // batch belongs to the keychain, not to a thread: changes that other
  // threads make meanwhile are saved with it. endBatch() answers whether
  // everything is saved (also true when an inner batch ends).
  void beginBatch();
  bool endBatch();

  // A batch for the life of the object.
  class Batch {
   public:
    explicit Batch(Keychain& keychain = Keychain::shared());
    // Ends the batch unless commit() did.
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // Ends the batch now, answering as endBatch(); later calls answer true and
    // do nothing.
    bool commit();

   private:
    Keychain& keychain_;
    bool open_ = true;
  };

  // A saved file larger than this is not ours: it is set aside as corrupt.
  static constexpr std::size_t kMaxFileBytes = 64u << 20;

 protected:
  // Moves the finished temporary file over the saved one (rename(2)). Tests
  // override it to count saves or to make one fail at the last step.
  virtual bool replaceFile(const std::filesystem::path& temporary, const std::filesystem::path& target);

 private:
  using Key = std::pair<std::string, std::string>;

  void loadLocked();
  void narrowModesLocked();
  bool changedLocked();
  bool saveLocked();

  const std::filesystem::path file_;
  std::mutex mutex_;
  std::map<Key, std::string> items_;
  bool loaded_ = false;
  bool dirty_ = false;
  bool reportedFailure_ = false;
  int batchDepth_ = 0;
};

}  // namespace platform
