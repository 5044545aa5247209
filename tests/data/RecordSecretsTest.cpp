// The record secrets' keychain accounts: items kept under the one-underscore
// accounts of earlier builds are moved to the new accounts and deleted only
// once the move is saved.

#include "data/RecordSecrets.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/store/Keychain.h"
#include "tests/data/DataTestSupport.h"
#include "tests/support/TempDir.h"

namespace datatest {
namespace {

constexpr std::string_view kRecordSecretsService = "com.service.test";
constexpr const char* kRecordSecretsA = "0123456789abcdef";
constexpr const char* kRecordSecretsB = "fedcba9876543210";

bool secretsTestValid(std::string_view text) { return text.size() == 16; }

// A keychain whose saves can be made to fail at the last step.
class SecretsTestKeychain : public platform::Keychain {
 public:
  using Keychain::Keychain;
  bool failSaves = false;

 protected:
  bool replaceFile(const std::filesystem::path& temporary, const std::filesystem::path& target) override {
    return !failSaves && Keychain::replaceFile(temporary, target);
  }
};

class RecordSecretsTest : public ::testing::Test {
 protected:
  RecordSecretsTest() { restart(); }

  // A new keychain over the same file, as a new start would read it.
  void restart() {
    keychain.reset();
    keychain = std::make_unique<SecretsTestKeychain>(dir / "keychain.json");
  }
  std::optional<std::string> item(const std::string& text) {
    return keychain->find(kRecordSecretsService, md5Hex(text));
  }
  void put(const std::string& text, const std::string& value) {
    keychain->set(kRecordSecretsService, md5Hex(text), value);
  }
  std::optional<std::string> find(std::string_view name) {
    return recordsecrets::find(*keychain, kRecordSecretsService, "file_", name, secretsTestValid);
  }

  vxtest::TempDir dir;
  std::unique_ptr<SecretsTestKeychain> keychain;
};

TEST_F(RecordSecretsTest, AccountsAreTheDigestsOfTheWordAndOneOrTwoUnderscores) {
  EXPECT_EQ(recordsecrets::account("file_", "role"), md5Hex("file__role"));
  EXPECT_EQ(recordsecrets::account("password_", "role"), md5Hex("password__role"));
  EXPECT_EQ(recordsecrets::oldAccount("file_", "role"), md5Hex("file_role"));
  EXPECT_EQ(recordsecrets::oldAccount("password_", "user_1_2"), md5Hex("password_user_1_2"));
  // Its old account would be the new account of "role".
  EXPECT_EQ(recordsecrets::oldAccount("file_", "_role"), std::nullopt);
}

TEST_F(RecordSecretsTest, AnOldItemIsMovedToTheNewAccountAndThenDeleted) {
  struct Case {
    const char* why;
    std::optional<std::string> before, oldBefore;
    std::optional<std::string> answer, after, oldAfter;
  };
  const Case cases[] = {
      {"old only: moved", std::nullopt, kRecordSecretsA, kRecordSecretsA, kRecordSecretsA, std::nullopt},
      {"the same in both: the old one goes", kRecordSecretsA, kRecordSecretsA, kRecordSecretsA,
       kRecordSecretsA, std::nullopt},
      {"different: the new one wins, the old stays for forgetOld", kRecordSecretsA, kRecordSecretsB,
       kRecordSecretsA, kRecordSecretsA, kRecordSecretsB},
      {"new one not of the form: the old one replaces it", "short", kRecordSecretsB, kRecordSecretsB,
       kRecordSecretsB, std::nullopt},
      {"old one not of the form: left alone", std::nullopt, "short", std::nullopt, std::nullopt, "short"},
      {"neither", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    keychain->remove(kRecordSecretsService, md5Hex("file__role"));
    keychain->remove(kRecordSecretsService, md5Hex("file_role"));
    if (c.before) put("file__role", *c.before);
    if (c.oldBefore) put("file_role", *c.oldBefore);
    EXPECT_EQ(find("role"), c.answer);
    // As saved, not only in memory.
    restart();
    EXPECT_EQ(item("file__role"), c.after);
    EXPECT_EQ(item("file_role"), c.oldAfter);
  }
  // The superseded old item of the "different" case is deleted on request.
  put("file__role", kRecordSecretsA);
  put("file_role", kRecordSecretsB);
  EXPECT_EQ(recordsecrets::forgetOld(*keychain, kRecordSecretsService, "file_", "role"), kRecordSecretsB);
  EXPECT_EQ(recordsecrets::forgetOld(*keychain, kRecordSecretsService, "file_", "role"), std::nullopt);
  restart();
  EXPECT_EQ(item("file_role"), std::nullopt);
  EXPECT_EQ(item("file__role"), kRecordSecretsA);
}

TEST_F(RecordSecretsTest, AFailedSaveOfTheNewItemKeepsTheOldOne) {
  put("file_role", kRecordSecretsA);
  put("password_role", kRecordSecretsB);
  restart();
  keychain->failSaves = true;
  // Answered from memory all the same.
  EXPECT_EQ(find("role"), kRecordSecretsA);
  EXPECT_EQ(recordsecrets::forgetOld(*keychain, kRecordSecretsService, "password_", "role"), std::nullopt);
  // The file still holds the old items only.
  platform::Keychain saved(dir / "keychain.json");
  EXPECT_EQ(saved.find(kRecordSecretsService, md5Hex("file_role")), kRecordSecretsA);
  EXPECT_EQ(saved.find(kRecordSecretsService, md5Hex("file__role")), std::nullopt);
  EXPECT_EQ(saved.find(kRecordSecretsService, md5Hex("password_role")), kRecordSecretsB);
  // The next save that succeeds (here the keychain's last) writes the new
  // item, and the deletion done meanwhile; the old item that the failed move
  // kept goes at the next look-up.
  keychain->failSaves = false;
  restart();
  EXPECT_EQ(item("file__role"), kRecordSecretsA);
  EXPECT_EQ(item("password_role"), std::nullopt);
  EXPECT_EQ(item("file_role"), kRecordSecretsA);
  EXPECT_EQ(find("role"), kRecordSecretsA);
  restart();
  EXPECT_EQ(item("file_role"), std::nullopt);
  EXPECT_EQ(item("file__role"), kRecordSecretsA);
}

TEST_F(RecordSecretsTest, ANameStartingWithAnUnderscoreLeavesTheOtherNamesItemAlone) {
  put("file__role", kRecordSecretsA);  // the new item of "role", the old account of "_role"
  EXPECT_EQ(find("_role"), std::nullopt);
  EXPECT_EQ(recordsecrets::forgetOld(*keychain, kRecordSecretsService, "file_", "_role"), std::nullopt);
  EXPECT_EQ(item("file__role"), kRecordSecretsA);
  EXPECT_EQ(item("file___role"), std::nullopt);
}

}  // namespace
}  // namespace datatest
