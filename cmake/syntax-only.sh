#!/bin/sh
# Compiler launcher of the header checks: a header is checked by parsing it
# alone, so the compile stops before code generation, and the object the
# build expects is left as an empty stamp.
out=
prev=
for a in "$@"; do
  [ "$prev" = "-o" ] && out=$a
  prev=$a
done
"$@" -fsyntax-only || exit
: >"$out"
