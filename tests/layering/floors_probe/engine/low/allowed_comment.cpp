// #include "engine/high/top.h" in a comment is no include
#include "platform/foundation/Object.h"
