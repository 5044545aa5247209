/*
 * Queues downloads of resource files, runs a limited number at a time and maps resource types to
 * folders of the local store. A helper enters downloading_ and waiting_ together; go moves it from
 * waiting_ into running_ and starts its request, and transferEnded takes it out, fires it and
 * calls go for the next. downloading_ therefore holds queued and running helpers alike and owns
 * them, while running_ has bare pointers and only counts slots. The static functions work with or
 * without a manager.
 */
#include "app/GameResourceLoader.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/support/VxFileUtils.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"

namespace fs = std::filesystem;

namespace {

struct TypeFolder {
  int type;
  const char* folder;
};

// The resource types and their folders, relative to the download root and to
// the local store.
constexpr std::array<TypeFolder, 27> kTypeFolders = {{
    {1, "gmaps"},
    {2, "images/npcs"},
    {3, "images/monsters"},
    {11, "images/fight/fbg"},
    {12, "images/fight/ani"},
    {13, "images/fight/eff/effects"},
    {14, "images/fight/sname"},
    {21, "images/animations/car"},
    {22, "images/animations/role"},
    {23, "images/ui/equip_pic"},
    {24, "images/ui/characterIcon/recruit_icon"},
    {31, "images/ui/equipment"},
    {32, "images/ui/fate"},
    {33, "images/ui/item"},
    {34, "images/ui/spirits"},
    {35, "images/ui/task_icon"},
    {36, "images/ui/carIcons"},
    {50, "images/ui/weapon"},
    {60, "images/ui/characterIcon/head_icon"},
    {61, "images/ui/characterIcon/monster_icon"},
    {62, "images/ui/characterIcon/mumber_icon"},
    {63, "images/ui/characterIcon/team_icon"},
    {70, "images/talk/n"},
    {71, "images/talk/r"},
    {80, "activity"},
    {81, "images/inbetweening"},
    {82, "images/ui/jewel"},
}};

// The types whose folders createAllDirectory makes, in its order.
constexpr std::array<int, 27> kCreatedTypes = {1,  2,  3,  11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33,
                                               34, 35, 36, 60, 61, 62, 63, 50, 70, 71, 80, 81, 82};

Ref<GameResourceLoader>& sharedSlot() {
  static Ref<GameResourceLoader> shared;
  return shared;
}

// Kept apart from the manager, so a receiver may be set before the manager exists and outlasts
// purgeShared. An empty receiver turns the reports off.
GameResourceLoader::PercentReceiver& percentReceiver() {
  static GameResourceLoader::PercentReceiver receiver;
  return receiver;
}

}  // namespace

GameResourceLoader* GameResourceLoader::shared() {
  Ref<GameResourceLoader>& slot = sharedSlot();
  if (!slot) {
    slot = make<GameResourceLoader>();
    // The slot must be filled first: createDirectoryByType looks the manager up through existing()
    // to learn its store path.
    createAllDirectory();
  }
  return slot.get();
}

GameResourceLoader* GameResourceLoader::existing() { return sharedSlot().get(); }

void GameResourceLoader::purgeShared() {
  Ref<GameResourceLoader> old = std::move(sharedSlot());
  // The slot is empty before stop runs, so code reached from there finds no manager through
  // existing() instead of the one being shut down.
  sharedSlot() = nullptr;
  if (old) old->stop();
}

std::string GameResourceLoader::folderOfType(int type) {
  for (const auto& entry : kTypeFolders) {
    if (entry.type == type) return entry.folder;
  }
  return "";
}

// Type 33 with target "a.png" gives "images/ui/item/a.png"; type 4 has no folder and gives an
// empty string. The target is appended unchecked.
std::string GameResourceLoader::getFilePathByType(int type, const std::string& target) {
  const std::string folder = folderOfType(type);
  if (folder.empty()) return "";
  return folder + "/" + target;
}

void GameResourceLoader::createAllDirectory() {
  for (int type : kCreatedTypes) createDirectoryByType(type);
}

