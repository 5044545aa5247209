#pragma once
// One request for a resource the device lacks: a file, or a ".qy" pack (a zip
// archive whose top folder has the pack's name) that is unpacked into the
// folder of the same name after its download. The download manager
// (GameResourceLoader) runs its transfer; when the transfer has ended (and the
// pack is unpacked) the helper calls its target back once, on the main thread,
// without argument; the caller reads isError() and looks for the file again.
//
// Requests for the same address join one transfer (parallel helpers), and a
// caller that needs several files makes a group (bondOthers) that calls back
// once, through the last member to finish. The target is not held: a target
// that has gone is not called, and free() silences the request for good.
//
// Main thread only, except the unpacking, which runs on a queue of its own
// and touches nothing but files.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/WeakRef.h"
#include "platform/net/HttpClient.h"
#include "ui/GameHooks.h"

class GameLoaderHelper : public gameui::ResourceRequest {
 public:
  using Call = platform::Selector<>;

  // The extension of packs.
  static constexpr const char* kPackExtension = "qy";
  // Seconds a transfer may take.
  static constexpr double kTimeout = 900.0;
  // The longest file or pack a transfer accepts.
  static constexpr std::int64_t kMaxBytes = std::int64_t{128} << 20;
  // The most a pack may unpack to, and the most entries it may hold.
  static constexpr std::uint64_t kMaxUnpackedBytes = std::uint64_t{256} << 20;
  static constexpr std::size_t kMaxPackEntries = 20000;

  static Ref<GameLoaderHelper> createHelper();
  static Ref<GameLoaderHelper> create(const std::string& path);
  static Ref<GameLoaderHelper> create(const std::string& path, bool isUnzip);
  static Ref<GameLoaderHelper> create(const std::string& path, platform::Object* target, const Call& call);
  // The helpers in order, less every one identical (isIdenticalHelper) to one
  // kept before it; the kept ones leave the groups of the discarded ones.
  static std::vector<Ref<GameLoaderHelper>> helpersFilter(const std::vector<Ref<GameLoaderHelper>>& helpers);

  // ---- Accessors ----
  const std::string& path() const { return path_; }
  void setPath(const std::string& path) { path_ = path; }
  Ref<platform::Object> target() const { return target_.lock(); }
  void setTarget(platform::Object* target) { target_ = target; }
  const Call& call() const { return call_; }
  void setCall(const Call& call) { call_ = call; }
  bool isUnzip() const { return isUnzip_; }
  void setIsUnzip(bool isUnzip) { isUnzip_ = isUnzip; }
  bool isFire() const { return isFire_; }
  bool isError() const override { return isError_; }
  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  int retryCount() const { return retryCount_; }
  void setRetryCount(int count) { retryCount_ = count; }
  bool isPostLoading() const { return isPostLoading_; }
  void setIsPostLoading(bool isPostLoading) { isPostLoading_ = isPostLoading; }
  const std::vector<platform::WeakRef<GameLoaderHelper>>& bondingOther() const { return bondingOther_; }
  const std::vector<Ref<GameLoaderHelper>>& parallelHelpers() const { return parallelHelpers_; }

  // ---- Places ----
  // The download root + "/" + the path (each byte outside the unreserved
  // set and "/" percent-encoded); empty when no root is set.
  std::string getDownloadUrl() const;
  // The saved file in the local store; empty when the path is refused (empty,
  // absolute, "~", "..", a NUL, or leading out of the store through a link).
  std::string getSavePath() const;
  // The saved file + ".cache": the partial data kept for resuming.
  std::string getTempPath() const;
  // The folder of the saved file.
  std::string getUnzipPath() const;

  // The transfer, made and started on first use through the shared manager's
  // HTTP client: into the ".cache" file, resumed with a Range from what it
  // holds, moved to the saved file when a 2xx response is complete.
  Ref<platform::HttpRequest> getHTTPRequest();
  // The transfer when it was made, else null (nothing is made).
  Ref<platform::HttpRequest> getHTTPRequestIfMade() const { return request_; }
  // Whether its transfer was started (or refused): a helper downloads once.
  bool hasStarted() const { return transfer_ != nullptr; }
  // Deletes the saved file.
  void removeSaveFile();

  // ---- Groups ----
  void bondOthers(const std::vector<Ref<GameLoaderHelper>>& group);
  void unbondHelper(const GameLoaderHelper* helper);
  void unbondOthers(const std::vector<Ref<GameLoaderHelper>>& helpers);
  // Leaves the group of every other member; YES when every other member has
  // fired (or is gone), also when there are none.
  bool checkBondingOthers();

  // ---- Ending ----
  // Forgets the target and the selector: the helper will call no one.
  void free() override;
  // Ends the download (from the manager, on the main thread): a failure is
  // marked and called back at once, a pack is unpacked first.
  void fire();
  // Calls back once (when the group is complete), then the parallel helpers.
  void doFireCallTarget();
  bool isEqualUrlHelper(const GameLoaderHelper& other) const;
  bool isEqualCallHelper(const GameLoaderHelper& other) const;
  bool isIdenticalHelper(const GameLoaderHelper& other) const;
  // Joins a helper for the same address to this download; a joined (or this)
  // helper with the same target and selector is freed.
  void addParallelHelper(const Ref<GameLoaderHelper>& helper);
  // isError on this helper and every parallel helper.
  void error();
  void checkParallelHelpers();
  std::string description() const override;

  // ---- The transfer, for the manager ----
  // Whether the transfer ended with a 2xx status and its file in place.
  bool transferSucceeded() const { return transferOk_; }
  // The status of the transfer's response; 0 when none came.
  int transferStatus() const { return transferStatus_; }
  std::int64_t bytesReceived() const { return received_; }
  std::int64_t bytesExpected() const { return expected_; }

 private:
  struct Transfer;
  void transferEnded(bool ok);
  void unpack();

  std::string path_;
  platform::WeakRef<platform::Object> target_;
  Call call_;
  bool isUnzip_ = false;
  bool isFire_ = false;
  bool isError_ = false;
  int type_ = 0;
  int retryCount_ = 0;
  bool isPostLoading_ = false;
  Ref<platform::HttpRequest> request_;
  std::shared_ptr<Transfer> transfer_;
  std::vector<platform::WeakRef<GameLoaderHelper>> bondingOther_;
  std::vector<Ref<GameLoaderHelper>> parallelHelpers_;

  bool transferOk_ = false;
  int transferStatus_ = 0;
  std::int64_t received_ = 0;
  std::int64_t expected_ = 0;
};
