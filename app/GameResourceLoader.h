#pragma once
// The on-demand resource download manager. The application ships a base set
// of pictures; maps, figures, icons and the like that it lacks are fetched
// from the resource web server (the server list's "res_url") when first
// needed and kept in the local store, the folder "Resources" of the user's
// library folder, which is an engine search path: downloaded files are found
// like the bundle's. A caller asks VxFileUtils::hasFilePathByTarget first,
// and only when the file is missing makes a GameLoaderHelper for the path
// getFilePathByType gives and queues it here.
//
// One transfer runs per address: a request for an address already
// downloading joins it. At most kMaxConcurrent transfers run at once; the rest
// wait in order. Everything here is main-thread only; the HTTP client reports
// on the main run loop.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameLoaderHelper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"

class GameResourceLoader : public platform::Object {
 public:
  // Receives the queue's progress (0..1) while a helper with isPostLoading
  // downloads: in practice the loading screen's download percentage.
  using PercentReceiver = std::function<void(double fraction)>;

  static constexpr const char* kStoreFolder = "Resources";
  static constexpr int kMaxConcurrent = 4;
  static constexpr double kRetryDelay = 1.5;

  // The manager, made on first use; the first call also creates every type
  // folder (createAllDirectory).
  static GameResourceLoader* shared();
  // The manager when it exists, else null.
  static GameResourceLoader* existing();
  // Stops and forgets the manager (tests: the next shared() starts anew with
  // the user's folders as they are then).
  static void purgeShared();

  // The type's folder + "/" + the target; empty for a code without a folder.
  static std::string getFilePathByType(int type, const std::string& target);
  // The type's folder; empty for a code without one.
  static std::string folderOfType(int type);
  static void createAllDirectory();
  static void createDirectoryByType(int type);
  // Deletes the local store with everything in it.
  static void cleanCache();
  // Deletes one downloaded file ("<folder>/<name>") from the local store, so
  // that the next request fetches it again; nothing for a path that would
  // leave the store.
  static void removeStoredFile(const std::string& path);
  static void downloadPercentHandle(PercentReceiver receiver);
  // stop() on the manager when it exists (it stays).
  static void stopAll();
  // The local store of the user's folders as they are now.
  static std::string storePath();

  GameResourceLoader();
  ~GameResourceLoader() override;

  const std::string& resourcePath() const { return resourcePath_; }
  const std::string& downloadPath() const { return downloadPath_; }
  void setDownloadPath(const std::string& root) { downloadPath_ = root; }

  // Queues one helper, unless it joins a running download.
  void downloadHelper(const Ref<GameLoaderHelper>& helper);
  // Queues a group, filtered first (helpersFilter).
  void syncDownloadHelpers(const std::vector<Ref<GameLoaderHelper>>& helpers);
  // The transfer's end: the helper fires, then leaves `downloading`.
  void downloadComplete(GameLoaderHelper* helper);
  void downloadFailed(GameLoaderHelper* helper);
  // The queue's overall progress, handed to the receiver while a helper with
  // isPostLoading downloads.
  void setProgress(double fraction);
  // Joins the helper to the first running download of its address that has
  // not failed; YES when it did.
  bool checkDownloadingTarget(const Ref<GameLoaderHelper>& helper);
  bool checkisPost() const;
  // Queues the helper after `seconds` (a timer that stop() cancels).
  void delayDownloadHelper(const Ref<GameLoaderHelper>& helper, double seconds);
  void doDelayDownloadHelper(const Ref<GameLoaderHelper>& helper);
  // Cancels the timers, silences every helper downloading and cancels every
  // transfer; the manager and its download root stay.
  void stop();

  const std::vector<Ref<GameLoaderHelper>>& downloading() const { return downloading_; }
  platform::HttpClient& client() { return *client_; }

  // For the helpers' transfers.
  void transferProgressed(std::int64_t newBytes, std::int64_t newExpected);

 private:
  void go();
  bool isQueueable(const Ref<GameLoaderHelper>& helper) const;
  void transferEnded(GameLoaderHelper* helper, bool ok);

  std::string resourcePath_;
  std::string downloadPath_;
  std::unique_ptr<platform::HttpClient> client_;
  std::vector<Ref<GameLoaderHelper>> downloading_;
  std::deque<Ref<GameLoaderHelper>> waiting_;
  std::vector<GameLoaderHelper*> running_;
  std::vector<platform::RunLoop::TimerId> timers_;
  std::int64_t queueReceived_ = 0;
  std::int64_t queueExpected_ = 0;
};
