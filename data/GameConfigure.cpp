#include "data/GameConfigure.h"

GameConfigure& GameConfigure::shared() {
  static Ref<GameConfigure> store = make<GameConfigure>();
  return *store;
}
