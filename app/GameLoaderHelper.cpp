/*
 * Fetches one resource into a partial file, moves it into place when the response is complete,
 * unpacks it if asked, and calls the requester back. The HTTP handlers share a Transfer record
 * with the helper, and its `ended` flag lets just one outcome through to transferEnded, which
 * records it and tells the manager. fire() then needs that recorded outcome: a failure is marked
 * and called back at once, while a pack first goes through unpack() on its own queue. Both ways
 * end in doFireCallTarget, which settles the group and then fires the parallel helpers that joined
 * the download.
 */
#include "app/GameLoaderHelper.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/GameResourceLoader.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/PathNames.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/zip/Unzip.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempSuffix = ".cache";
constexpr std::string_view kRandomAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr int kRandomLength = 6;

// "/" passes so that the folders of a path stay folders in the address. "%" does not, so a path
// that is already encoded is encoded again: "%20" becomes "%2520".
bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

std::string percentEncodePath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  // Works on unsigned bytes, so a UTF-8 "é" (C3 A9) becomes "%C3%A9". With a signed char, c >> 4
  // would be negative for such bytes and index outside kHex.
  for (unsigned char c : path) {
    if (isUnreserved(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0f]);
    }
  }
  return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool isSuccess(int status) { return status >= 200 && status < 300; }

// The first byte of a "bytes first-last/total" Content-Range; -1 when unreadable.
std::int64_t contentRangeStart(const std::string* header) {
  if (header == nullptr) return -1;
  std::string_view text(*header);
  constexpr std::string_view kUnit = "bytes ";
  if (text.substr(0, kUnit.size()) != kUnit) return -1;
  text.remove_prefix(kUnit.size());
  std::int64_t value = 0;
  std::size_t digits = 0;
  // At most 18 digits are read, which fits 64 bits. A 19th digit then fails the test for "-"
  // below. "bytes 1000-4999/5000" gives 1000.
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9' && digits < 18) {
    value = value * 10 + (text[digits] - '0');
    ++digits;
  }
  if (digits == 0 || digits >= text.size() || text[digits] != '-') return -1;
  return value;
}

