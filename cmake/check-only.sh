#!/bin/sh
# Launcher of a test built only to be checked (VX_TEST_CHECK_ONLY).
#   check-only.sh compile <compile command>: runs the compile with
#     -fsyntax-only (the front end's errors and warnings, the dependency file,
#     no code), then leaves an empty file where the object would be, so that
#     the build sees the step done.
#   check-only.sh link <link command>: links nothing (the objects are empty)
#     and leaves in the executable's place a script that says so.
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
  link)
    cat >"$output" <<'STUB'
#!/bin/sh
echo "$0: this tree only checks the sources of this test (VX_TEST_CHECK_ONLY); run it from the asan or ci tree" >&2
exit 1
STUB
    chmod +x "$output"
    ;;
  *) echo "check-only: mode must be compile or link" >&2; exit 1 ;;
esac
