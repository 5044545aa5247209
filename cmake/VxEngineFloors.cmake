# The floors of the engine Vexel, from the bottom up (docs/architecture.md, section 2).
#
# A file under engine/ may include the headers of its own folder, of every
# lower floor, and of the folders listed before its own on its floor. A lower
# floor reaches a higher one only through hooks that the higher one installs.
# tests/layering/engine_floors.cmake checks every include against this table.
set(VX_ENGINE_FLOORS
  "support"
  "render"
  "core"
  "nodes actions"
  "input"
  "effects tilemap particles transitions"
  "compat")

# Folders under engine/ that are no part of the engine: no floor includes them.
set(VX_ENGINE_OUTSIDE "sound")

# Includes allowed against the floors: "<file regex> -> <header regex>".
# The director makes, owns and draws its statistics labels, which are label
# atlases of the nodes folder.
set(VX_ENGINE_FLOOR_EXCEPTIONS
  "engine/core/VxDirector[.]cpp -> engine/nodes/VxLabelAtlas[.]h")
