#!/bin/sh
# The layers of the tree, each allowed to include only from itself and from
# the folders below it. A quoted include names its folder first
# ("display/display.h"); any other folder than the allowed ones fails the
# test, naming the file and the include. Only host/ includes SDL.
#   platform/  the virtual PC: knows nothing above it
#   host/      the window and headless front ends: only the machine
# Usage: layers_test.sh SOURCE_DIR
set -eu
cd "$1"
status=0

# folder: the folders its includes may name besides itself
rules='
platform:
host: platform
'

check() {  # check FOLDER ALLOWED...
    folder=$1; shift
    find "$folder" -name '*.cpp' -o -name '*.h' | sort | while IFS= read -r file; do
        grep -n '^#include "[a-z_]*/' "$file" | while IFS= read -r line; do
            named=$(printf '%s\n' "$line" | sed 's/^[0-9]*:#include "\([a-z_]*\)\/.*/\1/')
            ok=0
            [ "$named" = "$folder" ] && ok=1
            for allowed in "$@"; do [ "$named" = "$allowed" ] && ok=1; done
            if [ $ok -eq 0 ]; then
                echo "$file:${line%%:*}: $folder/ may not include from $named/: ${line#*:}"
                echo x >> "$failures"
            fi
        done
    done
}

failures=$(mktemp)
trap 'rm -f "$failures"' EXIT
printf '%s\n' "$rules" | while IFS=: read -r folder allowed; do
    [ -n "$folder" ] || continue
    # shellcheck disable=SC2086
    check "$folder" $allowed
done
if grep -rlE '#include [<"]SDL' --include='*.cpp' --include='*.h' . | grep -v '^\./host/' | grep -v '^\./build' | grep -v '^\./tests/' ; then
    echo "only host/ includes SDL"
    echo x >> "$failures"
fi
[ -s "$failures" ] && status=1
exit $status
