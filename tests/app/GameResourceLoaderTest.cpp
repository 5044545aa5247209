// The on-demand resource download against the stand-in's resource server:
// the type table, one transfer per address with every waiting caller called
// back once, groups, packs unpacked into their folder, and the failures: an
// error status, a refused connection, a truncated body, an unsafe or damaged
// pack, a path that leads out of the store. Files land only in the store.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/GameLoaderHelper.h"
#include "app/GameResourceLoader.h"
#include "app/installAppUiHooks.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/zip/ZipWriter.h"
#include "tests/support/TempDir.h"
#include "tools/standin/Servers.h"
#include "ui/GameHooks.h"

namespace fs = std::filesystem;

namespace {

constexpr double kWait = 10.0;  // a generous bound on real time, never asserted

// Counts its callbacks and checks that each comes on the main thread.
class Receiver : public platform::Object {
 public:
  // Both counters go up inside the callback; offMain has to stay 0.
  int calls = 0;
  int offMain = 0;
  // Runs inside the callback, so a test can look at the state of the requests at that very moment
  // and not afterwards.
  std::function<void()> onCall;
  void loaded() {
    ++calls;
    if (!platform::RunLoop::isMainThread()) ++offMain;
    if (onCall) onCall();
  }
  void other() { ++calls; }
};

// Builds a pack in a temporary folder and returns its bytes. A name ending in "/" becomes a folder
// entry, and the mode applies to the file entries: with 0120777 an entry is a symbolic link and
// its data is the link's target.
std::string zipBytes(const std::vector<std::pair<std::string, std::string>>& entries, std::uint32_t mode = 0100644) {
  vxtest::TempDir dir;
  {
    platform::zip::ZipWriter zip(dir / "pack.zip");
    for (const auto& [name, data] : entries) {
      if (!name.empty() && name.back() == '/') {
        zip.addFolder(name);
      } else {
        zip.addFile(name, platform::asView(data), mode);
      }
    }
    // A zip's central directory is written last, so the writer has to be closed before the file is
    // read back.
    EXPECT_TRUE(zip.close());
  }
  return vxtest::readFile(dir / "pack.zip");
}

// Every file and folder under `root`, relative, sorted.
std::vector<std::string> listing(const fs::path& root) {
  std::vector<std::string> names;
  // With the error code overloads a root that does not exist gives an empty list and throws
  // nothing.
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    names.push_back(fs::relative(it->path(), root).generic_string());
  }
  // Directory iteration has no defined order, so sorting is what makes the result comparable with
  // a literal list.
  std::sort(names.begin(), names.end());
  return names;
}

// Gives each test its own home folder, its own servers and a new shared loader pointed at them.
// Tests make helpers with request, hand them to the loader and turn the main run loop with waitFor
// until the callbacks have come.
class GameResourceLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The members home_ and servers_ are already built here. The locations are reset before the
    // loader is made, so that its store lies under this test's home and not under an earlier one.
    platform::FileLocations::shared().reset();
    GameResourceLoader::purgeShared();
    loader_ = GameResourceLoader::shared();
    loader_->setDownloadPath(std::string(servers_.serverList().at("res_url").as_string()));
    store_ = loader_->resourcePath();
  }
  void TearDown() override {
    // The handler is static and may hold references to a test's local variables, so it must not
    // outlive the test.
    GameResourceLoader::downloadPercentHandle(nullptr);
    GameResourceLoader::purgeShared();
    platform::FileLocations::shared().reset();
  }

  standin::WebResources& resources() { return servers_.resources(); }
  // Counts what reached the server for this file, which shows sharing and refusals that the
  // client's own state could not prove.
  std::size_t transfers(const std::string& relativePath) {
    return servers_.web().receivedFor(resources().path(relativePath));
  }
  // Only prepares a helper with its target and selector; nothing is fetched until it is passed to
  // the loader.
  Ref<GameLoaderHelper> request(const std::string& path, Receiver* target, bool unzip = false) {
    Ref<GameLoaderHelper> helper = GameLoaderHelper::create(path, unzip);
    helper->setTarget(target);
    helper->setCall(VX_SEL(Receiver::loaded));
    return helper;
  }
  // Turns the main run loop, on which the callbacks arrive, until the condition holds or kWait has
  // passed. A plain sleep would block them.
  bool waitFor(const std::function<bool()>& done) { return platform::RunLoop::main().runUntil(done, kWait); }
  // A few more turns, for callbacks that must not come.
  void settle() {
    // The condition does nothing but count how often it is asked: it ends the wait at the 51st
    // time, or the one second limit does.
    int turns = 0;
    platform::RunLoop::main().runUntil([&] { return ++turns > 50; }, 1.0);
  }

  // Declared first, so it is built before the servers and the store path and destroyed after them.
  vxtest::ScopedHome home_;
  standin::Servers servers_;
  GameResourceLoader* loader_ = nullptr;
  fs::path store_;
};

