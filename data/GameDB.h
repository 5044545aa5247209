#pragma once
// The static game data: sixty tables that the client downloads from the web
// server when the server list announces a new data version, stores as
// enciphered record files (names and passwords in the keychain) and serves
// through a memory cache whose entries leave memory three ticks of a
// one-second timer after their last use. The getters read rows as the
// server's JSON gives them and add nothing.
//
// Records are shared, immutable dictionaries: a getter of a whole record
// answers the record (null when it is not stored), a row getter a copy of
// the row (null when there is none). The cache is safe to read from any
// thread; the download chain and its notifications run on the main thread.
//
// Files: every record is a file "_<name>_" in the library folder's
// "GameData" (base64 text of its binary property list, enciphered with
// AES-256-CBC under its password); the 16-character name and password come
// from the system's random generator and are kept in the keychain (service
// kRecordService, accounts the lowercase hex MD5 of "file__<record>" and
// "password__<record>", two underscores; the items earlier builds kept under
// one underscore are moved there, and dropped with the file they named once
// a record has been read under the new ones: data/RecordSecrets.h).
// Downloaded tables wait in "Caches/_tmp_" of the library folder until the
// reload has stored them; the file ".version" there names the data version they are of. The record
// "game_tables" keeps which tables of the version being installed are stored
// and which did not decode.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Bytes.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"

namespace platform {
class DispatchQueue;
class HttpClient;
class HttpRequest;
class Keychain;
}  // namespace platform

using GameRecord = std::shared_ptr<const platform::Dict>;

class GameDB : public platform::Object {
 public:
  // The keychain service of the records' file names and passwords.
  static constexpr std::string_view kRecordService = "com.service.game_db";
  // The number of tables, and the life of a cached record in timer ticks.
  static constexpr int kTableCount = 60;
  static constexpr int kRecordLife = 3;
  // Seconds a table's download may take, and the pause between tables.
  static constexpr double kDownloadTimeout = 900.0;
  static constexpr double kDownloadPause = 0.05;
  // A table whose download fails is asked for again after 1, 2 and 4 s
  // before the chain ends with "ConnPost_updateDB_error".
  static constexpr int kDownloadRetries = 3;
  static constexpr double kRetryDelay = 1.0;
  // The record of the version being installed: {"version", "stored": the
  // tables stored of it, "failed": table -> {"size", "time"} of a downloaded
  // file that did not decode}.
  static constexpr std::string_view kProgressRecord = "game_tables";
  // The most groups (record files) one grouped table may make, unless the
  // setting "GameTableMaxGroups" says otherwise.
  static constexpr std::size_t kDefaultMaxGroups = 10000;

  // Where the tables come from. The game's instance (shared()) uses the
  // user's library folder, the shared keychain and the server list's
  // "db_path"/"db_ver"; tests and tools give their own.
  struct Sources {
    // Empty: the library folder of the file locations at each use, so that
    // the records follow the home of the moment.
    std::filesystem::path libraryDir;
    platform::Keychain* keychain = nullptr;
    // The folder URL of the tables; nothing while it is unknown.
    std::function<std::optional<std::string>()> dbPath;
  };
  explicit GameDB(Sources sources);
  ~GameDB() override;

  // One table's records, decoded from its downloaded bytes: (record name,
  // record) in the order they were met.
  using DecodedTable = std::vector<std::pair<std::string, platform::Dict>>;
  // Deciphers `data` (AES-128-ECB under the 16-byte `tableKey`), inflates it
  // (zlib or gzip), parses the JSON and splits it into records by the form and
  // key field of `table`. Nothing when `table` is none of the sixty, any
  // step fails or a grouped table has more than `maxGroups` groups. Rows that
  // are not objects are left out, and null members and items are dropped (a
  // lookup reads them as missing, as before).
  static std::optional<DecodedTable> decodeTable(platform::ByteView data, std::string_view table,
                                                 std::string_view tableKey,
                                                 std::size_t maxGroups = kDefaultMaxGroups);
  // The sixty table names in download order.
  static const std::vector<std::string_view>& tableNames();

