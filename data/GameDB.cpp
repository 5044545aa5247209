// GameDB: the version check, the download chain, the reload that decodes and
// stores the tables, the record files and the memory cache.
#include "data/GameDB.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <set>
#include <system_error>
#include <utility>

#include "data/RecordSecrets.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/crypto/Aes.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/crypto/Zlib.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WeakRef.h"
#include "platform/net/HttpClient.h"
#include "platform/store/Keychain.h"

using platform::Bytes;
using platform::ByteView;
using platform::Dict;
using platform::List;
using platform::Value;

namespace fs = std::filesystem;

namespace {

// Both a record's file name and its password have this length. File names are cut out of "_name_"
// with it, so changing it would orphan the records already stored.
constexpr std::size_t kRecordSecretLength = 16;
// The file in the download folder that names the version its tables are of.
constexpr std::string_view kDownloadVersionFile = ".version";
// The largest table (downloaded, or inflated) and record file taken.
constexpr std::size_t kMaxTableBytes = 64u << 20;
// Bounds the base64 text of a record, which is a third longer than the sealed bytes: 128 MiB of
// text hold 96 MiB of them.
constexpr std::size_t kMaxRecordFileBytes = 128u << 20;

// "GameTableKey": the AES-128 key of the downloaded tables, 16 bytes of text.
std::string gameTableKey() { return platform::UserDefaults::standard().stringForKey("GameTableKey"); }
// "GameTableMaxGroups": the most groups a grouped table may have; a value
// below 1 counts as the default.
std::size_t gameTableMaxGroups() {
  // Read afresh at each call. downloadDB calls this on the main thread when it queues a reload, so
  // a change made later does not reach that reload.
  const std::int64_t most = platform::UserDefaults::standard().integerForKey("GameTableMaxGroups");
  return most > 0 ? static_cast<std::size_t>(most) : GameDB::kDefaultMaxGroups;
}

// Plain is a JSON array of row objects and gives one record. Grouped is a JSON object of such
// arrays and gives one record per array. Setting is a JSON array of key and value rows folded into
// one dictionary.
enum class Form { Plain, Grouped, Setting };

// `keyField` is empty for the Setting form, whose field names "key" and "value" are fixed in
// decodeTable.
struct TableForm {
  std::string_view name;
  Form form;
  std::string_view keyField;
};

// The sixty tables in download order, with the form they come in and the
// field their rows are keyed by.
constexpr std::array<TableForm, GameDB::kTableCount> kTables{{
    {"role", Form::Plain, "id"},
    {"role_level", Form::Grouped, "level"},
    {"role_exp", Form::Plain, "level"},
    {"fate", Form::Plain, "id"},
    {"fate_rate", Form::Plain, "id"},
    {"fate_cost", Form::Plain, "id"},
    {"fate_level", Form::Grouped, "level"},
    {"arm", Form::Plain, "id"},
    {"arm_exp", Form::Plain, "level"},
    {"arm_level", Form::Grouped, "level"},
    {"skill", Form::Plain, "id"},
    {"sk_state", Form::Plain, "id"},
    {"state", Form::Plain, "id"},
    {"equip", Form::Plain, "id"},
    {"eq_level", Form::Grouped, "level"},
    {"eq_set", Form::Plain, "id"},
    {"str_eq", Form::Plain, "level"},
    {"str_move", Form::Plain, "level"},
    {"item", Form::Plain, "id"},
    {"fusion", Form::Plain, "id"},
    {"reward", Form::Plain, "id"},
    {"monster", Form::Plain, "id"},
    {"monster_level", Form::Grouped, "level"},
    {"npc", Form::Plain, "id"},
    {"car", Form::Plain, "id"},
    {"map", Form::Plain, "id"},
    {"stage", Form::Plain, "id"},
    {"fight", Form::Plain, "id"},
    {"position", Form::Plain, "id"},
    {"pos_level", Form::Grouped, "level"},
    {"task", Form::Grouped, "id"},
    {"daily", Form::Grouped, "id"},
    {"shop", Form::Plain, "id"},
    {"direct_shop", Form::Plain, "iid"},
    {"rule", Form::Plain, "id"},
    {"mine_rate", Form::Plain, "id"},
    {"bf_task", Form::Plain, "id"},
    {"chapter", Form::Plain, "id"},
    {"fete_rate", Form::Plain, "id"},
    {"setting", Form::Setting, ""},
    {"tbox", Form::Plain, "id"},
    {"deep_box", Form::Plain, "id"},
    {"deep_pos", Form::Plain, "id"},
    {"deep_guard", Form::Plain, "id"},
    {"buff", Form::Plain, "id"},
    {"ally_level", Form::Plain, "id"},
    {"ally_right", Form::Plain, "id"},
    {"names", Form::Plain, "id"},
    {"intro", Form::Plain, "id"},
    {"error", Form::Plain, "id"},
    {"boss_level", Form::Plain, "id"},
    {"ally_grave", Form::Plain, "id"},
    {"tips", Form::Grouped, "stype"},
    {"achi_day", Form::Plain, "id"},
    {"achi_eternal", Form::Plain, "id"},
    {"funcs", Form::Plain, "id"},
    {"gem", Form::Plain, "id"},
    {"gem_level", Form::Grouped, "level"},
    {"gem_up_rate", Form::Plain, "id"},
    {"gem_shop", Form::Plain, "id"},
}};

// The order the reload stores them in.
constexpr std::array<std::string_view, GameDB::kTableCount> kStoreOrder{
    "arm",        "arm_exp",     "arm_level",     "car",        "equip",      "eq_set",       "eq_level",
    "fate",       "fate_level",  "fate_rate",     "fight",      "fusion",     "fate_cost",    "map",
    "item",       "monster",     "monster_level", "npc",        "pos_level",  "position",     "reward",
    "role",       "role_exp",    "role_level",    "skill",      "sk_state",   "stage",        "state",
    "ally_grave", "str_eq",      "str_move",      "task",       "daily",      "shop",         "direct_shop",
    "rule",       "mine_rate",   "chapter",       "bf_task",    "fete_rate",  "tbox",         "deep_box",
    "deep_pos",   "deep_guard",  "buff",          "ally_level", "ally_right", "setting",      "names",
    "intro",      "error",       "boss_level",    "tips",       "achi_day",   "achi_eternal", "funcs",
    "gem",        "gem_up_rate", "gem_shop",      "gem_level"};

// The result points into the constant table array and stays valid for the whole run. loadFailures
// also uses the null answer to drop remembered names that are no table.
const TableForm* findTable(std::string_view name) {
  for (const TableForm& table : kTables) {
    if (table.name == name) return &table;
  }
  return nullptr;
}

// 16 characters of 0-9 and a-z.
bool isRecordSecretText(std::string_view text) {
  // The alphabet has no dot or slash, so a text that passes can be put into a file name without
  // leading to another folder.
  return text.size() == kRecordSecretLength &&
         text.find_first_not_of(platform::crypto::kDigitsAndLowercase) == std::string_view::npos;
}

// The AES-256 key of a record: its password's bytes, zero-padded to 32.
std::array<std::uint8_t, 32> recordKey(std::string_view password) {
  // A 16-character password fills bytes 0 to 15 and bytes 16 to 31 stay zero; beyond 32 characters
  // the rest is ignored. Reading and writing share this derivation, so changing it makes the
  // stored records unreadable.
  std::array<std::uint8_t, 32> key{};
  std::copy_n(password.begin(), std::min(password.size(), key.size()), key.begin());
  return key;
}

// Looks at every depth and stops at the first null, so that callers can move a value without nulls
// instead of rebuilding it.
bool holdsNull(const Value& value) {
  if (value.is_null()) return true;
  if (value.is_array()) return std::any_of(value.get_array().begin(), value.get_array().end(), holdsNull);
  if (value.is_object()) {
    for (const auto& member : value.get_object()) {
      if (holdsNull(member.value())) return true;
    }
  }
  return false;
}

// `value` without its null members and items (in order).
Value withoutNulls(const Value& value) {
  // Dropping list items shifts the ones after them: [1, null, 3] becomes [1, 3]. A container left
  // empty is kept. A null passed in directly comes back as null, so callers test for that first.
  if (value.is_array()) {
    List list;
    for (const Value& item : value.get_array()) {
      if (!item.is_null()) list.push_back(withoutNulls(item));
    }
    return list;
  }
  if (value.is_object()) {
    Dict dict;
    for (const auto& member : value.get_object()) {
      if (!member.value().is_null()) dict.emplace(member.key(), withoutNulls(member.value()));
    }
    return dict;
  }
  return value;
}

// Rows keyed by the decimal text of the integer value of `keyField`; a
// later row with the same key replaces an earlier one.
Dict keyedRows(List& rows, std::string_view keyField) {
  // Consumes `rows`: each object row is moved into the result, and other items are skipped. Rows
  // with the key values 7, 9 and 7 give the two members "7" and "9", with the third row under "7".
  Dict out;
  out.reserve(rows.size());
  for (Value& row : rows) {
    if (!row.is_object()) continue;
    if (holdsNull(row)) row = withoutNulls(row);
    // The key must be taken before the next line moves the row away.
    std::string key = std::to_string(platform::intValue(platform::get(row, keyField)));
    out.insert_or_assign(key, std::move(row));
  }
  return out;
}

platform::NotificationCenter& center() { return platform::NotificationCenter::shared(); }

// Writes `text` to a temporary file beside `file` and renames it over
// `file`, so that a reader never sees half a record; nothing is flushed to
// disk (the reload flushes all its records at once).
bool replaceFile(const fs::path& file, std::string_view text) {
  // Being in the same folder keeps the rename within one file system, where it replaces the target
  // in one step. The random ending keeps two writers of one record from sharing a temporary file.
  fs::path temporary = file;
  temporary += std::string(platform::kTemporaryFileMarker) +
               platform::crypto::randomString(6, platform::crypto::kDigitsAndLowercase);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closed before the test so that an error in writing out the buffered bytes shows in the
    // stream's state; the destructor would drop it silently.
    out.close();
    if (!out) {
      std::error_code error;
      fs::remove(temporary, error);
      return false;
    }
  }
  std::error_code error;
  fs::rename(temporary, file, error);
  if (!error) return true;
  fs::remove(temporary, error);
  return false;
}

