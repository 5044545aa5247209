# The floor table of the probe tree.
set(VX_ENGINE_FLOORS "low" "mid_a mid_b" "high")
set(VX_ENGINE_OUTSIDE "outside")
set(VX_ENGINE_FLOOR_EXCEPTIONS "engine/low/allowed_by_exception[.]cpp -> engine/high/top[.]h")