  // The one instance, made on first use; it starts the life timer. Callers
  // on any thread hold the answer while they use it: an instance that is
  // removed or replaced meanwhile ends only when its last holder lets go.
  static Ref<GameDB> shared();
  // Stops the life timer, empties the memory cache, stops the download chain
  // and lets the instance go (it ends once no worker holds it).
  static void stopAll();
  static void remove();
  // Empties the memory cache (a memory warning).
  static void freeMemory();
  // Deletes the stored records and the downloaded files (the keychain items stay).
  static void cleanCache();
  static void startTimer();
  static void stopTimer();
  // One tick of the life timer.
  static void updataTime();

  // ---- Download and local cache.
  // Posts "ConnPost_updateDB_Over" and answers false when `version` is the
  // stored one; otherwise posts "ConnPost_updateDB_start", starts the
  // download chain and answers true. The chain fetches only the tables not
  // yet stored of `version` and not waiting, downloaded, for the reload (a
  // table that did not decode is fetched again); downloads of another
  // version are deleted.
  bool checkOutVersion(std::int32_t version);
  // One step: the next table, or the reload once none is left.
  void downloadDB();
  // A stored record, through the memory cache; null when none.
  GameRecord readDB(std::string_view name);
  bool checkHasRecord(std::string_view name);
  // The record file as stored, bypassing the memory cache; null when none.
  virtual GameRecord readDBFromFile(std::string_view name);
  // Stores `record` under `name` (the file replaced); false when it cannot.
  bool writeDB(const platform::Dict& record, std::string_view name);

  // Decodes and stores the downloaded tables waiting in "Caches/_tmp_", in
  // store order, with one keychain save for them all; a stored table's file
  // is deleted and `stored` called. A table that does not decode (or cannot
  // be stored) is skipped and its file stays; one that does not decode is
  // remembered by its file's size and time, so that its getters answer
  // nothing without reading it and the next check fetches it again. Records
  // `version` and answers true only when all sixty are stored of it. The
  // reload runs it on its queue.
  bool storeDownloads(std::int32_t version, std::string_view tableKey, const std::function<void()>& stored,
                      std::size_t maxGroups = kDefaultMaxGroups);

  // The same on this instance as the static forms on the shared one.
  void tick();
  void emptyMemoryCache();
  void deleteFiles();
  // Record files read and written since the instance was made.
  std::uint64_t fileReads() const { return fileReads_; }
  std::uint64_t fileWrites() const { return fileWrites_; }
  // Downloaded table files read (by the reload or a getter).
  std::uint64_t downloadReads() const { return downloadReads_; }
  // Failed tries of the table being downloaded whose retry is waiting.
  int failedTries() const { return failures_; }

