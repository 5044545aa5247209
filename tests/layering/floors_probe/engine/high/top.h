#pragma once
#include "engine/low/base.h"