TEST_F(GameResourceLoaderTest, TypeTableAndStore) {
  struct Case {
    int type;
    const char* target;
    const char* path;
  };
  // The type chooses the folder and the target is appended to it: 33 with "item101.png" gives
  // "images/ui/item/item101.png". Types 0 and 99 have no folder and give an empty path.
  const Case cases[] = {
      {33, "item101.png", "images/ui/item/item101.png"},
      {99, "item101.png", ""},
      {0, "x.png", ""},
      {1, "town.qy", "gmaps/town.qy"},
      {12, "r1.qy", "images/fight/ani/r1.qy"},
      {62, "a.png", "images/ui/characterIcon/mumber_icon/a.png"},
      {80, "a.png", "activity/a.png"},
      {82, "jewel1.png", "images/ui/jewel/jewel1.png"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GameResourceLoader::getFilePathByType(c.type, c.target), c.path) << c.type;
  }
  // The store is the library's "Resources", made with every type folder, and
  // the engine's file lookup searches it.
  EXPECT_EQ(store_, platform::FileLocations::shared().libraryDir() / "Resources");
  for (const char* folder : {"gmaps", "images/ui/item", "images/fight/ani", "activity", "images/ui/jewel"}) {
    EXPECT_TRUE(fs::is_directory(store_ / folder)) << folder;
  }
  // Written before the first lookup of this name, since a miss would be remembered and hide the
  // file.
  vxtest::writeFile(store_ / "images/ui/item/item7.png", "png");
  EXPECT_TRUE(VxFileUtils::hasFilePathByTarget("images/ui/item/item7.png"));
  EXPECT_TRUE(VxFileUtils::hasFilePathByTarget("images/ui/item"));  // a folder counts
  EXPECT_FALSE(VxFileUtils::hasFilePathByTarget("images/ui/item/item8.png"));

  GameResourceLoader::cleanCache();
  EXPECT_FALSE(fs::exists(store_));
}

TEST_F(GameResourceLoaderTest, TwoViewsOfOneFileShareOneTransferAndAreBothCalledBack) {
  const std::string path = "images/ui/item/item101.png";
  resources().put(path, "item 101 picture");
  auto a = make<Receiver>();
  auto b = make<Receiver>();
  auto first = request(path, a.get());
  auto second = request(path, b.get());
  // The run loop does not turn between the calls, so the second request has to find the first
  // one's transfer already entered when downloadHelper returns.
  loader_->downloadHelper(first);
  loader_->downloadHelper(second);
  EXPECT_EQ(loader_->downloading().size(), 1u);  // the second joined the first
  // Queueing a request again changes nothing (it is neither doubled nor silenced).
  loader_->downloadHelper(first);
  loader_->downloadHelper(second);
  EXPECT_EQ(loader_->downloading().size(), 1u);
  // Waits for both receivers, as the order of their callbacks is not part of the rule.
  ASSERT_TRUE(waitFor([&] { return a->calls > 0 && b->calls > 0; }));
  // A doubled callback might come a little later; without these turns the counts of 1 could be
  // read too early.
  settle();
  EXPECT_EQ(a->calls, 1);
  EXPECT_EQ(b->calls, 1);
  EXPECT_EQ(a->offMain + b->offMain, 0);
  EXPECT_EQ(transfers(path), 1u);
  EXPECT_FALSE(first->isError());
  EXPECT_FALSE(second->isError());
  EXPECT_EQ(vxtest::readFile(store_ / path), "item 101 picture");
  // The ".cache" file holds the data while the transfer runs and must be gone once the file stands
  // under its final name.
  EXPECT_FALSE(fs::exists(store_ / (path + ".cache")));
  EXPECT_TRUE(VxFileUtils::hasFilePathByTarget(path));
  EXPECT_TRUE(loader_->downloading().empty());
  // A request that has called back is not queued again.
  loader_->downloadHelper(first);
  EXPECT_TRUE(loader_->downloading().empty());
}