void GameResourceLoader::createDirectoryByType(int type) {
  const std::string folder = folderOfType(type);
  if (folder.empty()) return;
  const GameResourceLoader* loader = existing();
  // An existing manager keeps the path it was built with, which is also its search path;
  // storePath() would follow a later change of the user's folders.
  const std::string store = loader ? loader->resourcePath() : storePath();
  if (auto path = platform::FileLocations::joinInside(store, folder)) {
    platform::FileLocations::createDirectories(*path);
  }
}

// The type folders go too, and are not made again here. Errors are ignored, so a store that does
// not exist is no failure.
void GameResourceLoader::cleanCache() {
  const GameResourceLoader* loader = existing();
  std::error_code ignored;
  fs::remove_all(loader ? loader->resourcePath() : storePath(), ignored);
}

void GameResourceLoader::removeStoredFile(const std::string& path) {
  const GameResourceLoader* loader = existing();
  const auto file = platform::FileLocations::joinInside(loader ? loader->resourcePath() : storePath(), path);
  if (!file) return;
  std::error_code ignored;
  fs::remove(*file, ignored);
  // The file utilities remember where they found it.
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
}

void GameResourceLoader::downloadPercentHandle(PercentReceiver receiver) {
  percentReceiver() = std::move(receiver);
}

void GameResourceLoader::stopAll() {
  if (GameResourceLoader* loader = existing()) loader->stop();
}

std::string GameResourceLoader::storePath() {
  return (platform::FileLocations::shared().libraryDir() / kStoreFolder).string();
}

GameResourceLoader::GameResourceLoader()
    : resourcePath_(storePath()), client_(std::make_unique<platform::HttpClient>(platform::RunLoop::main())) {
  // Downloaded files are found like the bundle's (this also makes the folder).
  VxFileUtils::sharedFileUtils()->addSearchPath(resourcePath_);
}

GameResourceLoader::~GameResourceLoader() { stop(); }

bool GameResourceLoader::isQueueable(const Ref<GameLoaderHelper>& helper) const {
  // A helper is one request: one that is queued, downloading or done is not
  // queued again (it could never call back a second time).
  if (!helper || helper->isFire() || helper->hasStarted()) return false;
  // A helper still waiting has not started, so only this search finds it.
  return std::none_of(downloading_.begin(), downloading_.end(),
                      [&helper](const Ref<GameLoaderHelper>& h) { return h.get() == helper.get(); });
}

// The join test must come before the helper enters the lists; a joined helper takes no slot and is
// reached only through the helper it joined.
void GameResourceLoader::downloadHelper(const Ref<GameLoaderHelper>& helper) {
  if (!isQueueable(helper) || checkDownloadingTarget(helper)) return;
  downloading_.push_back(helper);
  waiting_.push_back(helper);
  go();
}

// Each helper is listed before the next is tested, so two of one group with the same address share
// a transfer. go runs once at the end: with an idle queue, six distinct addresses start four
// transfers and leave two waiting.
void GameResourceLoader::syncDownloadHelpers(const std::vector<Ref<GameLoaderHelper>>& helpers) {
  bool queued = false;
  for (const auto& helper : GameLoaderHelper::helpersFilter(helpers)) {
    if (!isQueueable(helper) || checkDownloadingTarget(helper)) continue;
    downloading_.push_back(helper);
    waiting_.push_back(helper);
    queued = true;
  }
  if (queued) go();
}

void GameResourceLoader::go() {
  while (static_cast<int>(running_.size()) < kMaxConcurrent && !waiting_.empty()) {
    Ref<GameLoaderHelper> next = std::move(waiting_.front());
    waiting_.pop_front();
    // The slot is taken before the request is made, so a nested call of go counts it.
    running_.push_back(next.get());
    next->getHTTPRequest();
  }
}

void GameResourceLoader::downloadComplete(GameLoaderHelper* helper) { transferEnded(helper, true); }

void GameResourceLoader::downloadFailed(GameLoaderHelper* helper) { transferEnded(helper, false); }