std::int64_t contentLength(const std::string* header) {
  if (header == nullptr || header->empty() || header->size() > 18) return 0;
  std::int64_t value = 0;
  for (char c : *header) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

// The state of one transfer, shared with the HTTP client's handlers.
struct GameLoaderHelper::Transfer {
  fs::path savePath;
  fs::path tempPath;
  std::int64_t resumeFrom = 0;
  std::FILE* file = nullptr;
  // The response's status, put back to 0 when storing the data fails here, so that `finished` does
  // not take the file for complete and `failed` does not take it for a server error.
  int status = 0;
  bool ended = false;

  ~Transfer() { closeFile(); }
  // YES also when nothing is open. NO means fclose could not write out the buffered bytes, so the
  // file on disk is not whole.
  bool closeFile() {
    if (file == nullptr) return true;
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    return closed;
  }
};

Ref<GameLoaderHelper> GameLoaderHelper::createHelper() { return make<GameLoaderHelper>(); }

Ref<GameLoaderHelper> GameLoaderHelper::create(const std::string& path) {
  auto helper = createHelper();
  helper->setPath(path);
  return helper;
}

Ref<GameLoaderHelper> GameLoaderHelper::create(const std::string& path, bool isUnzip) {
  auto helper = create(path);
  helper->setIsUnzip(isUnzip);
  return helper;
}

Ref<GameLoaderHelper> GameLoaderHelper::create(const std::string& path, platform::Object* target,
                                               const Call& call) {
  auto helper = create(path);
  helper->setTarget(target);
  helper->setCall(call);
  return helper;
}

std::vector<Ref<GameLoaderHelper>> GameLoaderHelper::helpersFilter(
    const std::vector<Ref<GameLoaderHelper>>& helpers) {
  std::vector<Ref<GameLoaderHelper>> kept;
  std::vector<Ref<GameLoaderHelper>> discarded;
  for (const auto& helper : helpers) {
    if (!helper) continue;
    bool duplicate = false;
    for (const auto& earlier : kept) {
      if (earlier->isIdenticalHelper(*helper)) {
        duplicate = true;
        break;
      }
    }
    (duplicate ? discarded : kept).push_back(helper);
  }
  // A discarded helper that never runs would never have fired, and a group still listing it would
  // wait for it as long as it lives.
  for (const auto& helper : kept) helper->unbondOthers(discarded);
  return kept;
}

// ---- Places ----

std::string GameLoaderHelper::getDownloadUrl() const {
  const GameResourceLoader* loader = GameResourceLoader::existing();
  const std::string root = loader ? loader->downloadPath() : std::string();
  if (root.empty()) return "";
  return root + "/" + percentEncodePath(path_);
}

std::string GameLoaderHelper::getSavePath() const {
  const GameResourceLoader* loader = GameResourceLoader::existing();
  const std::string store = loader ? loader->resourcePath() : GameResourceLoader::storePath();
  // The saved file and its ".cache" must both stay inside the store.
  auto saved = platform::FileLocations::joinInside(store, path_);
  if (!saved || !platform::FileLocations::joinInside(store, path_ + std::string(kTempSuffix))) return "";
  return saved->lexically_normal().string();
}

std::string GameLoaderHelper::getTempPath() const {
  const std::string saved = getSavePath();
  return saved.empty() ? "" : saved + std::string(kTempSuffix);
}

std::string GameLoaderHelper::getUnzipPath() const {
  const std::string saved = getSavePath();
  return saved.empty() ? "" : platform::deletingLastPathComponent(saved);
}

void GameLoaderHelper::removeSaveFile() {
  const std::string saved = getSavePath();
  if (saved.empty()) return;
  std::error_code ignored;
  // Never a folder: an unpacked pack of the same name is not this file.
  if (fs::is_regular_file(fs::symlink_status(saved, ignored))) fs::remove(saved, ignored);
}

// ---- The transfer ----

Ref<platform::HttpRequest> GameLoaderHelper::getHTTPRequest() {
  // A refused path leaves request_ null but transfer_ set, so testing both keeps a helper from
  // starting, or failing, a second time.
  if (request_ || transfer_) return request_;
  GameResourceLoader* loader = GameResourceLoader::shared();
  auto transfer = std::make_shared<Transfer>();
  transfer_ = transfer;
  // The handlers hold the helper weakly: a strong reference could keep it alive through its own
  // request_ for as long as the handlers exist.
  platform::WeakRef<GameLoaderHelper> weak(this);
  // Reports a failure from the run loop, so the manager is not called from inside getHTTPRequest
  // or in the middle of a handler that has just cancelled its request. If another ending is
  // reported before the post runs, `ended` makes the post do nothing.
  const auto endSoon = [weak, transfer](bool ok) {
    platform::RunLoop::main().post([weak, transfer, ok] {
      if (transfer->ended) return;
      transfer->ended = true;
      if (Ref<GameLoaderHelper> self = weak.lock()) self->transferEnded(ok);
    });
  };

  const std::string saved = getSavePath();
  if (saved.empty()) {  // a path that leads outside the store: nothing is fetched
    endSoon(false);
    return nullptr;
  }
  transfer->savePath = saved;
  transfer->tempPath = saved + std::string(kTempSuffix);
  {
    std::error_code sizeError;
    platform::FileLocations::createDirectories(transfer->tempPath.parent_path());
    if (fs::is_regular_file(fs::symlink_status(transfer->tempPath, sizeError))) {
      transfer->resumeFrom = static_cast<std::int64_t>(fs::file_size(transfer->tempPath, sizeError));
      if (sizeError) transfer->resumeFrom = 0;
    }
  }

  platform::HttpRequestOptions options;
  options.url = getDownloadUrl();
  options.timeoutSeconds = kTimeout;
  options.maxBodyBytes = kMaxBytes;
  // With 1000 bytes kept the header reads "bytes=1000-", everything from byte 1000 on. Without
  // kept data no header is sent, since the whole file is wanted.
  if (transfer->resumeFrom > 0) {
    options.headers.emplace_back("Range", "bytes=" + std::to_string(transfer->resumeFrom) + "-");
  }

  platform::HttpHandlers handlers;
  handlers.response = [weak, transfer, endSoon](const platform::HttpResponse& response) {
    transfer->status = response.status;
    if (!isSuccess(response.status)) return;  // an error page is not kept
    // A server may ignore the Range and answer 200 with the whole file; "wb" then drops the old
    // partial data instead of adding the file behind it.
    const char* mode = "wb";
    if (response.status == 206) {
      // Only the continuation of the partial file is taken.
      if (transfer->resumeFrom <= 0 || contentRangeStart(response.header("Content-Range")) != transfer->resumeFrom) {
        // A 206 that starts elsewhere would leave a gap or an overlap in the file. The partial
        // data goes too, so the next attempt starts at byte 0.
        transfer->status = 0;
        std::error_code ignored;
        fs::remove(transfer->tempPath, ignored);
        if (Ref<GameLoaderHelper> self = weak.lock(); self && self->request_) self->request_->cancel();
        endSoon(false);
        return;
      }
      mode = "ab";
    }
    transfer->file = std::fopen(transfer->tempPath.c_str(), mode);
    if (transfer->file == nullptr) {
      transfer->status = 0;
      if (Ref<GameLoaderHelper> self = weak.lock(); self && self->request_) self->request_->cancel();
      endSoon(false);
      return;
    }
    if (Ref<GameLoaderHelper> self = weak.lock()) {
      // For a resumed transfer this is the length of the remainder, which suits received_, as that
      // counts only the bytes of this transfer too.
      self->expected_ = contentLength(response.header("Content-Length"));
      if (GameResourceLoader* manager = GameResourceLoader::existing()) {
        manager->transferProgressed(0, self->expected_);
      }
    }
  };
  handlers.data = [weak, transfer, endSoon](platform::ByteView chunk) {
    if (transfer->file == nullptr) return;
    if (std::fwrite(chunk.data(), 1, chunk.size(), transfer->file) != chunk.size()) {
      transfer->closeFile();
      transfer->status = 0;
      if (Ref<GameLoaderHelper> self = weak.lock(); self && self->request_) self->request_->cancel();
      endSoon(false);
      return;
    }
    if (Ref<GameLoaderHelper> self = weak.lock()) {
      self->received_ += static_cast<std::int64_t>(chunk.size());
      if (GameResourceLoader* manager = GameResourceLoader::existing()) {
        manager->transferProgressed(static_cast<std::int64_t>(chunk.size()), 0);
      }
    }
  };
  handlers.finished = [weak, transfer]() {
    bool ok = false;
    std::error_code error;
    if (isSuccess(transfer->status)) {
      // A complete 2xx body: the partial file becomes the saved file.
      const bool hadFile = transfer->file != nullptr;
      // closeFile() also answers YES when nothing was open, hence hadFile. The close comes before
      // the rename so that the last buffered bytes are in the file, or their loss is noticed.
      if (transfer->closeFile() && hadFile) {
        fs::rename(transfer->tempPath, transfer->savePath, error);
        ok = !error && fs::is_regular_file(fs::symlink_status(transfer->savePath, error));
      }
    } else {
      // An error status: what was kept for resuming is of no use any more.
      transfer->closeFile();
      // This also covers a 416, the answer to a Range that starts at or past the end: without the
      // removal a later attempt would send the same Range and fail again.
      fs::remove(transfer->tempPath, error);
    }
    if (transfer->ended) return;
    transfer->ended = true;
    if (Ref<GameLoaderHelper> self = weak.lock()) self->transferEnded(ok);
  };
  handlers.failed = [weak, transfer](const platform::HttpError&) {
    // No complete response: the partial file stays for the next attempt,
    // unless the server answered with an error status.
    transfer->closeFile();
    if (transfer->status != 0 && !isSuccess(transfer->status)) {
      std::error_code ignored;
      fs::remove(transfer->tempPath, ignored);
    }
    if (transfer->ended) return;
    transfer->ended = true;
    if (Ref<GameLoaderHelper> self = weak.lock()) self->transferEnded(false);
  };
  request_ = loader->client().get(options, std::move(handlers));
  return request_;
}

void GameLoaderHelper::transferEnded(bool ok) {
  transferOk_ = ok;
  if (transfer_) transferStatus_ = transfer_->status;
  GameResourceLoader* manager = GameResourceLoader::existing();
  if (manager == nullptr) return;
  Ref<GameLoaderHelper> keep(this);
  if (ok) {
    manager->downloadComplete(this);
  } else {
    manager->downloadFailed(this);
  }
}

// ---- Groups ----

void GameLoaderHelper::bondOthers(const std::vector<Ref<GameLoaderHelper>>& group) {
  for (const auto& member : group) {
    // Keeping a helper out of its own group matters in checkBondingOthers: there
    // unbondHelper(this) on itself would erase from the vector being walked.
    if (!member || member.get() == this) continue;
    bool present = false;
    for (const auto& existing : bondingOther_) {
      if (existing.lock().get() == member.get()) present = true;
    }
    if (!present) bondingOther_.emplace_back(member);
  }
}

void GameLoaderHelper::unbondHelper(const GameLoaderHelper* helper) {
  std::erase_if(bondingOther_, [helper](const platform::WeakRef<GameLoaderHelper>& member) {
    return member.lock().get() == helper;
  });
}

void GameLoaderHelper::unbondOthers(const std::vector<Ref<GameLoaderHelper>>& helpers) {
  for (const auto& helper : helpers) unbondHelper(helper.get());
}

// In a group of A, B and C, A fires first and leaves the lists of B and C, which have not fired:
// NO. B then finds only C: NO. C finds an empty list: YES, so the last one calls back.
bool GameLoaderHelper::checkBondingOthers() {
  bool allFired = true;
  for (const auto& weakMember : bondingOther_) {
    Ref<GameLoaderHelper> member = weakMember.lock();
    if (!member) continue;  // gone: it can never call back
    member->unbondHelper(this);
    if (!member->isFire()) allFired = false;
  }
  return allFired;
}

// ---- Ending ----

void GameLoaderHelper::free() {
  target_.reset();
  call_ = Call();
}

void GameLoaderHelper::fire() {
  if (GameResourceLoader::existing() == nullptr) return;
  isPostLoading_ = false;
  if (!transferOk_) {
    request_ = nullptr;
    removeSaveFile();
    // The error mark must be set before the callbacks: the targets read isError() in them, and
    // doFireCallTarget checks it as well.
    error();
    doFireCallTarget();
    return;
  }
  if (isUnzip_) {
    unpack();
  } else {
    doFireCallTarget();
  }
}

void GameLoaderHelper::unpack() {
  // Names are taken here, on the main thread; the queue sees only copies.
  const fs::path saved = getSavePath();
  const std::string name = platform::deletingPathExtension(platform::lastPathComponent(saved.string()));
  const fs::path folder = saved.parent_path();
  std::string suffix;
  for (int i = 0; i < kRandomLength; ++i) {
    suffix.push_back(kRandomAlphabet[platform::Random::shared().uniform(kRandomAlphabet.size())]);
  }
  // For "maps/12.qy" the name is "12", the extraction folder something like "maps/12.k3x9ab", the
  // folder inside it "maps/12.k3x9ab/12" and the destination "maps/12". Unpacking beside the
  // destination and renaming at the end means that no half-unpacked pack shows up under the final
  // name.
  const fs::path extraction = folder / (name + "." + suffix);

  Ref<GameLoaderHelper> self(this);
  // A queue of its own for this pack, kept alive by its work (so that the
  // main thread never waits for it to end).
  auto queue = make<platform::DispatchQueue>("process.unziper");
  queue->async(
      [queue, saved, name, folder, extraction]() -> bool {
        std::error_code error;
        platform::zip::UnzipLimits limits;
        limits.maxTotalBytes = kMaxUnpackedBytes;
        limits.maxEntries = kMaxPackEntries;
        const bool nameOk = !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
        platform::zip::UnzipResult result;
        result.status = platform::zip::UnzipStatus::CannotOpen;
        if (nameOk) result = platform::zip::unzipFile(saved, extraction, limits);
        fs::remove(saved, error);
        bool ok = false;
        if (result.ok()) {
          const fs::path inner = extraction / name;
          const fs::path destination = folder / name;
          // A pack counts only when its top folder bears its name; symlink_status does not follow
          // links, so a link in its place is refused.
          if (fs::is_directory(fs::symlink_status(inner, error))) {
            if (fs::exists(fs::symlink_status(destination, error))) {
              // Another transfer of the pack put it there first: keep that one.
              ok = fs::is_directory(fs::symlink_status(destination, error));
            } else {
              fs::rename(inner, destination, error);
              ok = !error;
            }
          }
        }
        // Removes what lay beside the top folder too, and after a failure everything that was
        // unpacked.
        fs::remove_all(extraction, error);
        return ok;
      },
      [self](bool ok) {
        // A pack that is refused, damaged or lacks its folder leaves no
        // file: that is a failure, never a success.
        if (!ok) self->error();
        self->doFireCallTarget();
      });
}

void GameLoaderHelper::doFireCallTarget() {
  if (isFire_) return;
  // Set before the callbacks, so a call that comes back here ends at the test above, and group
  // members asking isFire() get YES.
  isFire_ = true;
  // What was just saved or unpacked may have been looked for before. A
  // helper in error saved nothing (a failed transfer leaves no file, a failed
  // unpacking no folder): the files found missing are missing still.
  if (!isError_) VxFileUtils::sharedFileUtils()->forgetMissingFiles();
  Ref<GameLoaderHelper> keep(this);
  // checkBondingOthers stands first because it also takes this helper out of the others' lists,
  // which a freed helper without a call does as well.
  if (checkBondingOthers() && call_) {
    if (Ref<platform::Object> target = target_.lock()) call_(target.get());
  }
  bondingOther_.clear();
  checkParallelHelpers();
}

bool GameLoaderHelper::isEqualUrlHelper(const GameLoaderHelper& other) const {
  return equalsIgnoringCase(getDownloadUrl(), other.getDownloadUrl());
}

bool GameLoaderHelper::isEqualCallHelper(const GameLoaderHelper& other) const {
  return target_.lock().get() == other.target_.lock().get() && call_.name() == other.call_.name();
}

bool GameLoaderHelper::isIdenticalHelper(const GameLoaderHelper& other) const {
  return isEqualUrlHelper(other) && isEqualCallHelper(other);
}

void GameLoaderHelper::addParallelHelper(const Ref<GameLoaderHelper>& helper) {
  if (!helper || helper.get() == this || !isEqualUrlHelper(*helper)) return;
  for (const auto& joined : parallelHelpers_) {
    if (joined.get() == helper.get()) return;  // joined already
  }
  // The newest request keeps the call: when one screen asks twice for the same file with the same
  // selector, the earlier helper is silenced and the target is called once.
  if (isEqualCallHelper(*helper)) free();
  for (const auto& joined : parallelHelpers_) {
    if (joined->isEqualCallHelper(*helper)) joined->free();
  }
  parallelHelpers_.push_back(helper);
}

void GameLoaderHelper::error() {
  isError_ = true;
  for (const auto& joined : parallelHelpers_) joined->isError_ = true;
}

void GameLoaderHelper::checkParallelHelpers() {
  // The list is moved out first, so a callback that changes parallelHelpers_ does not disturb this
  // walk. Each joined helper fires its own parallel helpers in turn.
  const auto joined = std::move(parallelHelpers_);
  parallelHelpers_.clear();
  for (const auto& helper : joined) helper->doFireCallTarget();
}

std::string GameLoaderHelper::description() const {
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
  return std::string("<GameLoaderHelper: ") + address + "> " + getDownloadUrl();
}
