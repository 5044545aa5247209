/*
 * Supplies the default kind number for classes that do not override it.
 */
#include "items/UserObject.h"

std::int32_t UserObject::getType() const { return 0; }
