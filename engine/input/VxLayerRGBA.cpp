/*
 * Holds just the factory; the colour and opacity behaviour comes from the VxRGBANode template.
 */
#include "engine/input/VxLayerRGBA.h"

Ref<VxLayerRGBA> VxLayerRGBA::node() { return makeNode<VxLayerRGBA>(); }
