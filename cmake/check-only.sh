#!/bin/sh
# Compiler launcher of the header check (cmake/VxHeaderCheck.cmake):
#   check-only.sh compile <compile command>
# runs the compile with -fsyntax-only (the front end's errors and warnings,
# the templates it instantiates, the dependency file; no code), then leaves an
# empty file where the object would be, so that the build sees the step done.
set -e
mode=$1
shift
output=
previous=
for argument in "$@"; do
  if [ "$previous" = "-o" ]; then output=$argument; fi
  previous=$argument
done
[ -n "$output" ] || { echo "check-only: no -o in the command" >&2; exit 1; }
case "$mode" in
  compile)
    "$@" -fsyntax-only
    : >"$output"
    ;;
  *) echo "check-only: the mode must be compile" >&2; exit 1 ;;
esac
