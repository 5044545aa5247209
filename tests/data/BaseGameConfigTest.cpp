/*
 * Checks how the store keeps three levels of data: the signed-in account and server, the account
 * record under a key such as "user_7_1", and the player record under a longer key such as
 * "user_7_1_3". Setting the user id and then the server id selects the account record;
 * initPlayerData() or setPlayerId() then chooses the character. The account record outlives a
 * change of server or character, while the player record is dropped with either. File names and
 * passwords made for the records live in the keychain under MD5 digests of prefixed keys. Tests of
 * persistence call restart(), which rebuilds the defaults and keychain from their files, and then
 * ask a new store.
 */
#include "data/BaseGameConfig.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/GameConfigure.h"
#include "tests/data/DataTestSupport.h"

namespace datatest {
namespace {

using gamelinktest::json;
using platform::Dict;
using platform::List;
using platform::Value;

// Adds only a constructor that passes the three references on, so the tests can build stores over
// the fixture's own objects instead of the shared one.
class Store : public BaseGameConfig {
 public:
  Store(platform::UserDefaults& defaults, platform::Keychain& keychain, DeviceIdentity& identity)
      : BaseGameConfig(defaults, keychain, identity) {}
};

// Each store is given references to the fixture's defaults, keychain and identity. restart()
// destroys those objects, so a store made before it must not be used afterwards; the tests make a
// new one each time.
class BaseGameConfigTest : public DeviceFixture {
 protected:
  Ref<Store> newStore() { return make<Store>(*defaults, *keychain, *identity); }
  // The store of account 7 on server 1.
  Ref<Store> signedIn() {
    Ref<Store> store = newStore();
    // With both ids set the account key is "user_7_1", the prefix that the tests below spell out
    // when they read records directly.
    store->setUserId(7);
    store->setServerId(1);
    return store;
  }

