#pragma once
// Quest icons (resource type 35) for the tests' pictures: the stand-in's
// sample icons, copied into the user's documents folder (where the file
// utilities may read them) and named there by the resource-path hook.

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/foundation/FileLocations.h"
#include "ui/GameHooks.h"

namespace questtest {

inline void useSampleQuestIcons(gameui::GameHooks& hooks) {
  const auto from = std::filesystem::path(VX_RESOURCES_DIR).parent_path() / "tools/standin/resources/images/ui/task_icon";
  const auto to = std::filesystem::path(platform::FileLocations::shared().documentsDir()) / "sample-task-icons";
  std::error_code error;
  std::filesystem::create_directories(to, error);
  std::filesystem::copy(from, to, std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive, error);
  hooks.resourcePath = [to](int type, const std::string& name) -> std::string {
    return type == 35 ? (to / name).string() : std::string();
  };
}

}  // namespace questtest
