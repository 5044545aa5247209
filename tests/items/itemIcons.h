#pragma once
// The icons of equipment (resource type 31), fates (32) and items (33) for
// the tests' pictures: the stand-in's samples, copied where the file
// utilities read them and named there by the resource-path hook.

#include <string>

#include "tests/support/SampleResources.h"
#include "ui/GameHooks.h"

namespace itemstest {

// The sample icons copied under `as`; the hook finds types 31 to 33 there
// and nothing of any other type.
inline void useSampleItemIcons(gameui::GameHooks& hooks, const char* as) {
  const auto to = vxtest::copySampleResources("images/ui", as);
  hooks.resourcePath = [to](int type, const std::string& name) -> std::string {
    switch (type) {
      case 31:
        return (to / "equipment" / name).string();
      case 32:
        return (to / "fate" / name).string();
      case 33:
        return (to / "item" / name).string();
      default:
        return {};
    }
  };
}

}  // namespace itemstest
