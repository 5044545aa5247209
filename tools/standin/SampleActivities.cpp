/*
 * Builds the fixed list of activities, each through one lambda so that all rows carry the same
 * fields. Only the site entry varies: its command is "url::" followed by the caller's address, so
 * `siteUrl` must be complete as passed.
 */
#include "tools/standin/SampleActivities.h"

#include <boost/json/object.hpp>

namespace standin {

boost::json::array sampleActivities(const std::string& siteUrl) {
  auto activity = [](int id, int type, const char* name, const char* info, const char* bg,
                     const std::string& command) {
    return boost::json::object{{"id", id},     {"type", type}, {"name", name},
                               {"info", info}, {"bg", bg},     {"cmd", command}};
  };
  return boost::json::array{
      activity(101, 2, "兑换码", "输入兑换码领奖", "code.png", "input"),
      activity(102, 4, "首充大礼", "首次充值送好礼", "firstpay.png", ""),
      activity(103, 2, "游戏官网", "最新消息", "site.png", "url::" + siteUrl),
      activity(104, 2, "天天商人", "每日新货", "merchant.png", "win::20"),
  };
}

}  // namespace standin
