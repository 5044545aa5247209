// The rules of new characters' names: the stand-in refuses exactly the names
// the client's creation page refuses (gameapp_tests' GameStartTest reads the
// same table), and names no client would send besides.

#include <gtest/gtest.h>

#include "tests/support/CharacterNameCases.h"
#include "tools/standin/PlayerNames.h"

namespace {

TEST(PlayerNamesTest, RefusesWhatTheClientRefuses) {
  for (const testsupport::CharacterNameCase& c : testsupport::kCharacterNameCases) {
    const std::optional<std::string> refusal = standin::nameRefusal(c.name);
    EXPECT_EQ(!refusal.has_value(), c.accepted) << c.why << ": " << c.name;
    if (refusal) {
      EXPECT_FALSE(refusal->empty()) << c.why;
    }
  }
}

TEST(PlayerNamesTest, RefusesWhatNoClientSends) {
  const std::pair<const char*, const char*> cases[] = {
      {"甲 乙", "a blank (the client takes blanks out)"},
      {"\xff\xfe\xfd\xfc", "not UTF-8"},
      {"ab\xc0\xaf", "an overlong form"},
      {"a\xed\xa0\x80", "a surrogate"},
  };
  for (const auto& [name, why] : cases) EXPECT_TRUE(standin::nameRefusal(name).has_value()) << why;
}

}  // namespace