  // ---- Getters (rows: null Value when missing).
  platform::Value getInfo(std::string_view table, std::int64_t id);
  platform::Value getRoleInfo(std::int64_t id);
  GameRecord getRoleList();
  platform::Value getRoleByIndex(std::int64_t index);
  platform::Value getArmInfo(std::int64_t id);
  platform::Value getCarInfo(std::int64_t id);
  platform::Value getEquipmentInfo(std::int64_t id);
  platform::Value getEquipmentSetInfo(std::int64_t id);
  platform::Value getFateInfo(std::int64_t id);
  platform::Value getFateRateInfo(std::int64_t id);
  platform::Value getFateCostInfo(std::int64_t id);
  platform::Value getItemInfo(std::int64_t id);
  platform::Value getMonsterInfo(std::int64_t id);
  platform::Value getNpcInfo(std::int64_t id);
  platform::Value getRewardInfo(std::int64_t id);
  platform::Value getJewelShopInfo(std::int64_t id);
  platform::Value getJewelInfo(std::int64_t id);
  platform::Value getSkillInfo(std::int64_t id);
  platform::Value getSkillStateInfo(std::int64_t id);
  platform::Value getPositionInfo(std::int64_t id);
  platform::Value getBFTaskInfo(std::int64_t id);
  platform::Value getStateInfo(std::int64_t id);
  platform::Value getMapInfo(std::int64_t id);
  platform::Value getStageInfo(std::int64_t id);
  platform::Value getChapterInfo(std::int64_t id);
  platform::Value getIronRateInfo(std::int64_t id);
  platform::Value getFeteRateInfo(std::int64_t id);
  platform::Value getFightInfo(std::int64_t id);
  platform::Value getTimeBoxInfo(std::int64_t id);
  platform::Value getDeepBoxInfo(std::int64_t id);
  platform::Value getDeepPositionInfo(std::int64_t id);
  platform::Value getDeepGuardInfo(std::int64_t id);
  platform::Value getFootBuffInfo(std::int64_t id);
  platform::Value getAllyLevel(std::int64_t id);
  platform::Value getAllyRight(std::int64_t id);
  platform::Value getAllyGrave(std::int64_t id);
  platform::Value getFusionInfo(std::int64_t id);
  platform::Value getShopInfo(std::int64_t id);
  platform::Value getRuleInfo(std::int64_t id);
  // "%d" of id -> row, for the ids (numbers or texts) that have a row.
  platform::Dict getRoleInfosByIds(const platform::List& ids);
  platform::Dict getArmInfoByIds(const platform::List& ids);
  platform::Dict getEquipmentInfoByIds(const platform::List& ids);
  platform::Dict getEquipmentSetInfoByIds(const platform::List& ids);
  platform::Dict getFateInfoByIds(const platform::List& ids);
  platform::Dict getItemInfoByIds(const platform::List& ids);
  platform::Dict getSkillInfoByIds(const platform::List& ids);
  platform::Dict getJewelInfoByIds(const platform::List& ids);
  platform::Value getRoleExpInfo(std::int64_t level);
  platform::Value getArmExpInfo(std::int64_t level);
  platform::Value getEquipmentsStrengInfo(std::int64_t level);
  platform::Value getEquipmentsMoveInfo(std::int64_t level);
  GameRecord getEquipmentsStrengTable();
  platform::Value getDireShopInfo(std::int64_t itemId);
  platform::Value getRoleLevelInfo(std::int64_t roleId, std::int64_t level);
  platform::Value getArmLevelInfo(std::int64_t armId, std::int64_t level);
  platform::Value getEquipmentLevelInfo(std::int64_t equipmentId, std::int64_t level);
  platform::Value getFateLevelInfo(std::int64_t fateId, std::int64_t level);
  platform::Value getPositionLevelInfo(std::int64_t positionId, std::int64_t level);
  platform::Value getJewelLevelInfoWithLevel(std::int64_t jewelId, std::int64_t level);
  platform::Value getMonsterLevelInfo(std::int64_t monsterId, std::int64_t level);
  platform::Dict getJewelLevelInfoWithLevels(std::int64_t jewelId, const platform::List& levels);
  platform::Dict getFateLevelInfoWithLevels(std::int64_t fateId, const platform::List& levels);
  platform::Value getTaskInfo(std::int64_t type, std::int64_t taskId);
  platform::List getDailyByType(std::int64_t type);
  platform::Value getFightTips(std::int64_t id);
  platform::Value getLoadingTips(std::int64_t id);
  GameRecord getPositionList();
  platform::List getFootBuffs();
  platform::List getSkillStautsIds(std::int64_t skillId);
  platform::List getNames();
  platform::Value getIntro(std::int64_t step);
  platform::Value getBossLevelInfoBydId(std::int64_t id);
  platform::Value getDaySuccessInfo(std::int64_t id);
  platform::Value getfuncsInfo(std::int64_t id);
  platform::Value getEverSuccessInfo(std::int64_t id);
  platform::Value getBFTaskInfo(std::int64_t taskId, std::int64_t quality);
  // The "info" text of the error code's row; "" when there is none.
  std::string getErrorMsg(std::int64_t code);
  GameRecord getFusionTable();
  // The "setting" record (key -> value); null when it is not stored.
  GameRecord getGlobalConfig();
  std::int64_t mapRolesMax();

