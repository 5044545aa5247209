/*
 * Builds autoreleased-style handles aside, creation goes through makeNode, with colour behaviour
 * inherited.
 */
#include "engine/core/VxNodeRGBA.h"

Ref<VxNodeRGBA> VxNodeRGBA::node() { return makeNode<VxNodeRGBA>(); }
