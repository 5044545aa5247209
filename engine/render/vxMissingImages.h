#pragma once
// A watcher of the pictures asked for and not found: a name the texture
// cache cannot resolve, a file it cannot read or decode. It is told on the
// main thread with the name as asked (a load on the loading queue reports
// when its delivery reaches the main thread); the layout check lists a
// screen's missing pictures with it.

#include <functional>
#include <string>

using VxMissingImageObserver = std::function<void(const std::string& path)>;

// Empty for none (the default).
void vxSetMissingImageObserver(VxMissingImageObserver observer);
