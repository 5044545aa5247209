/*
 * Keeps a list of layers and has one of them as its child at a time. Both switching methods ask
 * canSwitchTo first, then remove the shown layer, record the new index and add the new layer. The
 * list holds references, so a layer that is not shown stays ready for a later switch until its
 * slot is set to null.
 */
#include "engine/input/VxLayerMultiplex.h"

Ref<VxLayerMultiplex> VxLayerMultiplex::layerWithArray(const std::vector<Ref<VxLayer>>& layers) {
  auto multiplex = make<VxLayerMultiplex>();
  return multiplex->initWithArray(layers) ? multiplex : nullptr;
}

Ref<VxLayerMultiplex> VxLayerMultiplex::layerWithLayers(std::initializer_list<Ref<VxLayer>> layers) {
  auto multiplex = make<VxLayerMultiplex>();
  return multiplex->initWithLayers(layers) ? multiplex : nullptr;
}

bool VxLayerMultiplex::initWithArray(const std::vector<Ref<VxLayer>>& layers) {
  if (layers.empty() || !layers.front()) return false;
  if (!VxLayer::init()) return false;
  layers_ = layers;
  enabledLayer_ = 0;
  addChild(layers_[0]);
  return true;
}

bool VxLayerMultiplex::initWithLayers(std::initializer_list<Ref<VxLayer>> layers) {
  std::vector<Ref<VxLayer>> list;
  list.reserve(5);
  for (const auto& layer : layers) {
    // A null in first place leaves the list empty, which initWithArray refuses.
    if (!layer) break;
    list.push_back(layer);
  }
  return initWithArray(list);
}

void VxLayerMultiplex::switchTo(std::uint32_t n) {
  if (!canSwitchTo(n)) return;
  // Switching to the layer already shown is allowed here: it is removed with cleanup and added
  // again.
  if (canSwitchTo(enabledLayer_)) removeChild(layers_[enabledLayer_], true);
  enabledLayer_ = n;
  addChild(layers_[n]);
}

void VxLayerMultiplex::switchToAndReleaseMe(std::uint32_t n) {
  if (!canSwitchTo(n) || n == enabledLayer_) return;
  if (canSwitchTo(enabledLayer_)) {
    removeChild(layers_[enabledLayer_], true);
    // A null slot fails canSwitchTo just as an index out of range does.
    layers_[enabledLayer_] = nullptr;
  }
  enabledLayer_ = n;
  addChild(layers_[n]);
}
