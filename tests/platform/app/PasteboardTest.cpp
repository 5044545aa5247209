#include "platform/app/Pasteboard.h"

#include <string>

#include <gtest/gtest.h>

namespace platform {
namespace {

// Without a window the pasteboard keeps the text itself: what was copied
// last reads back, whole, UTF-8 included; a NUL ends the text.
TEST(PasteboardTest, WithoutAWindowTheLastCopiedTextReadsBack) {
  ASSERT_FALSE(Pasteboard::usesSystemClipboard());
  Pasteboard& board = Pasteboard::general();
  EXPECT_EQ(&board, &Pasteboard::general());
  const std::string saved = board.string();
  struct Case {
    std::string copied;
    std::string read;
  };
  const Case cases[] = {{"剑客小白", "剑客小白"},
                        {"Bob", "Bob"},
                        {"", ""},
                        {std::string("a\0b", 3), "a"},
                        {"名字 with spaces", "名字 with spaces"}};
  for (const Case& c : cases) {
    board.setString(c.copied);
    EXPECT_EQ(board.string(), c.read);
  }
  board.setString(saved);
}

}  // namespace
}  // namespace platform