TEST_F(GameResourceLoaderTest, TheSameTargetAndSelectorTwiceMakeOneTransferAndOneCallbackOfTheNewer) {
  const std::string path = "images/ui/item/item102.png";
  resources().put(path, "item 102");
  auto view = make<Receiver>();
  // These two agree in path, target and selector, which makes the later one a replacement and not
  // a second waiter.
  auto older = request(path, view.get());
  auto newer = request(path, view.get());
  // Another receiver already joined keeps its callback.
  auto other = make<Receiver>();
  auto third = request(path, other.get());
  // The third request is queued between the two, so replacing the older one must leave a different
  // waiter in place.
  loader_->downloadHelper(older);
  loader_->downloadHelper(third);
  loader_->downloadHelper(newer);
  ASSERT_TRUE(waitFor([&] { return view->calls > 0 && other->calls > 0; }));
  settle();
  // One call though two requests named this receiver.
  EXPECT_EQ(view->calls, 1);
  EXPECT_EQ(other->calls, 1);
  EXPECT_EQ(transfers(path), 1u);
  EXPECT_EQ(older->target(), nullptr);  // freed: the newer one called back
  EXPECT_EQ(newer->target().get(), view.get());
}

TEST_F(GameResourceLoaderTest, AGroupCallsBackOnceAfterItsLastMemberWithTheFailedMemberMarked) {
  const std::vector<std::string> paths = {"gmaps/1-a.map", "gmaps/1-m.map", "images/fight/fbg/1.jpg"};
  resources().put(paths[0], "map a");
  resources().put(paths[2], "background");
  // paths[1] is not on the server: 404.
  auto receiver = make<Receiver>();
  std::vector<Ref<GameLoaderHelper>> group;
  for (const auto& path : paths) group.push_back(request(path, receiver.get()));
  // Each helper is given the whole group, itself included. Bonding comes before queueing, so no
  // member can finish without knowing the others.
  for (const auto& helper : group) helper->bondOthers(group);
  bool allFiredAtCall = false;
  receiver->onCall = [&] {
    // Evaluated inside the callback: it is true only if the last member had already fired when the
    // receiver was called.
    allFiredAtCall = std::all_of(group.begin(), group.end(), [](const auto& h) { return h->isFire(); });
  };
  // A duplicate in the list is dropped by the filter.
  std::vector<Ref<GameLoaderHelper>> list = group;
  list.push_back(request(paths[0], receiver.get()));
  loader_->syncDownloadHelpers(list);
  ASSERT_TRUE(waitFor([&] { return receiver->calls > 0; }));
  settle();
  // The failed member neither holds back the group's callback nor adds one of its own; the
  // receiver finds the failure through isError.
  EXPECT_EQ(receiver->calls, 1);
  EXPECT_TRUE(allFiredAtCall);
  EXPECT_FALSE(group[0]->isError());
  EXPECT_TRUE(group[1]->isError());
  EXPECT_FALSE(group[2]->isError());
  // The path was listed twice, yet the server saw it once.
  EXPECT_EQ(transfers(paths[0]), 1u);
  EXPECT_TRUE(fs::is_regular_file(store_ / paths[0]));
  EXPECT_FALSE(fs::exists(store_ / paths[1]));
}