  // Keeps the order of the list, so one comparison checks both which characters are there and how
  // they are sorted.
  static std::vector<int> ids(const List& players) {
    std::vector<int> out;
    for (const Value& player : players) out.push_back(platform::intValue(platform::get(player, "id")));
    return out;
  }
};

TEST_F(BaseGameConfigTest, SignedInAccountsAreRememberedOnceEachAndWrittenOut) {
  Ref<Store> store = newStore();
  // The repeats matter: "uids" keeps one entry per id in the order first seen, [7,9], while
  // "currentUser" follows the last call, 9.
  for (int uid : {7, 9, 7, 9}) store->setUserId(uid);
  store->setServerId(4);
  EXPECT_EQ(store->loadLogByKey("currentUser"), Value(9));
  EXPECT_EQ(store->loadLogByKey("uids"), json("[7,9]"));

  // A new start reads the ids back from the file.
  restart();
  EXPECT_EQ(defaults->objectForKey("uids"), json("[7,9]"));
  Ref<Store> next = newStore();
  // No id is set on this store: start() alone has to restore user 9 and server 4 from the
  // defaults.
  next->start();
  EXPECT_EQ(next->userId(), 9);
  EXPECT_EQ(next->serverId(), 4);
  EXPECT_EQ(next->loadUserKey(), "user_9_4");
  // An account without characters still has a full record with an empty list. The key "servetId"
  // is spelled as the store writes it, and the comparison depends on that spelling.
  EXPECT_EQ(next->userInfo(), json(R"({"uid":9,"username":"","password":"","servetId":4,"players":[]})"));

  // Ids that are not numbers read as 0: no account record.
  defaults->setString("currentUser", "not a number");
  Ref<Store> unknown = newStore();
  unknown->start();
  // With user id 0 getPlayerList() gives no list at all, which differs from the empty list of a
  // signed-in account without characters.
  EXPECT_EQ(unknown->userId(), 0);
  EXPECT_TRUE(unknown->userInfo().is_null());
  EXPECT_FALSE(unknown->getPlayerList());
}

TEST_F(BaseGameConfigTest, AnotherServerKeepsTheAccountAndReplacesTheAccountRecord) {
  Ref<Store> store = signedIn();
  store->savePlayerList(json(R"([{"id":3,"tLogout":100}])").get_array());
  // The character's id is taken from "player.id" in the data, so no setPlayerId() call is needed
  // before the checks below.
  store->initPlayerData(json(R"({"player":{"id":3},"gold":10})").get_object());

  // The same server changes nothing.
  store->setServerId(1);
  EXPECT_EQ(store->playerId(), 3);
  EXPECT_EQ(store->getDataBykey("gold"), Value(10));
  EXPECT_EQ(ids(*store->getPlayerList()), std::vector<int>{3});

  // Only the server part of the key changes, from "user_7_1" to "user_7_2": the user stays, the
  // account record starts afresh and the player id falls back to 0.
  store->setServerId(2);
  EXPECT_EQ(store->userId(), 7);
  EXPECT_EQ(store->loadLogByKey("currentServer"), Value(2));
  EXPECT_EQ(store->userInfo(), json(R"({"uid":7,"username":"","password":"","servetId":2,"players":[]})"));
  EXPECT_EQ(store->playerId(), 0);
  EXPECT_TRUE(store->getDataBykey("gold").is_null());
  // The player record went with its account and server: nothing keeps it.
  EXPECT_FALSE(store->readRecord("user_7_1_3"));
  // The old character must not reappear under the new server's key, neither with its own id nor
  // with the reset id 0.
  EXPECT_FALSE(store->readRecord("user_7_2_3"));
  EXPECT_FALSE(store->readRecord("user_7_2_0"));

  // Back on the first server its account record is found again.
  store->setServerId(1);
  EXPECT_EQ(ids(*store->getPlayerList()), std::vector<int>{3});
}

TEST_F(BaseGameConfigTest, ThePlayerListPutsTheEnteredCharacterFirstThenTheLatestLogout) {
  const char* const three = R"([{"id":3,"tLogout":100},{"id":5,"tLogout":300},{"id":8,"tLogout":200}])";
  const char* const ties =
      R"([{"id":1,"tLogout":1},{"id":2,"tLogout":2},{"id":3,"tLogout":1},{"id":4,"tLogout":2},)"
      R"({"id":5,"tLogout":1}])";
  // Sorted by time, the text "20" counts as 20 and comes before 10.5, and a missing time comes
  // after both. Character 4 has the lowest 64-bit time, so only its being entered can put it
  // first.
  const char* const oddTimes =
      R"([{"id":1},{"id":2,"tLogout":"20"},{"id":3,"tLogout":10.5},{"id":4,"tLogout":-9223372036854775808}])";
  // In the last case a player id of 0 means that nobody is entered, so the character with id 0
  // gets no preference and its logout time 1 sorts after 2.
  const struct {
    const char* name;
    const char* players;
    int playerId;
    std::vector<int> order;
  } cases[] = {
      {"entered 3", three, 3, {3, 5, 8}},
      {"entered 8", three, 8, {8, 5, 3}},
      {"none entered", three, 0, {5, 8, 3}},
      {"ties keep the list's order", ties, 0, {2, 4, 1, 3, 5}},
      {"text times and missing ones", oddTimes, 4, {4, 2, 3, 1}},
      {"id 0 is not the entered one", R"([{"id":0,"tLogout":1},{"id":2,"tLogout":2}])", 0, {2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share the fixture's files, so each savePlayerList() must replace the list left by
    // the case before it.
    Ref<Store> store = signedIn();
    store->savePlayerList(json(c.players).get_array());
    // For 0 the call is left out, so the new store has no entered character.
    if (c.playerId != 0) store->setPlayerId(c.playerId);
    EXPECT_EQ(ids(*store->getPlayerList()), c.order);
  }

  // A long list of equal characters, sorted with the entered one among them.
  Ref<Store> store = signedIn();
  List many;
  // Equal times leave the order to the sort's stability, and an unstable sort often shows itself
  // only on longer lists. The entered character may also be compared with itself, where the
  // ordering must answer false.
  for (int i = 1; i <= 200; ++i) many.push_back(Dict{{"id", i}, {"tLogout", 5}});
  store->savePlayerList(many);
  store->setPlayerId(100);
  const std::vector<int> order = ids(*store->getPlayerList());
  ASSERT_EQ(order.size(), 200u);
  // Character 100 moves to the front and the others keep their order: 100, 1 to 99, then 101 to
  // 200.
  EXPECT_EQ(order[0], 100);
  EXPECT_EQ(order[1], 1);
  EXPECT_EQ(order[199], 200);
}

TEST_F(BaseGameConfigTest, CharactersAreAddedToTheAccountRecordAndKeptWithIt) {
  Ref<Store> none = newStore();
  // Without an account there is no record to add to, so the character is dropped and no list comes
  // into being.
  none->addPlayerToList(json(R"({"id":1})"));
  EXPECT_FALSE(none->getPlayerList());

  Ref<Store> store = signedIn();
  EXPECT_EQ(store->getPlayerList(), List());
  store->savePlayerList(json(R"([{"id":3,"tLogout":100}])").get_array());
  store->addPlayerToList(json(R"({"id":4,"tLogout":50})"));
  EXPECT_EQ(ids(*store->getPlayerList()), (std::vector<int>{3, 4}));
  // The record itself is read back, to show that the new character was appended there and not just
  // in the list handed out.
  EXPECT_EQ(platform::get(*store->readRecord("user_7_1"), "players"),
            json(R"([{"id":3,"tLogout":100},{"id":4,"tLogout":50}])"));
}

TEST_F(BaseGameConfigTest, InitDataForAnotherCharacterDropsTheOldPlayerRecord) {
  Ref<Store> store = signedIn();
  store->addData(Value(1), "before");  // no player record yet
  // The value is discarded, not held back until a player record exists.
  EXPECT_TRUE(store->getDataBykey("before").is_null());

  store->initPlayerData(json(R"({"player":{"id":3,"name":"a"},"gold":10})").get_object());
  // Added data joins the record given to initPlayerData(), so reading it by key below shows "gems"
  // beside "gold".
  store->addData(Value(5), "gems");
  EXPECT_EQ(store->playerId(), 3);
  EXPECT_EQ(store->loadPlayerKey(), "user_7_1_3");
  // The record under the character's key is the one being edited.
  EXPECT_TRUE(store->checkHasRecord("user_7_1_3"));
  EXPECT_EQ(store->readRecord("user_7_1_3"),
            json(R"({"player":{"id":3,"name":"a"},"gold":10,"gems":5})").get_object());
  // Saving something else under that key does not replace it.
  store->saveRecord(json(R"({"other":1})").get_object(), "user_7_1_3");
  EXPECT_EQ(store->getDataBykey("gems"), Value(5));

  // A different "player.id" ends the record of character 3: its values, its key and its entry
  // among the known records all go.
  store->initPlayerData(json(R"({"player":{"id":4,"name":"b"},"wood":2})").get_object());
  EXPECT_EQ(store->playerId(), 4);
  EXPECT_TRUE(store->getDataBykey("gold").is_null());
  EXPECT_TRUE(store->getDataBykey("gems").is_null());
  EXPECT_EQ(store->getDataBykey("wood"), Value(2));
  EXPECT_FALSE(store->readRecord("user_7_1_3"));
  EXPECT_FALSE(store->checkHasRecord("user_7_1_3"));

  // The same character again replaces its record.
  store->resetPlayerData(json(R"({"player":{"id":4},"stone":1})").get_object());
  EXPECT_EQ(store->playerId(), 4);
  // The new data is not merged into the old: "wood" is gone though the character is the same.
  EXPECT_TRUE(store->getDataBykey("wood").is_null());
  EXPECT_EQ(store->readRecord("user_7_1_4"), json(R"({"player":{"id":4},"stone":1})").get_object());

  // Lets go of the player record and the player id only; the account stays signed in.
  store->freeRecord();
  EXPECT_EQ(store->playerId(), 0);
  EXPECT_TRUE(store->getDataBykey("stone").is_null());
  EXPECT_FALSE(store->readRecord("user_7_1_4"));
  // The account's records are kept all along.
  EXPECT_TRUE(store->readRecord("user_7_1"));
}

TEST_F(BaseGameConfigTest, ANewPlayerRecordNamesTheCharacterAndTheDevice) {
  identity->updateInfo();
  Ref<Store> store = signedIn();
  // The player id has to be set before createGameRecord(), which writes it as the text "12" and
  // not as a number.
  store->setPlayerId(12);
  store->createGameRecord();
  const Dict expected{{"pid", "12"}, {"udid", md5Hex(identity->macaddress())}};
  EXPECT_EQ(store->getDataBykey("pid"), Value("12"));
  EXPECT_EQ(store->readRecord("user_7_1_12"), expected);
}

TEST_F(BaseGameConfigTest, LocalDataIsAtLeastAnEmptyDictionary) {
  Ref<Store> store = newStore();
  EXPECT_EQ(store->getLocalData(), Dict());
  // Local data needs no account or character: nobody is signed in here. A second value under the
  // same key replaces the first, so "sound" ends as 2.
  store->addLocalData(Value(1), "sound");
  store->addLocalData(Value("x"), "name");
  store->addLocalData(Value(2), "sound");
  EXPECT_EQ(store->getLocalData(), json(R"({"sound":2,"name":"x"})").get_object());
  EXPECT_TRUE(store->checkHasRecord(BaseGameConfig::kLocalRecordKey));
}

TEST_F(BaseGameConfigTest, GeneratedNamesAndPasswordsAreMadeOnceAndKeptInTheKeychain) {
  // The form of a generated value: exactly 16 characters, digits and lower-case letters only.
  const auto isSecret = [](const std::string& text) {
    return text.size() == 16 &&
           text.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz") == std::string::npos;
  };
  Ref<Store> store = newStore();
  EXPECT_FALSE(store->checkHasRecord("user_1_2"));  // makes the name
  const auto name = keychain->find("com.service.game", md5Hex("file__user_1_2"));
  ASSERT_TRUE(name);
  EXPECT_TRUE(isSecret(*name)) << *name;
  EXPECT_FALSE(keychain->find("com.service.game", md5Hex("file_user_1_2")));  // one underscore: not ours
  // Asking about a record makes its file name but not its password, which comes into being at the
  // first getRandomPassword().
  EXPECT_FALSE(keychain->find("com.service.game", md5Hex("password__user_1_2")));

  const std::string password = store->getRandomPassword("user_1_2");
  EXPECT_TRUE(isSecret(password)) << password;
  EXPECT_EQ(keychain->find("com.service.game", md5Hex("password__user_1_2")), password);
  EXPECT_NE(password, *name);
  EXPECT_NE(store->getRandomFileName("user_1_3"), *name);

  restart();
  Ref<Store> next = newStore();
  // The new store has only the reloaded keychain to go by, so equal values prove that they were
  // written out and not generated again.
  EXPECT_EQ(next->getRandomFileName("user_1_2"), *name);
  EXPECT_EQ(next->getRandomPassword("user_1_2"), password);

  // A kept value of another form is made again.
  for (const char* kept : {"", "short", "UPPERCASE1234567", "0123456789abcdef0"}) {
    SCOPED_TRACE(kept);
    // The same key is overwritten in each turn, so a password remembered from the turn before
    // would not match the keychain afterwards. Among the kept values, one has 16 characters but in
    // upper case, and another has allowed characters but 17 of them.
    keychain->set("com.service.game", md5Hex("password__k"), kept);
    const std::string made = next->getRandomPassword("k");
    EXPECT_TRUE(isSecret(made)) << made;
    EXPECT_EQ(keychain->find("com.service.game", md5Hex("password__k")), made);
  }
}

TEST_F(BaseGameConfigTest, NamesKeptUnderTheOldAccountsAreMovedAndTheOldItemsDeleted) {
  // As an earlier build kept them: one underscore.
  keychain->set("com.service.game", md5Hex("file_user_1_2"), "0123456789abcdef");
  keychain->set("com.service.game", md5Hex("password_user_1_2"), "abcdefghij012345");
  // A new item beside an old one: the new one holds.
  keychain->set("com.service.game", md5Hex("file__user_1_3"), "klmnopqrst678901");
  keychain->set("com.service.game", md5Hex("file_user_1_3"), "0000000000000000");
  restart();
  Ref<Store> store = newStore();
  // The old values already have the accepted form of 16 digits and lower-case letters, so they are
  // carried over unchanged; a new name here would lose the link to what was saved under the old
  // one.
  EXPECT_EQ(store->getRandomFileName("user_1_2"), "0123456789abcdef");
  EXPECT_EQ(store->getRandomPassword("user_1_2"), "abcdefghij012345");
  EXPECT_EQ(store->getRandomFileName("user_1_3"), "klmnopqrst678901");
  // Reading the keychain from its file again shows that the moves and deletions were written out,
  // not just made in memory.
  restart();
  EXPECT_EQ(keychain->find("com.service.game", md5Hex("file__user_1_2")), "0123456789abcdef");
  EXPECT_EQ(keychain->find("com.service.game", md5Hex("password__user_1_2")), "abcdefghij012345");
  // The third item was never used, since a new one stood beside it, yet it has to be deleted as
  // well.
  for (const char* old : {"file_user_1_2", "password_user_1_2", "file_user_1_3"}) {
    EXPECT_FALSE(keychain->find("com.service.game", md5Hex(old))) << old;
  }
  EXPECT_EQ(keychain->find("com.service.game", md5Hex("file__user_1_3")), "klmnopqrst678901");
}

TEST_F(BaseGameConfigTest, APasswordGivenToSaveIsKeptNowhere) {
  // The capitals and hyphens cannot occur in a generated password, so a match in the files could
  // not come from one of those.
  const std::string password = "Secret-Pass-4242";
  Ref<Store> store = signedIn();
  store->save("alice", password);
  EXPECT_EQ(platform::get(store->userInfo(), "username"), Value("alice"));
  EXPECT_EQ(platform::get(store->userInfo(), "password"), Value(""));
  EXPECT_EQ(platform::get(*store->readRecord("user_7_1"), "password"), Value(""));
  store->getRandomPassword("user_7_1");
  // Releases the store before restart() destroys the objects it was given.
  store.reset();

  restart();  // everything written out
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().string());
    const std::string content = vxtest::readFile(entry.path());
    EXPECT_EQ(content.find(password), std::string::npos);
    EXPECT_EQ(content.find(base64(password)), std::string::npos);
  }
  // Without these two checks the search above would also pass on a folder where nothing had been
  // written.
  EXPECT_TRUE(std::filesystem::exists(dir / "keychain.json"));
  EXPECT_TRUE(std::filesystem::exists(dir / "defaults.json"));
}

// Runs without the fixture because shared() is one object for the whole process; the time set here
// stays set for tests that run later in it.
TEST(GameConfigureTest, OneStoreKeepsTheServerTime) {
  GameConfigure& store = GameConfigure::shared();
  EXPECT_EQ(&store, &GameConfigure::shared());
  store.setTime(1700000000);
  EXPECT_EQ(GameConfigure::shared().time(), 1700000000);
}

}  // namespace
}  // namespace datatest