// Success and failure take the same path. The two references keep the helper and the manager alive
// through callbacks that may drop either. The slot is freed before fire, so a download queued by a
// callback can start at once.
void GameResourceLoader::transferEnded(GameLoaderHelper* helper, bool /*ok*/) {
  Ref<GameLoaderHelper> keep(helper);
  Ref<GameResourceLoader> self(this);
  std::erase(running_, helper);
  helper->fire();
  std::erase_if(downloading_, [helper](const Ref<GameLoaderHelper>& h) { return h.get() == helper; });
  // The totals cover one busy period of the queue; when it is empty the next batch counts from
  // zero.
  if (downloading_.empty()) {
    queueReceived_ = 0;
    queueExpected_ = 0;
  }
  go();
}

// Both values are increments, summed over all transfers. The fraction can fall when another
// transfer reports its size: 500 of 1000 bytes is 0.5, and 1000 more expected makes it 0.25.
// Nothing is reported while no size is known.
void GameResourceLoader::transferProgressed(std::int64_t newBytes, std::int64_t newExpected) {
  queueReceived_ += newBytes;
  queueExpected_ += newExpected;
  if (queueExpected_ > 0) {
    setProgress(std::min(1.0, static_cast<double>(queueReceived_) / static_cast<double>(queueExpected_)));
  }
}

void GameResourceLoader::setProgress(double fraction) {
  const PercentReceiver& receiver = percentReceiver();
  if (receiver && checkisPost()) receiver(fraction);
}

bool GameResourceLoader::checkDownloadingTarget(const Ref<GameLoaderHelper>& helper) {
  for (const auto& running : downloading_) {
    // A failed helper stays listed while it fires; skipping it lets a retry made from its callback
    // start a new transfer.
    if (running.get() != helper.get() && !running->isError() && running->isEqualUrlHelper(*helper)) {
      running->addParallelHelper(helper);
      return true;
    }
  }
  return false;
}

bool GameResourceLoader::checkisPost() const {
  return std::any_of(downloading_.begin(), downloading_.end(),
                     [](const Ref<GameLoaderHelper>& helper) { return helper->isPostLoading(); });
}

void GameResourceLoader::delayDownloadHelper(const Ref<GameLoaderHelper>& helper, double seconds) {
  if (!helper) return;
  // The timer holds the manager weakly, so a pending delay does not keep it alive, but holds the
  // helper strongly until it fires or is dropped.
  platform::WeakRef<GameResourceLoader> weak(this);
  // The id is known only after scheduleTimer returns, so the callback reads it through shared
  // storage to remove its own entry from timers_.
  auto id = std::make_shared<platform::RunLoop::TimerId>(0);
  *id = platform::RunLoop::main().scheduleTimer(seconds, false, [weak, helper, id] {
    if (Ref<GameResourceLoader> self = weak.lock()) {
      std::erase(self->timers_, *id);
      self->doDelayDownloadHelper(helper);
    }
  });
  timers_.push_back(*id);
}

void GameResourceLoader::doDelayDownloadHelper(const Ref<GameLoaderHelper>& helper) { downloadHelper(helper); }

void GameResourceLoader::stop() {
  for (platform::RunLoop::TimerId id : timers_) platform::RunLoop::main().cancelTimer(id);
  timers_.clear();
  // The list is moved out and all queues emptied first, so anything that cancelling sets off finds
  // an idle manager and cannot change the list being walked.
  const auto helpers = std::move(downloading_);
  downloading_.clear();
  waiting_.clear();
  running_.clear();
  for (const auto& helper : helpers) {
    // Helpers and those joined to them are silenced before the cancel, so it cannot reach their
    // callers. A helper that was still waiting has no request to cancel.
    helper->free();
    for (const auto& joined : helper->parallelHelpers()) joined->free();
    if (Ref<platform::HttpRequest> request = helper->getHTTPRequestIfMade()) request->cancel();
  }
  queueReceived_ = 0;
  queueExpected_ = 0;
}
