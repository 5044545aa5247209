#pragma once
  #  include <engine/high/top.h>
