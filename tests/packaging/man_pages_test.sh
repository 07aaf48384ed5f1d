#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages render without a warning, and every option that
# `velmora-run --help` lists is described in velmora-run(1).
#   man_pages_test.sh VELMORA_RUN MAN_DIR
set -eu
run=$1
dir=$2
status=0
export LC_ALL=C.UTF-8 MANWIDTH=80
for page in "$dir"/velmora.1 "$dir"/velmora-run.1; do
    warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "$page: renders with warnings:"
        echo "$warnings"
        status=1
    fi
done
# The page's source with troff's escaped minus signs as plain ones.
text=$(sed 's/\\-/-/g' "$dir/velmora-run.1")
options=$("$run" --help | grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z0-9-]*' | sed 's/^[ ,]*//' | sort -u)
[ -n "$options" ] || { echo "no options read from $run --help"; exit 1; }
for option in $options; do
    # A tagged paragraph that names the option.
    if ! printf '%s\n' "$text" | grep -E '^\.(TP|B|BR|BI|IP)' -A1 | grep -qE -- "(^|[ \"])$option([ \"]|$)"; then
        echo "velmora-run(1) does not describe $option"
        status=1
    fi
done
exit $status
