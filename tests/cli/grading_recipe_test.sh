#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's grading recipe as it stands: its grade.sh and its pipelines
# (GNU parallel, xargs, parallel's --sshlogin on this machine alone) over a
# class whose file names hold spaces, quotes, a newline, a backslash, a
# leading dash and shell syntax. Every program must get its grade.
#   grading_recipe_test.sh SOURCE_DIR RUNNER_DIR M68HC11_AS M68HC11_LD
set -euo pipefail
src=$1
export PATH="$2:$PATH"
as=$3
ld=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# grade.sh: the code block that starts with its name.
awk '/^#!\/bin\/bash$/ { getline next_line; if (next_line ~ /^# grade.sh PROGRAM/) { on = 1;
         print; print next_line; next } }
     on && /^```$/ { exit }
     on { print }' "$src/README.md" >grade.sh
grep -q velmora-run grade.sh || { echo "no grade.sh in the README"; exit 1; }
chmod +x grade.sh

# The class: the sum of 10 down to 1 at 0x9000, right and wrong.
program() {  # NAME SOURCE-LINES
    printf '%s\n' "        .sect .text" "        .globl _start" "_start: lds   #0x01ff" \
        "        clra" "$2" "loop:   aba" "        decb" "        bne   loop" "$3" \
        "done:   bra   done" >"$1.s"
    "$as" -o "$1.o" "$1.s"
    "$ld" -Ttext 0x8000 -o "$1.elf" "$1.o"
}
program right "        ldab  #10" "        staa  0x9000"
program from9 "        ldab  #9" "        staa  0x9000"
program nostore "        ldab  #10" "        nop"
program forever "        ldab  #10" "again:  bra   again"
mkdir submissions
cp right.elf submissions/alice.elf
cp from9.elf submissions/bob.elf
cp nostore.elf submissions/carol.elf
head -c 200 right.elf >submissions/dave.elf
cp forever.elf submissions/eve.elf
hostile=("o'neil \"x\".elf" "with  two spaces.elf" $'new\nline.elf' 'back\slash.elf'
    '-dash.elf' '$(touch pwned).elf' '`touch pwned`.elf' 'semi;colon&amp.elf' 'ünï cödé.elf')
for name in "${hostile[@]}"; do
    cp right.elf "submissions/$name"
done
expected() {  # PROGRAM: exit, stop and the byte at 0x9000
    case ${1#submissions/} in
        bob.elf) echo "0 break 2D" ;;
        carol.elf) echo "0 break 00" ;;
        dave.elf) echo "1 load-error -" ;;
        eve.elf) echo "3 max-cycles 00" ;;
        *) echo "0 break 37" ;;
    esac
}
count=$(find submissions -type f -name '*.elf' -printf x | wc -c)

# Each pipeline of the README that writes grades.jsonl, the remote machines
# of --sshlogin replaced by this one.
pipelines=$(awk '/^\$ find submissions/ { line = substr($0, 3)
                   while (line ~ /(\\|[|])$/) { sub(/\\$/, "", line); getline more
                       sub(/^ +/, " ", more); line = line more }
                   if (line ~ /> grades.jsonl$/) print line }' "$src/README.md" |
    sed 's/--sshlogin [^ ]*/--sshlogin :/')
[ "$(printf '%s\n' "$pipelines" | wc -l)" -ge 3 ] || { echo "pipelines: $pipelines"; exit 1; }
fail=0
while IFS= read -r pipeline; do
    rm -f grades.jsonl
    bash -c "$pipeline"
    [ ! -e pwned ] || { echo "a file name ran as a command: $pipeline"; exit 1; }
    lines=$(jq -s length grades.jsonl) || { echo "not JSON lines: $pipeline"; exit 1; }
    [ "$lines" = "$count" ] || { echo "$lines grades of $count: $pipeline"; fail=1; }
    while IFS= read -r -d '' file; do
        got=$(jq -r --arg p "$file" 'select(.program == $p) |
                "\(.exit) \(.report.stop // "-") \(.report.mem[0].bytes // "-")"' grades.jsonl)
        want=$(expected "$file")
        [ "$got" = "$want" ] || { echo "$file: '$got', not '$want' ($pipeline)"; fail=1; }
    done < <(find submissions -type f -name '*.elf' -print0)
done <<<"$pipelines"
exit $fail
