#!/bin/sh
# Compiler launcher of a target built only to be checked: runs the compile it
# is given with -fsyntax-only (the front end's errors and warnings, the
# dependency file, no code), then leaves an empty file where the object would
# be, so that the build sees the step done.
set -e
object=
previous=
for argument in "$@"; do
  if [ "$previous" = "-o" ]; then object=$argument; fi
  previous=$argument
done
"$@" -fsyntax-only
if [ -n "$object" ]; then : >"$object"; fi
