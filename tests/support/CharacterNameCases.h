#pragma once
// New characters' names as they go out in "new" (blanks already taken out)
// and whether they may: the client's creation page (GameStart::checkName)
// and the stand-in game server (standin::nameRefusal) are both held to this
// one table, so that neither lets a name through that the other refuses.
// The client's width rule (75 points in its system font) is left out: every
// name here that passes the other rules is narrow enough.

#include <array>

namespace testsupport {

struct CharacterNameCase {
  const char* name;
  bool accepted;
  const char* why;
};

inline constexpr std::array kCharacterNameCases{
    CharacterNameCase{"", false, "empty"},
    CharacterNameCase{"甲", false, "one character of 3 bytes"},
    CharacterNameCase{"abc", false, "3 bytes"},
    CharacterNameCase{"abcd", true, "4 bytes"},
    CharacterNameCase{"阿甲", true, "6 bytes"},
    CharacterNameCase{"林动天下无", true, "15 bytes"},
    CharacterNameCase{"林动天下无双", false, "18 bytes"},
    CharacterNameCase{"abcdefghijklmnop", false, "16 bytes"},
    CharacterNameCase{"a.b,c{d", true, "punctuation no rule names"},
    CharacterNameCase{"甲:乙", false, "colon, a battle record's field separator"},
    CharacterNameCase{"甲|乙", false, "bar"},
    CharacterNameCase{"甲=乙", false, "equals"},
    CharacterNameCase{"x{!1", false, "emoticon opener"},
    CharacterNameCase{"甲甲}", false, "closer"},
    CharacterNameCase{"#甲甲", false, "hash"},
    CharacterNameCase{"甲*乙", false, "star"},
    CharacterNameCase{"甲^乙", false, "caret"},
    CharacterNameCase{"甲_乙", false, "underscore"},
    CharacterNameCase{"甲-乙", false, "minus"},
    CharacterNameCase{"(甲乙)", false, "brackets"},
    CharacterNameCase{"甲乙?", false, "question mark"},
    CharacterNameCase{"~甲乙", false, "tilde"},
    CharacterNameCase{"甲@乙", false, "at"},
};

}  // namespace testsupport
