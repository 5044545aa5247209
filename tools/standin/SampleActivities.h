#pragma once
// The sample world's activities, as the server list announces them
// ("activity"): "id", "type" (2 a tab of the activity window, 3 the offer
// window, 4 both), "name", "info", "bg" (a banner under the resources'
// "activity" folder) and "cmd" (a kind and an argument joined by "::"):
//   101 the reward code ("input"), type 2;
//   102 the first top-up offer (no command: the top-up shop), type 4;
//   103 the game's site ("url::" the stand-in's own web address), type 2;
//   104 the merchant ("win::20"), type 2.

#include <string>

#include <boost/json/array.hpp>

namespace standin {

boost::json::array sampleActivities(const std::string& siteUrl);

}  // namespace standin
