#pragma once
// What the item windows need of the features above them. The mini-games
// stand above the items, so the anvil reaches the mining game only through
// this slot, which the client fills at start (main/installGame.cpp). An empty
// slot does nothing.

#include <functional>

namespace gameitems {

struct ItemsHooks {
  // The anvil's get-ore button: MiningManager::enterMining.
  std::function<void()> enterMining;
};

ItemsHooks& itemsHooks();

}  // namespace gameitems
