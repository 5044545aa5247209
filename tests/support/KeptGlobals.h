#pragma once
// Puts process-wide settings (hooks, makers, observers) back as they were:
// a fixture that installs some holds a KeptGlobals as a member, made with
// what it is about to install kept, and the next test finds them as this
// one found them, also when an assertion ends the test early.

#include <functional>
#include <utility>
#include <vector>

#include "ui/Window.h"

namespace vxtest {

class KeptGlobals {
 public:
  KeptGlobals() = default;
  KeptGlobals(const KeptGlobals&) = delete;
  KeptGlobals& operator=(const KeptGlobals&) = delete;
  ~KeptGlobals() { restore(); }

  // Saves `global` as it is now; restore() assigns the saved value back.
  template <class T>
  KeptGlobals& keep(T& global) {
    undo_.push_back([&global, saved = global]() mutable { global = std::move(saved); });
    return *this;
  }
  // A setting behind a setter: `undo` puts it back at restore().
  KeptGlobals& onRestore(std::function<void()> undo) {
    undo_.push_back(std::move(undo));
    return *this;
  }
  // The window host's makers and openers of `types` as they are now (none
  // included).
  KeptGlobals& keepPanelMakers(const std::vector<int>& types) {
    for (int type : types) {
      onRestore([type, maker = gameui::Window::panelMaker(type), opener = gameui::Window::panelOpener(type)] {
        gameui::Window::setPanelMaker(type, maker);
        gameui::Window::setPanelOpener(type, opener);
      });
    }
    return *this;
  }
  template <class Maker>
  KeptGlobals& keepPanelMakers(const std::vector<Maker>& makers) {
    std::vector<int> types;
    for (const Maker& maker : makers) types.push_back(maker.first);
    return keepPanelMakers(types);
  }
  // Puts everything back, the latest kept first, and forgets it.
  void restore() {
    while (!undo_.empty()) {
      std::function<void()> undo = std::move(undo_.back());
      undo_.pop_back();
      undo();
    }
  }

 private:
  std::vector<std::function<void()>> undo_;
};

}  // namespace vxtest
