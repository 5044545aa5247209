#pragma once
// A layer that shows one of several layers at a time as its only child.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/input/VxLayer.h"

class VxLayerMultiplex : public VxLayer {
 public:
  VxLayerMultiplex() = default;

  // Showing the first layer; null for an empty list or a null first layer.
  static Ref<VxLayerMultiplex> layerWithArray(const std::vector<Ref<VxLayer>>& layers);
  // The layers up to the first null one.
  static Ref<VxLayerMultiplex> layerWithLayers(std::initializer_list<Ref<VxLayer>> layers);

  bool initWithArray(const std::vector<Ref<VxLayer>>& layers);
  bool initWithLayers(std::initializer_list<Ref<VxLayer>> layers);

  // Removes the shown layer (with cleanup) and shows layer n. An index out of
  // range, or of a layer given up by switchToAndReleaseMe, changes nothing.
  void switchTo(std::uint32_t n);
  // The same, and gives up the layer that was shown: it cannot be shown again.
  // Refused for the layer shown (it would give up the layer it is to show).
  void switchToAndReleaseMe(std::uint32_t n);

 private:
  bool canSwitchTo(std::uint32_t n) const { return n < layers_.size() && layers_[n]; }

  std::uint32_t enabledLayer_ = 0;
  std::vector<Ref<VxLayer>> layers_;  // a given-up slot is null
};
