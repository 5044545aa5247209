/*
 * Holds the process's one table of hooks, made empty on first call.
 */
#include "app/AppHooks.h"

namespace gameapp {

AppHooks& appHooks() {
  static AppHooks hooks;
  return hooks;
}

}  // namespace gameapp
