#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion of velmora-run completes options from --help, board
# names and program files.
#   bash_completion_test.sh SOURCE_DIR VELMORA_RUN
set -eu
src=$1
run=$2
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1091
source "$src/packaging/velmora.bash-completion"
# Only a completion that bash itself runs may change its options.
compopt() { :; }

complete_line() {
    # The words of the line; the last one is being completed.
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _velmora_run "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

fail=0
expect() {
    local got=$1 want=$2
    if [[ " $got" != *" $want "* ]]; then
        echo "completion lacks '$want': $got"
        fail=1
    fi
}

got=$(complete_line "$run" --ma)
expect "$got" --max-cycles
expect "$got" --max-steps
got=$(complete_line "$run" --board rug)
expect "$got" rug-warrior-bootstrap
expect "$got" rug-warrior-expanded
got=$(complete_line "$run" -b "")
expect "$got" brief-case
got=$(complete_line "$run" --pin PD)
expect "$got" PD7=

got=$(complete_line "$run" --vr)
expect "$got" --vrh
expect "$got" --vrl
got=$(complete_line "$run" --)
for option in --break --json --expect-sci --set --trace-limit; do
    expect "$got" "$option"
    [ "$(printf '%s\n' $got | grep -cx -- "$option")" = 1 ] ||
        { echo "completion offers $option more than once: $got"; fail=1; }
done
got=$(complete_line "$run" --pin ST)
expect "$got" STRA=
got=$(complete_line "$run" --set S)
expect "$got" SP=

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
touch "$dir/prog.s19" "$dir/prog.elf" "$dir/notes.txt"
cd "$dir"
got=$(complete_line "$run" -q pro)
expect "$got" prog.s19
expect "$got" prog.elf
got=$(complete_line "$run" no)
[[ $got != *notes.txt* ]] || { echo "completion offers a text file: $got"; fail=1; }
# A value that is no file gets no program files; a file value gets any file.
for option in --max-cycles --break --start --mem --expect-sci --trace-limit --vrl --config; do
    got=$(complete_line "$run" "$option" pro)
    [ -z "${got// /}" ] || { echo "completion after $option offers: $got"; fail=1; }
done
got=$(complete_line "$run" --trace no)
expect "$got" notes.txt
got=$(complete_line "$run" --sci-in no)
expect "$got" notes.txt
exit $fail