 private:
  struct CachedRecord {
    GameRecord data;
    int life = kRecordLife;
  };
  // A downloaded file that did not decode: its size and modification time.
  struct FailedFile {
    std::int64_t size = 0;
    std::int64_t time = 0;
  };

  // The sources' library folder, or the file locations' one when none is given.
  std::filesystem::path libraryDir() const;
  std::filesystem::path recordDir() const;
  std::filesystem::path downloadDir() const;
  std::optional<std::filesystem::path> recordFile(std::string_view name, bool make);
  // The keychain's name or password of a record; made when `make` and
  // missing (or not of the made form).
  std::optional<std::string> secret(std::string_view kind, std::string_view name, bool make);
  // After record `name` was read under the new keychain accounts (its file
  // "_<fileName>_"): deletes the items of the one-underscore accounts and the
  // other file the old name item named.
  void forgetOldNames(std::string_view name, std::string_view fileName);

  void getCompletionData(std::optional<platform::Bytes> bytes);
  void planDownloads(std::int32_t version);
  void retryOrFail();
  void failDownload();
  platform::Dict loadProgress();
  static std::optional<FailedFile> failedFile(const std::filesystem::path& file);
  void rememberFailure(std::string_view table, FailedFile file);
  bool hasFailed(std::string_view table);
  // Takes the failures a former run recorded, once.
  void loadFailures();
  void postReloadStep(std::uint64_t generation);
  bool setOutVersion(std::int32_t version);
  // Writes a record file; `durable` flushes it to disk before answering.
  bool storeRecord(const platform::Dict& record, std::string_view name, bool durable);
  // Flushes the record files written so far to disk.
  bool flushRecords();
  // A record not stored, decoded from the table's downloaded file when it is
  // still there (and cached, not stored).
  GameRecord readDownloaded(std::string_view table);
  GameRecord readTable(std::string_view table);
  // Caches `record`, read from its file at cache generation `generation`,
  // unless a write came since; answers it.
  GameRecord cacheRead(std::string_view name, GameRecord record, std::uint64_t generation);
  platform::Value row(std::string_view record, std::int64_t key);
  platform::Value infoRow(std::string_view table, std::int64_t id);
  platform::Dict rowsByIds(std::string_view table, const platform::List& ids);

  Sources sources_;

  // Cancels the download and its pause and lets the HTTP client go (main
  // thread), so that the instance may end on any thread.
  void stopDownloads();

  // The memory cache, read from any thread. Every record write and file
  // deletion starts a new generation: a record read from its file is cached
  // only when no write came between the read and the caching, so that a
  // read racing a reload never puts the older record back.
  std::mutex cacheMutex_;
  std::map<std::string, CachedRecord, std::less<>> cache_;
  std::uint64_t cacheGeneration_ = 0;
  // Downloaded tables that did not decode (guarded by cacheMutex_ too).
  std::map<std::string, FailedFile, std::less<>> failedTables_;
  bool failuresLoaded_ = false;
  std::atomic<std::uint64_t> fileReads_ = 0;
  std::atomic<std::uint64_t> fileWrites_ = 0;
  std::atomic<std::uint64_t> downloadReads_ = 0;

  // The download chain, main thread only.
  std::int32_t version_ = 0;
  int position_ = -1;
  // The tables (download-order indexes) this chain fetches, the next one, the
  // failed attempts at it, and the count stored before the chain.
  std::vector<int> pending_;
  std::size_t next_ = 0;
  int failures_ = 0;
  int storedBefore_ = 0;
  std::uint64_t generation_ = 0;
  std::int64_t contentLength_ = 0;
  platform::Bytes download_;
  std::unique_ptr<platform::HttpClient> http_;
  Ref<platform::HttpRequest> request_;
  platform::RunLoop::TimerId pauseTimer_ = 0;
  Ref<platform::DispatchQueue> reloadQueue_;
};
