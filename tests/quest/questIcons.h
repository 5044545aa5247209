#pragma once
// Quest icons (resource type 35) and hero thumbnails (type 24) for the tests'
// pictures: the stand-in's samples, copied into the user's documents folder (where the file
// utilities may read them) and named there by the resource-path hook.

#include <string>

#include "tests/support/SampleResources.h"
#include "ui/GameHooks.h"

namespace questtest {

using vxtest::copySampleResources;

inline void useSampleQuestIcons(gameui::GameHooks& hooks) {
  const auto to = copySampleResources("images/ui/task_icon", "sample-task-icons");
  hooks.resourcePath = [to](int type, const std::string& name) -> std::string {
    return type == 35 ? (to / name).string() : std::string();
  };
}

// The quest icons and the heroes' thumbnails (resource type 24).
inline void useSampleQuestIconsAndThumbs(gameui::GameHooks& hooks) {
  const auto icons = copySampleResources("images/ui/task_icon", "sample-task-icons");
  const auto thumbs = copySampleResources("images/ui/characterIcon/recruit_icon", "sample-recruit-icons");
  hooks.resourcePath = [icons, thumbs](int type, const std::string& name) -> std::string {
    if (type == 35) return (icons / name).string();
    return type == 24 ? (thumbs / name).string() : std::string();
  };
}

}  // namespace questtest
