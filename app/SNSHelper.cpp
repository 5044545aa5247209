#include "app/SNSHelper.h"

platform::Dict SNSHelper::getUserInfo() {
  return platform::Dict{{"isLogined", false}, {"isGuest", false}, {"SNSID", 0},
                        {"username", ""},     {"sid", ""},         {"session", ""}};
}
