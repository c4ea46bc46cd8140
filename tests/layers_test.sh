#!/bin/sh
# SPDX-License-Identifier: MIT
# The layers of the tree, each including only from itself and from the
# folders below it; a quoted include names its folder first
# ("display/display.h"). Any other folder fails the test, naming the file
# and the include. Only host/ includes SDL, only platform/encodings/
# takes text apart to convert it, and the seam (host/seam.cpp) names no
# front end: it calls the one in use through its table of operations, so
# its code (comments aside) names no table, no window or page function,
# nothing of SDL. From the bottom:
#   platform/  the virtual PC: knows nothing above it
#   host/      the window and headless front ends: only the machine, and
#              the printout viewer's renderer (tools/printout), which
#              counts and renders the print jobs it sends on
#   the program, written as for DOS, over the machine:
#     fonts/ < document/ < display/ < input/ < dialogs/, printing/ < core/
#   core/terminate.h, the program's one way out (as exit() is a C
#   program's), may be included from every folder of the program.
# Usage: layers_test.sh SOURCE_DIR
set -eu
cd "$1"

# folder: the folders its includes may name besides itself
rules='
platform:
host: platform tools
fonts: platform
document: fonts platform
display: document fonts platform
input: display document fonts platform
dialogs: input display document fonts platform
printing: input display document fonts platform
core: dialogs printing input display document fonts platform
'

failures=$(mktemp)
trap 'rm -f "$failures"' EXIT

check() {  # check FOLDER ALLOWED...
    folder=$1; shift
    find "$folder" -name '*.cpp' -o -name '*.h' | sort | while IFS= read -r file; do
        grep -n '^#include "[a-z_]*/' "$file" | while IFS= read -r line; do
            header=$(printf '%s\n' "$line" | sed 's/^[0-9]*:#include "\([^"]*\)".*/\1/')
            named=${header%%/*}
            ok=0
            [ "$named" = "$folder" ] && ok=1
            for allowed in "$@"; do [ "$named" = "$allowed" ] && ok=1; done
            if [ "$header" = core/terminate.h ] && [ "$folder" != platform ] && [ "$folder" != host ]; then ok=1; fi
            if [ $ok -eq 0 ]; then
                echo "$file:${line%%:*}: $folder/ may not include from $named/: ${line#*:}"
                echo x >> "$failures"
            fi
        done
    done
}

printf '%s\n' "$rules" | while IFS=: read -r folder allowed; do
    [ -n "$folder" ] || continue
    # shellcheck disable=SC2086
    check "$folder" $allowed
done
if grep -rlE '#include [<"]SDL' --include='*.cpp' --include='*.h' core display fonts document input dialogs printing platform; then
    echo "only host/ includes SDL"
    echo x >> "$failures"
fi
# Text is converted in platform/encodings/ alone: every other file calls its
# operations on whole texts or characters, never the decoding and table
# steps they are made of.
if grep -rlE '\b(DecodeUtf8|AppendUtf8|PutShiftJis|Cp932FromUnicode|Cp932ToUnicode|CP932_[A-Z_]+)\b' \
    --include='*.cpp' --include='*.h' core display fonts document input dialogs printing platform host |
    grep -v '^platform/encodings/'; then
    echo "only platform/encodings/ decodes UTF-8 or reads the code tables"
    echo x >> "$failures"
fi
# The seam's code without its comments: no front end's table, function,
# header or library.
if sed 's|//.*$||' host/seam.cpp |
    grep -nE '[A-Z_]+_FRONT_END|\b(Window|Page|Headless)[A-Z][A-Za-z]*|\b(sdl|SDL_?[A-Za-z]*|emscripten[a-z_]*)\b|"host/(window|sdl|web)'; then
    echo "host/seam.cpp names a front end: it calls them through host_state.front_end"
    echo x >> "$failures"
fi
[ ! -s "$failures" ]
