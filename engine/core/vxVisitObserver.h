#pragma once
// A watcher of what a frame draws, for tools that read a frame node by node
// (the layout check notes which nodes a visit reached and under which clip).
// The observer is called at the start of the visit of every visible node,
// before its children, with the node's transform in force, and for each
// child drawn as part of its parent's quad run. One observer at a time; none
// by default. Main thread only.

class VxNode;

using VxVisitObserver = void (*)(VxNode* node, void* context);

// Null for none.
void vxSetVisitObserver(VxVisitObserver observer, void* context);