TEST_F(GameResourceLoaderTest, APackIsUnpackedIntoItsFolderAndLeavesNothingElse) {
  // The pack's top folder carries the pack's own name without ".qy".
  resources().put("gmaps/town.qy", zipBytes({{"town/", ""}, {"town/town.tmx", "<map/>"}, {"town/tiles/0.png", "t"}}));
  auto receiver = make<Receiver>();
  auto helper = request("gmaps/town.qy", receiver.get(), true);
  loader_->downloadHelper(helper);
  ASSERT_TRUE(waitFor([&] { return receiver->calls > 0; }));
  EXPECT_EQ(receiver->offMain, 0);
  EXPECT_FALSE(helper->isError());
  // The complete list of what may remain: no pack, no ".cache" file and no folder used while
  // unpacking.
  EXPECT_EQ(listing(store_ / "gmaps"), (std::vector<std::string>{"town", "town/tiles", "town/tiles/0.png",
                                                                 "town/town.tmx"}));
  EXPECT_EQ(vxtest::readFile(store_ / "gmaps/town/town.tmx"), "<map/>");
  EXPECT_TRUE(VxFileUtils::hasFilePathByTarget("gmaps/town"));
}

TEST_F(GameResourceLoaderTest, UnsafeDamagedOrMisshapenPacksFailAndWriteNothingOutsideTheStore) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Basis of the corrupt case: its first half followed by 40 filler bytes, so the directory at the
  // end of the zip is lost.
  const std::string good = zipBytes({{"town/a.png", "a"}});
  std::vector<Case> cases = {
      {"zip-slip", zipBytes({{"town/a.png", "a"}, {"../../../../evil.txt", "x"}})},
      {"absolute", zipBytes({{"town/a.png", "a"}, {"/tmp/evil.txt", "x"}})},
      {"link", zipBytes({{"town/link", "/etc"}}, 0120777)},
      {"corrupt", good.substr(0, good.size() / 2) + std::string(40, '\x7f')},
      {"not a zip", "<html>not found</html>"},
      {"no top folder", zipBytes({{"other/a.png", "a"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The position in the vector gives each case its own file name, so leftovers of one cannot be
    // taken for another's.
    const std::string path = std::string("gmaps/bad_") + std::to_string(&c - cases.data()) + ".qy";
    // Cuts the six characters of "gmaps/" and the three of ".qy": "gmaps/bad_0.qy" has 14
    // characters, and 14 - 9 = 5 leaves "bad_0".
    const std::string name = path.substr(6, path.size() - 9);
    resources().put(path, c.bytes);
    auto receiver = make<Receiver>();
    auto helper = request(path, receiver.get(), true);
    loader_->downloadHelper(helper);
    ASSERT_TRUE(waitFor([&] { return receiver->calls > 0; }));
    EXPECT_TRUE(helper->isError());
    EXPECT_EQ(receiver->calls, 1);
    // Neither the pack, nor its folder, nor an extraction folder is left.
    for (const auto& entry : listing(store_ / "gmaps")) {
      // A search for the name as a part also catches leftovers with something added before or
      // after it.
      EXPECT_EQ(entry.find(name), std::string::npos) << entry;
    }
  }
  // Nothing was written beside the store (the slip's "../../../../" leads
  // from the extraction folder to the home folder itself).
  for (const auto& entry : listing(home_.path())) {
    EXPECT_EQ(entry.find("evil"), std::string::npos) << entry;
  }
}

TEST_F(GameResourceLoaderTest, AnErrorStatusOrARefusedConnectionFailsAndLeavesNoFile) {
  // 404 (and any status of 300 or more) deletes the partial file too.
  const std::string path = "images/ui/item/item404.png";
  // Leftover data from an earlier attempt, there to show that an error status removes it as well.
  vxtest::writeFile(store_ / (path + ".cache"), "old partial data");
  resources().setFault(path, {.status = 404});
  auto receiver = make<Receiver>();
  auto missing = request(path, receiver.get());
  loader_->downloadHelper(missing);
  ASSERT_TRUE(waitFor([&] { return receiver->calls > 0; }));
  EXPECT_TRUE(missing->isError());
  EXPECT_FALSE(fs::exists(store_ / path));
  EXPECT_FALSE(fs::exists(store_ / (path + ".cache")));

  // A redirect is a failure like the others and is not followed.
  for (int status : {300, 302, 416, 500}) {
    resources().setFault(path, {.status = status});
    auto again = request(path, receiver.get());
    loader_->downloadHelper(again);
    // Reading the count after queueing is sound because a callback does not come from inside
    // downloadHelper.
    const int before = receiver->calls;
    ASSERT_TRUE(waitFor([&] { return receiver->calls > before; })) << status;
    EXPECT_TRUE(again->isError()) << status;
    EXPECT_FALSE(fs::exists(store_ / path)) << status;
  }

  // Nothing listens: no status at all.
  loader_->setDownloadPath("http://127.0.0.1:1/game/res");
  auto refused = request("images/ui/item/item1.png", receiver.get());
  loader_->downloadHelper(refused);
  const int before = receiver->calls;
  ASSERT_TRUE(waitFor([&] { return receiver->calls > before; }));
  EXPECT_TRUE(refused->isError());
  EXPECT_FALSE(fs::exists(store_ / "images/ui/item/item1.png"));

  // No root at all: the address is empty and the request fails.
  loader_->setDownloadPath("");
  auto rootless = request("images/ui/item/item2.png", receiver.get());
  // An empty address still ends in a fired, failed request, so a caller that waits is not left
  // hanging.
  EXPECT_EQ(rootless->getDownloadUrl(), "");
  loader_->downloadHelper(rootless);
  ASSERT_TRUE(waitFor([&] { return rootless->isFire(); }));
  EXPECT_TRUE(rootless->isError());
}

TEST_F(GameResourceLoaderTest, AFailedTransferKeepsTheMissesAndTheNextGoodOneIsFound) {
  const std::string path = "images/ui/item/item405.png";
  EXPECT_FALSE(VxFileUtils::hasFilePathByTarget(path));  // a miss, remembered
  resources().setFault(path, {.status = 404});
  auto receiver = make<Receiver>();
  auto failed = request(path, receiver.get());
  loader_->downloadHelper(failed);
  ASSERT_TRUE(waitFor([&] { return receiver->calls > 0; }));
  ASSERT_TRUE(failed->isError());
  // The failure wrote nothing, so the miss stands: a file that comes by
  // another way than a download is not seen until something is saved.
  vxtest::writeFile(store_ / path, "put by hand");
  // Had the failed transfer dropped the remembered misses, the file would be found here.
  EXPECT_FALSE(VxFileUtils::hasFilePathByTarget(path));
  // With the file removed again, the find below can come only from the download.
  fs::remove(store_ / path);

  // The next transfer succeeds: its file is found at once.
  resources().clearFault(path);
  resources().put(path, "item 405 picture");
  auto good = request(path, receiver.get());
  loader_->downloadHelper(good);
  // The receiver already counted one call for the failure, so the second call is the one to wait
  // for.
  ASSERT_TRUE(waitFor([&] { return receiver->calls > 1; }));
  ASSERT_FALSE(good->isError());
  EXPECT_TRUE(VxFileUtils::hasFilePathByTarget(path));
  EXPECT_EQ(VxFileUtils::sharedFileUtils()->fullPathFromSearchPath(path), (store_ / path).string());
}

TEST_F(GameResourceLoaderTest, ATruncatedTransferFailsAndTheNextResumesWithARange) {
  const std::string path = "images/ui/item/item103.png";
  std::string body(100000, '\0');
  // Index 0 gives 'a', 1 gives 'h' and 26 gives 'b': each run of 26 letters is shifted by one
  // against the run before, so data joined at a slightly wrong offset does not match.
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
  resources().put(path, body);
  resources().setFault(path, {.truncateAfter = 30000});
  auto receiver = make<Receiver>();
  auto cut = request(path, receiver.get());
  loader_->downloadHelper(cut);
  ASSERT_TRUE(waitFor([&] { return receiver->calls > 0; }));
  EXPECT_TRUE(cut->isError());
  EXPECT_FALSE(fs::exists(store_ / path));
  const std::string partial = vxtest::readFile(store_ / (path + ".cache"));
  // Unlike an error status, a body that breaks off keeps its partial file, as the next attempt
  // builds on it.
  EXPECT_EQ(partial.size(), 30000u);

  resources().clearFault(path);
  auto resumed = request(path, receiver.get());
  loader_->downloadHelper(resumed);
  ASSERT_TRUE(waitFor([&] { return receiver->calls > 1; }));
  EXPECT_FALSE(resumed->isError());
  // The 30000 bytes kept and the 70000 fetched afterwards have to make up the same body.
  EXPECT_EQ(vxtest::readFile(store_ / path), body);
  EXPECT_FALSE(fs::exists(store_ / (path + ".cache")));
  const auto received = servers_.web().received();
  ASSERT_FALSE(received.empty());
  // Offsets start at 0, so with 30000 bytes in hand the first one needed is number 30000.
  EXPECT_EQ(received.back().header("Range"), "bytes=30000-");

  // A server that ignores the Range and sends the whole file: the file is
  // written from the start, not appended.
  const std::string other = "images/ui/item/item104.png";
  vxtest::writeFile(store_ / (other + ".cache"), "stale bytes");
  // A fixed answer that sends the whole body whatever the request asks for. Appending it would
  // leave "stale byteswhole file".
  servers_.web().answer(resources().path(other), standin::WebAnswer{.body = "whole file"});
  auto whole = request(other, receiver.get());
  loader_->downloadHelper(whole);
  ASSERT_TRUE(waitFor([&] { return whole->isFire(); }));
  EXPECT_FALSE(whole->isError());
  EXPECT_EQ(vxtest::readFile(store_ / other), "whole file");
}

TEST_F(GameResourceLoaderTest, PathsOutsideTheStoreAreRefusedWithOneLaterCallback) {
  auto receiver = make<Receiver>();
  // The second path only leaves the store once its ".." parts are resolved: it goes into images
  // and then up two levels.
  for (const char* bad : {"../evil.png", "images/../../evil.png", "/etc/passwd", "", "~/x.png"}) {
    SCOPED_TRACE(bad);
    auto helper = request(bad, receiver.get());
    // An empty save path is the sign of a refused path, known before anything is queued.
    EXPECT_EQ(helper->getSavePath(), "");
    const int before = receiver->calls;
    loader_->downloadHelper(helper);
    EXPECT_EQ(receiver->calls, before);  // never from inside the call
    ASSERT_TRUE(waitFor([&] { return receiver->calls > before; }));
    EXPECT_TRUE(helper->isError());
  }
  // A folder of the store that is a link to elsewhere is not followed.
  vxtest::TempDir outside;
  // The text of this path is harmless, so the refusal depends on looking at the folders on disk.
  fs::create_directory_symlink(outside.path(), store_ / "images" / "linked");
  resources().put("images/linked/x.png", "x");
  auto linked = request("images/linked/x.png", receiver.get());
  EXPECT_EQ(linked->getSavePath(), "");
  loader_->downloadHelper(linked);
  ASSERT_TRUE(waitFor([&] { return linked->isFire(); }));
  EXPECT_TRUE(linked->isError());
  EXPECT_TRUE(fs::is_empty(outside.path()));

  // Gives a transfer started by mistake time to reach the server before the count is read.
  settle();
  // The refusal comes before the network, even for the linked file, which the server does have.
  EXPECT_EQ(servers_.web().received().size(), 0u);
  // This is where "../evil.png" would land, seen from the store at Library/Resources.
  EXPECT_FALSE(fs::exists(home_.path() / "Library" / "evil.png"));
}

TEST_F(GameResourceLoaderTest, StopSilencesAStalledTransferAndFreedRequestsNeverCall) {
  const std::string path = "images/ui/fate/soul1.png";
  resources().put(path, std::string(5000, 's'));
  // The server sends 100 of the 5000 bytes and then holds the connection until release is called.
  resources().setFault(path, {.holdAfter = 100});
  auto receiver = make<Receiver>();
  auto stalled = request(path, receiver.get());
  loader_->downloadHelper(stalled);
  // Another file goes through while that one stalls.
  const std::string quick = "images/ui/fate/soul2.png";
  resources().put(quick, "soul 2");
  auto other = make<Receiver>();
  // The test keeps no reference to this helper, so the loader has to hold it until it has called
  // back.
  loader_->downloadHelper(request(quick, other.get()));
  ASSERT_TRUE(waitFor([&] { return other->calls > 0; }));
  EXPECT_EQ(receiver->calls, 0);

  // A freed request of a finished transfer calls no one either.
  auto freed = request("images/ui/fate/soul3.png", receiver.get());
  resources().put("images/ui/fate/soul3.png", "3");
  loader_->downloadHelper(freed);
  // Freed before the run loop turns again, so its callback cannot have come yet.
  freed->free();

  GameResourceLoader::stopAll();
  EXPECT_TRUE(loader_->downloading().empty());
  // Released only after the stop, so that the rest of the held body may still arrive and has to be
  // met with silence.
  servers_.web().release();
  settle();
  EXPECT_EQ(receiver->calls, 0);
  // Stopping is not finishing: the request is neither called back nor marked as fired.
  EXPECT_FALSE(stalled->isFire());
  EXPECT_EQ(GameResourceLoader::existing(), loader_);  // the manager stays
}

TEST_F(GameResourceLoaderTest, ProgressReachesTheReceiverOnlyWhileAPostLoadingHelperDownloads) {
  std::vector<double> fractions;
  // Holds fractions by reference; TearDown removes the handler.
  GameResourceLoader::downloadPercentHandle([&](double f) { fractions.push_back(f); });
  resources().put("images/fight/fbg/2.jpg", std::string(200000, 'b'));
  resources().put("images/ui/item/item105.png", std::string(50000, 'i'));
  auto receiver = make<Receiver>();
  loader_->downloadHelper(request("images/ui/item/item105.png", receiver.get()));
  ASSERT_TRUE(waitFor([&] { return receiver->calls == 1; }));
  EXPECT_TRUE(fractions.empty());  // an icon alone shows nothing

  auto battle = request("images/fight/fbg/2.jpg", receiver.get());
  // Set before queueing, so that the transfer counts for the progress from its first bytes.
  battle->setIsPostLoading(true);
  loader_->downloadHelper(battle);
  ASSERT_TRUE(waitFor([&] { return receiver->calls == 2; }));
  ASSERT_FALSE(fractions.empty());
  // The reported fraction must not step back, or a bar driven by it would jump.
  EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
  EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
  // The mark is taken off when the download ends, so a later icon does not show progress because
  // of it.
  EXPECT_FALSE(battle->isPostLoading());
}

TEST_F(GameResourceLoaderTest, TheUiHooksFetchThroughTheLoader) {
  gameui::ScopedGameHooks hooks;
  installAppUiHooks();
  EXPECT_EQ(hooks->resourcePath(33, "item101.png"), "images/ui/item/item101.png");
  EXPECT_EQ(hooks->resourcePath(99, "item101.png"), "");

  const std::string path = "images/ui/jewel/jewel1.png";
  resources().put(path, "jewel 1");
  auto receiver = make<Receiver>();
  Ref<gameui::ResourceRequest> asked =
      hooks->requestResource(path, false, 82, receiver.get(), VX_SEL(Receiver::loaded));
  ASSERT_TRUE(asked);
  // The hook hands out the general request type; behind it stands the loader's helper, already
  // queued, as no downloadHelper call follows.
  EXPECT_EQ(dynamic_cast<GameLoaderHelper*>(asked.get())->type(), 82);
  ASSERT_TRUE(waitFor([&] { return receiver->calls > 0; }));
  EXPECT_FALSE(asked->isError());
  EXPECT_TRUE(VxFileUtils::hasFilePathByTarget(path));

  // A freed request never calls back; the file still arrives.
  const std::string second = "images/ui/jewel/jewel2.png";
  resources().put(second, "jewel 2");
  Ref<gameui::ResourceRequest> silenced =
      hooks->requestResource(second, false, 82, receiver.get(), VX_SEL(Receiver::loaded));
  silenced->free();
  // With the request freed there is no callback to wait for, so the file itself is the signal.
  ASSERT_TRUE(waitFor([&] { return fs::exists(store_ / second); }));
  settle();
  // The one call belongs to the first request.
  EXPECT_EQ(receiver->calls, 1);

  // A target that has gone is not called.
  const std::string third = "images/ui/jewel/jewel3.png";
  resources().put(third, "jewel 3");
  auto gone = make<Receiver>();
  Ref<gameui::ResourceRequest> orphan = hooks->requestResource(third, false, 82, gone.get(), VX_SEL(Receiver::loaded));
  // Drops the test's own reference while the request is under way. The request must not depend on
  // its target being alive, and it still fires.
  gone = nullptr;
  ASSERT_TRUE(waitFor([&] { return dynamic_cast<GameLoaderHelper*>(orphan.get())->isFire(); }));
}

}  // namespace

namespace {

TEST_F(GameResourceLoaderTest, TheSampleHeroFigurePackArrivesAsItsFrameFolders) {
  // Served from tools/standin/resources, as the client meets it.
  ASSERT_TRUE(resources().bytes("images/fight/ani/r1.qy").has_value());
  // Without an extension the type table gives the folder of the figure; the pack is the same path
  // with ".qy" added.
  const std::string folder = GameResourceLoader::getFilePathByType(12, "r1");
  // This lookup also leaves a remembered miss, which the download has to clear before the folder
  // can be found below.
  EXPECT_FALSE(VxFileUtils::hasFilePathByTarget(folder));
  auto receiver = make<Receiver>();
  auto helper = request(folder + ".qy", receiver.get(), true);
  loader_->downloadHelper(helper);
  ASSERT_TRUE(waitFor([&] { return receiver->calls > 0; }));
  EXPECT_FALSE(helper->isError());
  EXPECT_TRUE(VxFileUtils::hasFilePathByTarget(folder));
  for (const char* frame : {"1/battle-stand/0.png", "1/battle-stand/3.png", "2/battle-attackex/3.png"}) {
    EXPECT_TRUE(VxFileUtils::hasFilePathByTarget(folder + "/" + frame)) << frame;
  }
  // Frame 3 is there and frame 4 is not, which fixes the end of this sequence.
  EXPECT_FALSE(VxFileUtils::hasFilePathByTarget(folder + "/1/battle-stand/4.png"));
  EXPECT_FALSE(fs::exists(store_ / (folder + ".qy")));
}

}  // namespace

namespace {

TEST_F(GameResourceLoaderTest, TwoWaitersForOnePackAreBothCalledBack) {
  // Two NPC figures that share one pack ask for it at the same moment.
  ASSERT_TRUE(resources().bytes("images/npcs/npc_103.qy").has_value());
  const std::string folder = GameResourceLoader::getFilePathByType(2, "npc_103");
  auto first = make<Receiver>();
  auto second = make<Receiver>();
  // Both ask for unpacking, so the second waiter must be served by the same unpacked folder and
  // not by a pack that has already been removed.
  auto one = request(folder + ".qy", first.get(), true);
  auto two = request(folder + ".qy", second.get(), true);
  loader_->downloadHelper(one);
  loader_->downloadHelper(two);
  ASSERT_TRUE(waitFor([&] { return first->calls > 0 && second->calls > 0; }))
      << first->calls << " " << second->calls;
  // Lets a second callback to either waiter show itself before the counts are compared.
  settle();
  EXPECT_EQ(first->calls, 1);
  EXPECT_EQ(second->calls, 1);
  EXPECT_FALSE(one->isError());
  EXPECT_FALSE(two->isError());
  // A frame inside the folder proves more than the folder's presence: the pack's contents were put
  // in place.
  EXPECT_TRUE(VxFileUtils::hasFilePathByTarget(folder + "/0.png"));
}

}  // namespace