bool is2xx(int status) { return status >= 200 && status < 300; }

// The shared instance and its life timer.
std::mutex sharedMutex;
// This and the timer id below are read and changed under sharedMutex. Callers copy or move the
// reference out and work on the instance after unlocking.
Ref<GameDB> sharedInstance;
platform::RunLoop::TimerId lifeTimer = 0;

// These two take the library folder as an argument so that cleanCache can find the folders without
// an instance.
fs::path libraryRecordDir(const fs::path& library) { return library / "GameData"; }
fs::path libraryDownloadDir(const fs::path& library) { return library / "Caches" / "_tmp_"; }

}  // namespace

// ---- Tables and decoding.

const std::vector<std::string_view>& GameDB::tableNames() {
  // Built once, on the first call. The views point at string literals, and the order is that of
  // the download, so an index here is also the "index" of the progress notifications.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const TableForm& table : kTables) out.push_back(table.name);
    return out;
  }();
  return names;
}

// Decrypts, inflates, parses and then shapes the rows by the table's form. Any step that fails
// gives nullopt for the whole table, as do an unknown name and a key that is not 16 bytes long. A
// grouped table "role_level" with the groups "1" and "2" gives the records "role_level_1" and
// "role_level_2".
std::optional<GameDB::DecodedTable> GameDB::decodeTable(ByteView data, std::string_view table,
                                                        std::string_view tableKey, std::size_t maxGroups) {
  const TableForm* form = findTable(table);
  if (!form || tableKey.size() != 16) return std::nullopt;
  try {
    std::optional<Bytes> plain = platform::crypto::aes128EcbDecrypt(data, platform::asView(tableKey));
    if (!plain) return std::nullopt;
    std::optional<Bytes> text = platform::crypto::inflate(*plain, kMaxTableBytes);
    if (!text) return std::nullopt;
    // Each stage's buffer is released as soon as the next one exists, which keeps the peak memory
    // of a large table down.
    plain.reset();
    std::optional<Value> json =
        platform::parseJson(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
    text.reset();
    if (!json) return std::nullopt;

    DecodedTable out;
    switch (form->form) {
      case Form::Plain:
        if (!json->is_array()) return std::nullopt;
        out.emplace_back(std::string(table), keyedRows(json->get_array(), form->keyField));
        break;
      case Form::Grouped:
        if (!json->is_object()) return std::nullopt;
        for (auto& group : json->get_object()) {
          if (!group.value().is_array()) continue;
          // Each group becomes a record file with two keychain items.
          if (out.size() >= maxGroups) return std::nullopt;
          out.emplace_back(std::string(table) + "_" + std::string(group.key()),
                           keyedRows(group.value().get_array(), form->keyField));
        }
        break;
      case Form::Setting: {
        if (!json->is_array()) return std::nullopt;
        Dict settings;
        for (Value& row : json->get_array()) {
          if (!row.is_object()) continue;
          Dict& fields = row.get_object();
          const Value& key = platform::get(fields, "key");
          const auto value = fields.find("value");
          // A row without a usable key or value is skipped, so an earlier row with the same key
          // keeps its setting.
          if (value == fields.end() || value->value().is_null() || !(key.is_string() || key.is_number())) {
            continue;
          }
          // Only the value leaves the row: `key` refers to another field of it and is still needed
          // on the next line.
          Value stored = holdsNull(value->value()) ? withoutNulls(value->value()) : std::move(value->value());
          settings.insert_or_assign(platform::stringValue(key), std::move(stored));
        }
        out.emplace_back(std::string(table), std::move(settings));
        break;
      }
    }
    return out;
  } catch (const std::exception&) {  // out of memory on a huge table
    return std::nullopt;
  }
}

// ---- The instance, the shared one and the life timer.

GameDB::GameDB(Sources sources) : sources_(std::move(sources)) {}

// The request handlers hold a plain `this`, so the request has to be cancelled before the members
// go.
GameDB::~GameDB() { stopDownloads(); }

// Belongs on the main thread, like the rest of the chain. It ends the waiting timer and the
// request, and cancels the request before dropping the client that runs it. A reload already
// queued goes on, as it holds its own reference.
void GameDB::stopDownloads() {
  if (pauseTimer_) platform::RunLoop::main().cancelTimer(pauseTimer_);
  pauseTimer_ = 0;
  if (request_) request_->cancel();
  request_.reset();
  http_.reset();
}

Ref<GameDB> GameDB::shared() {
  std::lock_guard lock(sharedMutex);
  if (!sharedInstance) {
    Sources sources;  // the library folder of the home of the moment
    sources.keychain = &platform::Keychain::shared();
    // Asked again for each table, so a changed base path counts from the next download on.
    sources.dbPath = [] { return GameConnection::share().getDBPath(); };
    sharedInstance = make<GameDB>(std::move(sources));
    platform::RunLoop& loop = platform::RunLoop::main();
    // startTimer may have set a timer while there was no instance; without this cancel two would
    // run and records would age twice as fast.
    loop.cancelTimer(lifeTimer);
    lifeTimer = loop.scheduleTimer(1.0, true, [] { GameDB::updataTime(); });
  }
  return sharedInstance;
}

void GameDB::stopAll() { remove(); }

void GameDB::remove() {
  // Has to come before the block below: stopTimer takes the same mutex, which cannot be locked
  // twice by one thread.
  stopTimer();
  Ref<GameDB> instance;
  {
    std::lock_guard lock(sharedMutex);
    instance = std::move(sharedInstance);
  }
  if (!instance) return;
  instance->emptyMemoryCache();
  // The chain lives on the main loop; a worker may hold the last reference.
  if (platform::RunLoop::isMainThread()) {
    instance->stopDownloads();
  } else {
    platform::RunLoop::main().post([instance] { instance->stopDownloads(); });
  }
}

// Records that callers still hold stay valid, since the cache shares their ownership. The next
// readDB loads from the file again.
void GameDB::freeMemory() {
  Ref<GameDB> instance;
  {
    std::lock_guard lock(sharedMutex);
    instance = sharedInstance;
  }
  if (instance) instance->emptyMemoryCache();
}

// Does not create the instance. With one, deleteFiles also clears its memory; without one,
// removing the two folders is enough. The keychain items stay, and a later write of the same
// record finds its name and password there again.
void GameDB::cleanCache() {
  Ref<GameDB> instance;
  {
    std::lock_guard lock(sharedMutex);
    instance = sharedInstance;
  }
  if (instance) {
    instance->deleteFiles();
    return;
  }
  const fs::path library = platform::FileLocations::shared().libraryDir();
  std::error_code error;
  fs::remove_all(libraryRecordDir(library), error);
  fs::remove_all(libraryDownloadDir(library), error);
}

// Works without an instance too, as updataTime then does nothing. A running timer is replaced, not
// doubled.
void GameDB::startTimer() {
  std::lock_guard lock(sharedMutex);
  platform::RunLoop& loop = platform::RunLoop::main();
  loop.cancelTimer(lifeTimer);
  lifeTimer = loop.scheduleTimer(1.0, true, [] { GameDB::updataTime(); });
}

void GameDB::stopTimer() {
  std::lock_guard lock(sharedMutex);
  platform::RunLoop::main().cancelTimer(lifeTimer);
  lifeTimer = 0;
}

void GameDB::updataTime() {
  Ref<GameDB> instance;
  {
    // The copied reference keeps the instance alive through tick even if another thread calls
    // remove meanwhile.
    std::lock_guard lock(sharedMutex);
    instance = sharedInstance;
  }
  if (instance) instance->tick();
}

// Runs once a second, so `life` counts seconds since the last read, which sets it back to
// kRecordLife. A record with a life of 3 that nobody reads goes at the third tick.
void GameDB::tick() {
  std::lock_guard lock(cacheMutex_);
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (--it->second.life <= 0) {
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

// The generation stays as it is because the files have not changed: a read under way may still put
// its record into the cache.
void GameDB::emptyMemoryCache() {
  std::lock_guard lock(cacheMutex_);
  cache_.clear();
}

// The folders go before the generation rises. The other way round, a read starting in between
// would note the new generation and could cache a record whose file is about to vanish.
void GameDB::deleteFiles() {
  std::error_code error;
  fs::remove_all(recordDir(), error);
  fs::remove_all(downloadDir(), error);
  std::lock_guard lock(cacheMutex_);
  ++cacheGeneration_;
  cache_.clear();
  failedTables_.clear();
}

// ---- The version check and the download chain (main thread).

bool GameDB::checkOutVersion(std::int32_t version) {
  // Starts over whatever the chain was doing: the old request and timer are dropped and the
  // counters reset before the stored version is compared.
  version_ = version;
  // Steps posted by an earlier reload carry the old number and are ignored from here on, although
  // that reload still runs to its end on its queue.
  ++generation_;
  position_ = -1;
  failures_ = 0;
  if (request_) request_->cancel();
  request_.reset();
  if (pauseTimer_) platform::RunLoop::main().cancelTimer(pauseTimer_);
  pauseTimer_ = 0;
  // A missing or unreadable "game_info" counts as another version and starts the downloads.
  GameRecord info = readDB("game_info");
  if (info && platform::intValue(platform::get(*info, "version")) == version) {
    center().post(kConnPost_updateDB_Over);
    return false;
  }
  // The result true means that the chain has begun, not that it succeeded: without a base path the
  // error notification is posted before this method returns.
  center().post(kConnPost_updateDB_start);
  planDownloads(version);
  downloadDB();
  return true;
}

void GameDB::planDownloads(std::int32_t version) {
  // Waiting downloads of another version go; the ones made from now on
  // belong to this one, which the folder's version file says.
  const fs::path marker = downloadDir() / kDownloadVersionFile;
  const std::string versionText = std::to_string(version);
  // 32 bytes are ample, since a 32-bit version takes at most 11 characters. A missing or
  // unreadable version file differs from the text as well, so the folder is emptied then too.
  if (platform::readFileLimited(marker, 32) != versionText) {
    std::error_code error;
    fs::remove_all(downloadDir(), error);
    if (platform::FileLocations::createDirectories(downloadDir())) {
      platform::writeFileAtomically(marker, versionText);
    }
  }
  // The tables already stored of this version.
  const Dict progress = loadProgress();
  const Value& kept = platform::get(progress, "version");
  std::set<std::string, std::less<>> stored;
  // Progress noted for another version counts for nothing, and `stored` stays empty.
  if (kept.is_number() && platform::intValue(kept) == version) {
    for (const Value& name : platform::listValue(platform::get(progress, "stored"))) {
      stored.insert(platform::stringValue(name));
    }
  }
  // Must come after the folder was checked, because it compares the remembered failures with the
  // files there, and before the loop, which asks hasFailed.
  loadFailures();
  pending_.clear();
  next_ = 0;
  storedBefore_ = 0;
  for (std::size_t index = 0; index < kTables.size(); ++index) {
    const std::string_view table = kTables[index].name;
    // With 50 of the 60 tables stored and 4 files waiting, storedBefore_ becomes 50 and pending_
    // holds 6 indices; the reload then has 10 tables to store.
    if (stored.contains(table)) {
      ++storedBefore_;
      continue;
    }
    std::error_code error;
    if (fs::is_regular_file(downloadDir() / table, error) && !hasFailed(table)) continue;  // waits for the reload
    pending_.push_back(static_cast<int>(index));
  }
}

// Fetches one table per call. checkOutVersion makes the first call, and the pause and retry timers
// make the later ones. Once next_ has passed the last pending table, it hands over to the reload.
void GameDB::downloadDB() {
  pauseTimer_ = 0;
  if (next_ >= pending_.size()) {
    pending_.clear();
    next_ = 0;
    // The step posted below raises this by one. With 50 tables stored before, the reload reports
    // index 50 at first and, after storing the other 10, index 60 of 60.
    position_ = storedBefore_ - 1;
    const std::uint64_t generation = generation_;
    platform::RunLoop::main().post(
        [self = Ref<GameDB>(this), generation] { self->postReloadStep(generation); });
    if (!reloadQueue_) reloadQueue_ = make<platform::DispatchQueue>("com.game.reload");
    // Version, key and group limit are copied here on the main thread. A check that starts later
    // changes version_ but not what this reload works with.
    reloadQueue_->async(
        [self = Ref<GameDB>(this), generation, version = version_, key = gameTableKey(),
         maxGroups = gameTableMaxGroups()]() mutable {
          self->storeDownloads(
              version, key,
              [db = self.get(), generation] {
                // The plain pointer is valid here because the surrounding task holds a reference
                // while storeDownloads runs. The posted step takes its own, as it may run after
                // that.
                platform::RunLoop::main().post(
                    [self = Ref<GameDB>(db), generation] { self->postReloadStep(generation); });
              },
              maxGroups);
          // The last reference goes on the main thread, where the instance lives.
          platform::RunLoop::main().post([self = std::move(self), generation] {
            // Says that the reload has run, whatever storeDownloads returned. If tables are
            // missing, "game_info" was not written, and the next check fetches them.
            if (generation == self->generation_) center().post(kConnPost_updateDB_Over);
          });
        });
    return;
  }
  // An index into kTables, not into pending_: it names the file to fetch and is the "index" in the
  // progress notifications.
  position_ = pending_[next_];
  const std::optional<std::string> base = sources_.dbPath ? sources_.dbPath() : std::nullopt;
  if (!base) {
    failDownload();
    return;
  }
  contentLength_ = 0;
  download_.clear();
  platform::HttpRequestOptions options;
  options.url = *base + "/" + std::string(kTables[static_cast<std::size_t>(position_)].name);
  options.timeoutSeconds = kDownloadTimeout;
  options.maxBodyBytes = static_cast<std::int64_t>(kMaxTableBytes);

  // Despite its name, "percent" is a fraction from 0 to 1.
  const auto progress = [this](double percent) {
    Dict info;
    info["index"] = position_;
    info["total"] = kTableCount;
    info["percent"] = percent;
    center().post(kConnPost_updateDB_progress, Value(std::move(info)));
  };
  platform::HttpHandlers handlers;
  handlers.response = [this, progress](const platform::HttpResponse& response) {
    // The request is cancelled before the retry is set, so that the body of the error answer is
    // not collected as table data.
    if (!is2xx(response.status)) {
      if (request_) request_->cancel();
      request_.reset();
      download_.clear();
      retryOrFail();
      return;
    }
    // Stays 0 when the header is missing, unreadable or not positive; the data handler then
    // reports 0 throughout.
    contentLength_ = 0;
    if (const std::string* length = response.header("Content-Length")) {
      std::int64_t value = 0;
      const auto [end, error] = std::from_chars(length->data(), length->data() + length->size(), value);
      if (error == std::errc() && value > 0) contentLength_ = value;
    }
    progress(0.0);
  };
  handlers.data = [this, progress](ByteView chunk) {
    download_.insert(download_.end(), chunk.begin(), chunk.end());
    const double loaded = static_cast<double>(download_.size());
    // 500 bytes of an announced 2000 give 0.25. The cap holds the value at 1 if more arrives than
    // was announced.
    progress(contentLength_ > 0 ? std::min(1.0, loaded / static_cast<double>(contentLength_)) : 0.0);
  };
  // The exchange hands over the buffer without copying it and leaves download_ empty for the next
  // table.
  handlers.finished = [this] { getCompletionData(std::exchange(download_, {})); };
  handlers.failed = [this](const platform::HttpError&) { getCompletionData(std::nullopt); };
  if (!http_) http_ = std::make_unique<platform::HttpClient>(platform::RunLoop::main());
  request_ = http_->get(options, std::move(handlers));
}

// nullopt stands for a failed transfer, and an empty body is treated the same way: the table is
// tried again.
void GameDB::getCompletionData(std::optional<Bytes> bytes) {
  request_.reset();
  // A completion that comes after the chain has ended finds position_ at -1 or nothing pending,
  // and is dropped before it can index kTables.
  if (position_ < 0 || position_ >= kTableCount || next_ >= pending_.size()) return;
  if (!bytes || bytes->empty()) {
    download_.clear();
    retryOrFail();
    return;
  }
  const std::string_view table = kTables[static_cast<std::size_t>(position_)].name;
  const fs::path folder = downloadDir();
  // A file that cannot be written ends the chain at once, without the retries a failed transfer
  // gets.
  if (!platform::FileLocations::createDirectories(folder) ||
      !platform::writeFileAtomically(folder / table, *bytes)) {
    failDownload();
    return;
  }
  {
    // A new file of a table that did not decode is worth trying again.
    std::lock_guard lock(cacheMutex_);
    failedTables_.erase(std::string(table));
  }
  // Gives the next table its full number of retries. next_ moves on only here, after the file is
  // in place, so a retry asks for the same table.
  failures_ = 0;
  ++next_;
  // The weak reference lets the instance go while the pause is still running; the timer then does
  // nothing.
  pauseTimer_ = platform::RunLoop::main().scheduleTimer(kDownloadPause, false,
                                                        [self = platform::WeakRef<GameDB>(this)] {
                                                          if (Ref<GameDB> alive = self.lock())
                                                            alive->downloadDB();
                                                        });
}

// The same table again after 1, 2 and 4 seconds; then the chain ends.
void GameDB::retryOrFail() {
  if (failures_ >= kDownloadRetries) {
    failDownload();
    return;
  }
  // Taken before failures_ rises, so the factor is 1 << 0 = 1 at the first failure, then 2, then
  // 4.
  const double delay = kRetryDelay * static_cast<double>(1 << failures_);
  ++failures_;
  pauseTimer_ = platform::RunLoop::main().scheduleTimer(delay, false, [self = platform::WeakRef<GameDB>(this)] {
    if (Ref<GameDB> alive = self.lock()) alive->downloadDB();
  });
}

// The chain ends here: the version stays as it was, the tables downloaded so
// far wait for the next check (which fetches only the others), and the
// loading screen hears of it.
void GameDB::failDownload() {
  if (request_) request_->cancel();
  request_.reset();
  download_.clear();
  // Together with the emptied pending_ this makes getCompletionData ignore a late completion.
  position_ = -1;
  failures_ = 0;
  pending_.clear();
  next_ = 0;
  // Posted last, when the chain's state has been reset, so that an observer may start a new check
  // from within its handler.
  center().post(kConnPost_updateDB_error);
}

void GameDB::postReloadStep(std::uint64_t generation) {
  // Drops steps of a reload that a newer check has overtaken, and keeps the reported index from
  // passing the total.
  if (generation != generation_ || position_ >= kTableCount) return;
  ++position_;
  Dict info;
  info["index"] = position_;
  info["total"] = kTableCount;
  center().post(kConnPost_updateDB_reload, Value(std::move(info)));
}

// ---- The reload (the queue "com.game.reload").

bool GameDB::storeDownloads(std::int32_t version, std::string_view tableKey,
                            const std::function<void()>& stored, std::size_t maxGroups) {
  // Works through the downloaded files one table at a time: decode, write its records, remove the
  // file, note it as stored. A table that fails is passed over and does not stop the others.
  const fs::path folder = downloadDir();
  // What is stored of this version already, and the tables that did not decode.
  Dict progress = loadProgress();
  const Value& kept = platform::get(progress, "version");
  // The fresh dictionary drops the old "stored" and "failed" lists together with the old version.
  // `kept` refers into `progress` and must not be used after this line.
  if (!kept.is_number() || platform::intValue(kept) != version) progress = Dict{{"version", version}};
  std::set<std::string, std::less<>> storedTables;
  for (const Value& name : platform::listValue(platform::get(progress, "stored"))) {
    storedTables.insert(platform::stringValue(name));
  }
  Dict failed = platform::dictValue(platform::get(progress, "failed"));

  // Every name and password of the reload is saved with one rewrite of the
  // keychain.
  platform::Keychain::Batch batch(*sources_.keychain);
  for (std::string_view table : kStoreOrder) {
    const fs::path file = folder / table;
    std::error_code error;
    if (!fs::is_regular_file(file, error)) continue;  // stored before, or not downloaded
    std::optional<std::string> bytes = platform::readFileLimited(file, kMaxTableBytes);
    // A file that cannot be read stays in the folder and is not marked as failed, so a later
    // reload tries it again.
    if (!bytes) continue;
    downloadReads_.fetch_add(1);
    std::optional<DecodedTable> records = decodeTable(platform::asView(*bytes), table, tableKey, maxGroups);
    bytes.reset();
    if (!records) {
      // The table stays missing; its getters answer nothing without reading
      // the file again, and the next check fetches it again.
      if (const std::optional<FailedFile> known = failedFile(file)) {
        rememberFailure(table, *known);
        // rememberFailure serves the running instance, and this entry the next run. Size and time
        // tell whether the file is still the same one.
        failed[table] = Dict{{"size", known->size}, {"time", known->time}};
      }
      continue;
    }
    bool written = true;
    // storeRecord stands first in the condition so that the remaining records are still written
    // after one has failed.
    for (const auto& [name, record] : *records) written = storeRecord(record, name, false) && written;
    // The download stays in place when a record could not be written, and planDownloads then
    // leaves the table to the next reload instead of fetching it again.
    if (!written) continue;
    // The download goes only after all its records are written; until then it is the source a new
    // attempt needs.
    fs::remove(file, error);
    storedTables.insert(std::string(table));
    failed.erase(table);
    {
      std::lock_guard lock(cacheMutex_);
      failedTables_.erase(std::string(table));
    }
    // Runs on the reload queue, once per table stored in this run, so the callback has to find its
    // own way to the main thread.
    if (stored) stored();
  }
  List storedList;
  for (const std::string& name : storedTables) storedList.emplace_back(name);
  progress["stored"] = std::move(storedList);
  progress["failed"] = std::move(failed);
  bool complete = storeRecord(progress, kProgressRecord, false);
  // Tables stored by earlier runs count as well: what matters is that all sixty are there, not
  // that this run stored them.
  for (std::string_view table : kStoreOrder) complete = complete && storedTables.contains(table);
  // The records reach the disk before the version that vouches for them. A
  // version whose tables are not all stored is not recorded: the next check
  // fetches the missing ones.
  complete = flushRecords() && complete && setOutVersion(version);
  // Comes after setOutVersion because writing "game_info" may add a name and a password of its own
  // to the batch.
  batch.commit();
  if (complete) {
    std::error_code error;
    // After an incomplete reload the version file stays, so the next check for the same version
    // keeps the files still waiting in the folder.
    fs::remove(folder / kDownloadVersionFile, error);
  }
  return complete;
}

bool GameDB::setOutVersion(std::int32_t version) {
  Dict info;
  info["version"] = version;
  // Goes through the durable write, unlike the table records, as no flush follows it.
  return writeDB(info, "game_info");
}

// ---- Record files.

fs::path GameDB::libraryDir() const {
  // A folder given in the sources wins; otherwise the current library folder is looked up at each
  // call.
  return sources_.libraryDir.empty() ? platform::FileLocations::shared().libraryDir() : sources_.libraryDir;
}
fs::path GameDB::recordDir() const { return libraryRecordDir(libraryDir()); }
fs::path GameDB::downloadDir() const { return libraryDownloadDir(libraryDir()); }

// `kind` is "file_" or "password_". Readers pass `make` as false, so asking for a record that was
// never stored leaves no new keychain item.
std::optional<std::string> GameDB::secret(std::string_view kind, std::string_view name, bool make) {
  if (!sources_.keychain) return std::nullopt;
  if (std::optional<std::string> kept =
          recordsecrets::find(*sources_.keychain, kRecordService, kind, name, isRecordSecretText)) {
    return kept;
  }
  if (!make) return std::nullopt;
  std::string made = platform::crypto::randomString(kRecordSecretLength, platform::crypto::kDigitsAndLowercase);
  sources_.keychain->set(kRecordService, recordsecrets::account(kind, name), made);
  return made;
}

void GameDB::forgetOldNames(std::string_view name, std::string_view fileName) {
  if (!sources_.keychain) return;
  recordsecrets::forgetOld(*sources_.keychain, kRecordService, "password_", name);
  const std::optional<std::string> oldFile =
      recordsecrets::forgetOld(*sources_.keychain, kRecordService, "file_", name);
  // The file the old item named, unless it is the one just read.
  if (!oldFile || *oldFile == fileName || !isRecordSecretText(*oldFile)) return;
  std::error_code error;
  fs::remove(recordDir() / ("_" + *oldFile + "_"), error);
}

// The file is called "_" + 16 characters + "_", 18 in all, and readDBFromFile cuts the middle out
// again. nullopt means that the keychain has no name for this record.
std::optional<fs::path> GameDB::recordFile(std::string_view name, bool make) {
  std::optional<std::string> fileName = secret("file_", name, make);
  if (!fileName) return std::nullopt;
  return recordDir() / ("_" + *fileName + "_");
}

// Looks only for the file. Neither the password nor the content is tested, so readDB may still
// answer null.
bool GameDB::checkHasRecord(std::string_view name) {
  const std::optional<fs::path> file = recordFile(name, false);
  std::error_code error;
  return file && fs::is_regular_file(*file, error);
}

// Undoes storeRecord step by step: base64, AES-256-CBC, property list, dictionary. Any failure
// gives null, which callers cannot tell from a record that was never written.
GameRecord GameDB::readDBFromFile(std::string_view name) {
  const std::optional<fs::path> file = recordFile(name, false);
  if (!file) return nullptr;
  std::error_code error;
  if (!fs::exists(*file, error)) return nullptr;
  const std::optional<std::string> password = secret("password_", name, false);
  if (!password) return nullptr;
  std::optional<std::string> text = platform::readFileLimited(*file, kMaxRecordFileBytes);
  if (!text) return nullptr;
  ++fileReads_;
  std::optional<Bytes> sealed = platform::crypto::base64Decode(*text);
  text.reset();
  if (!sealed) return nullptr;
  const auto key = recordKey(*password);
  std::optional<Bytes> plist = platform::crypto::aes256CbcDecrypt(*sealed, key);
  sealed.reset();
  if (!plist) return nullptr;
  std::optional<Value> value = platform::parsePropertyList(platform::ByteView(*plist));
  // The old names are given up only past this test, so a record that does not read leaves them as
  // they were.
  if (!value || !value->is_object()) return nullptr;
  // Read under the new names: what the old ones kept has been superseded.
  forgetOldNames(name, file->filename().string().substr(1, kRecordSecretLength));
  // Constant and shared: the cache and its callers use one copy, and none of them can change it
  // for the others.
  return std::make_shared<const Dict>(std::move(value->get_object()));
}

bool GameDB::writeDB(const Dict& record, std::string_view name) { return storeRecord(record, name, true); }

bool GameDB::flushRecords() {
  // Without a record folder the open fails and the answer is false, which keeps storeDownloads
  // from recording the version.
  const int folder = ::open(recordDir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  // Flushes the whole file system that holds the folder, which covers all the records written by a
  // reload in one call.
  const bool flushed = ::syncfs(folder) == 0;
  ::close(folder);
  return flushed;
}

// The file name and password are reused if the keychain has them and made otherwise, so a record
// keeps its file across rewrites. Without a keychain nothing is written and the result is false.
bool GameDB::storeRecord(const Dict& record, std::string_view name, bool durable) {
  const std::optional<std::string> fileName = secret("file_", name, true);
  const std::optional<std::string> password = secret("password_", name, true);
  if (!fileName || !password) return false;
  const fs::path folder = recordDir();
  if (!platform::FileLocations::createDirectories(folder)) return false;
  std::string plist = platform::writeBinaryPropertyList(Value(record));
  if (plist.empty()) return false;
  const auto key = recordKey(*password);
  std::optional<Bytes> sealed = platform::crypto::aes256CbcEncrypt(platform::asView(plist), key);
  plist.clear();
  if (!sealed) return false;
  const std::string text = platform::crypto::base64Encode(*sealed);
  sealed.reset();
  const fs::path file = folder / ("_" + *fileName + "_");
  // With `durable` false a write may still be lost in a power cut until flushRecords has run; the
  // caller has to see to that.
  if (!(durable ? platform::writeFileAtomically(file, text) : replaceFile(file, text))) return false;
  ++fileWrites_;
  // A record read before this write must not outlive it in memory, nor be
  // cached by a read still under way.
  std::lock_guard lock(cacheMutex_);
  // Raised after the new file is in place. A read that noted 5 before this write finds 6 in
  // cacheRead and is not cached. The counter serves all names, so an unrelated read may also go
  // uncached, at the cost of one more file read later.
  ++cacheGeneration_;
  if (auto found = cache_.find(name); found != cache_.end()) cache_.erase(found);
  return true;
}

// ---- What a check left behind: the tables stored of the version being
// installed and the downloaded ones that did not decode.

Dict GameDB::loadProgress() {
  // Goes past the memory cache and returns a copy, which storeDownloads then changes. Without a
  // progress record the result is empty.
  const GameRecord progress = readDBFromFile(kProgressRecord);
  return progress ? *progress : Dict{};
}

std::optional<GameDB::FailedFile> GameDB::failedFile(const fs::path& file) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file, error);
  if (error) return std::nullopt;
  const fs::file_time_type time = fs::last_write_time(file, error);
  if (error) return std::nullopt;
  // The time is the file clock's raw count. It is only ever compared for equality, so its unit and
  // starting point do not matter.
  return FailedFile{static_cast<std::int64_t>(size), static_cast<std::int64_t>(time.time_since_epoch().count())};
}

void GameDB::rememberFailure(std::string_view table, FailedFile file) {
  std::lock_guard lock(cacheMutex_);
  failedTables_.insert_or_assign(std::string(table), file);
}

bool GameDB::hasFailed(std::string_view table) {
  std::lock_guard lock(cacheMutex_);
  return failedTables_.contains(table);
}

// Does its work once per instance. The files are read without the lock, so two threads may get
// that far together; the second test of failuresLoaded_ lets one of them merge its result.
void GameDB::loadFailures() {
  {
    std::lock_guard lock(cacheMutex_);
    if (failuresLoaded_) return;
  }
  // The failures a former run remembered hold while their files are the same
  // (size and time).
  std::map<std::string, FailedFile, std::less<>> kept;
  const Dict progress = loadProgress();
  for (const auto& entry : platform::dictValue(platform::get(progress, "failed"))) {
    if (!findTable(entry.key())) continue;
    const std::optional<FailedFile> now = failedFile(downloadDir() / std::string(entry.key()));
    // A file fetched anew differs in size or time, so its old failure is dropped and the table
    // gets another try.
    if (!now || now->size != platform::int64Value(platform::get(entry.value(), "size")) ||
        now->time != platform::int64Value(platform::get(entry.value(), "time"))) {
      continue;
    }
    kept.emplace(std::string(entry.key()), *now);
  }
  std::lock_guard lock(cacheMutex_);
  if (failuresLoaded_) return;
  failuresLoaded_ = true;
  // try_emplace leaves an entry alone that was added while the files were being read, as it is the
  // newer one.
  for (auto& [table, file] : kept) failedTables_.try_emplace(table, file);
}

// ---- The memory cache.

GameRecord GameDB::readDB(std::string_view name) {
  // A hit renews the record's life. On a miss the generation is noted under the same lock, before
  // the file is opened, so that cacheRead can tell whether a write came between. Misses are not
  // remembered: a record that does not exist is looked for again at each call.
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(cacheMutex_);
    if (auto found = cache_.find(name); found != cache_.end()) {
      found->second.life = kRecordLife;
      return found->second.data;
    }
    generation = cacheGeneration_;
  }
  GameRecord record = readDBFromFile(name);
  if (!record) return nullptr;
  return cacheRead(name, std::move(record), generation);
}

GameRecord GameDB::cacheRead(std::string_view name, GameRecord record, std::uint64_t generation) {
  std::lock_guard lock(cacheMutex_);
  // A write since the read: the record may be the older one; it answers this
  // read only.
  if (generation != cacheGeneration_) return record;
  // If another thread cached the same record first, its copy stays and this one is dropped, so
  // both callers share one dictionary.
  auto [entry, added] = cache_.try_emplace(std::string(name), CachedRecord{std::move(record)});
  entry->second.life = kRecordLife;
  return entry->second.data;
}

// Answers from a downloaded file that the reload has not stored yet. It decodes the whole table on
// the caller's thread and keeps the result only in memory.
GameRecord GameDB::readDownloaded(std::string_view table) {
  loadFailures();
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(cacheMutex_);
    // A file that did not decode is not read again until a new one comes.
    if (failedTables_.contains(table)) return nullptr;
    generation = cacheGeneration_;
  }
  const fs::path file = downloadDir() / table;
  std::error_code error;
  if (!fs::exists(file, error)) return nullptr;
  const std::optional<std::string> bytes = platform::readFileLimited(file, kMaxTableBytes);
  if (!bytes) return nullptr;
  downloadReads_.fetch_add(1);
  std::optional<DecodedTable> records =
      decodeTable(platform::asView(*bytes), table, gameTableKey(), gameTableMaxGroups());
  if (!records) {
    // Remembered for this run only; storeDownloads is what puts a failure into the progress
    // record.
    if (const std::optional<FailedFile> known = failedFile(file)) rememberFailure(table, *known);
    return nullptr;
  }
  for (auto& [name, record] : *records) {
    // Plain and Setting tables give one record with the table's own name. The records of a grouped
    // table are called "role_level_1" and the like, so asking for "role_level" matches none and
    // ends in null.
    if (name == table) return cacheRead(name, std::make_shared<const Dict>(std::move(record)), generation);
  }
  return nullptr;
}

GameRecord GameDB::readTable(std::string_view table) {
  // The stored record comes first, even if it is of the former version: while a new "role" waits
  // in the download folder, readers get the old one until the reload has replaced it.
  if (GameRecord record = readDB(table)) return record;
  return readDownloaded(table);
}
