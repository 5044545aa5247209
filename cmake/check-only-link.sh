#!/bin/sh
# Linker launcher of a target built only to be checked: links nothing (its
# objects are empty) and leaves in the executable's place a script that says
# so, should anyone run it.
set -e
output=
previous=
for argument in "$@"; do
  if [ "$previous" = "-o" ]; then output=$argument; fi
  previous=$argument
done
[ -n "$output" ] || { echo "check-only-link: no -o in the link command" >&2; exit 1; }
cat >"$output" <<'STUB'
#!/bin/sh
echo "$0: this tree only checks the sources of this test (VX_TEST_CHECK_ONLY); run it from the asan or ci tree" >&2
exit 1
STUB
chmod +x "$output"
