#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry, the AppStream metainfo and the MIME types are valid, and
# a 68HC11 ELF executable is recognised as the program's ELF type.
#   desktop_files_test.sh SOURCE_DIR ELF_PROGRAM
set -eu
src=$1
elf=$2
desktop-file-validate "$src/res/velmora.desktop"
appstreamcli validate --no-net --pedantic "$src/res/org.velmora.Velmora.metainfo.xml"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/mime/packages"
cp "$src/res/velmora-mime.xml" "$root/mime/packages/velmora.xml"
cp /usr/share/mime/packages/freedesktop.org.xml "$root/mime/packages/"
out=$(update-mime-database -V "$root/mime" 2>&1)
if printf '%s\n' "$out" | grep -qi 'error\|warning'; then
    printf '%s\n' "$out"
    exit 1
fi
grep -q '^application/x-m68hc11-executable$' "$root/mime/types"
# The magic entry sits above the generic ELF executable types.
grep -a -q 'x-m68hc11-executable' "$root/mime/magic"
# Every MIME type the desktop entry opens is defined.
for type in $(sed -n 's/^MimeType=//p' "$src/res/velmora.desktop" | tr ';' ' '); do
    grep -q "^$type\$" "$root/mime/types" || { echo "undefined MIME type $type"; exit 1; }
done
# The metainfo's screenshot is the picture kept in the tree, at its size.
size=$(file "$src/res/screenshots/workbench.png" | grep -oE '[0-9]+ x [0-9]+' | tr -d ' ')
grep -q "width=\"${size%x*}\" height=\"${size#*x}\"" "$src/res/org.velmora.Velmora.metainfo.xml" ||
    { echo "screenshot size $size does not match the metainfo"; exit 1; }
# Content types as the desktop tells them: an ELF by its header, even
# without a name ending, S-records by their name; another machine's ELF file
# is not taken for a 68HC11 one, whatever its name.
cp "$elf" "$root/program"
cp "$elf" "$root/program.elf"
printf 'S9030000FC\n' >"$root/program.s19"
cp /bin/true "$root/true.elf"
cp /bin/true "$root/true"
for pair in program:application/x-m68hc11-executable program.elf:application/x-m68hc11-executable \
    program.s19:application/x-vlm-document; do
    file=${pair%%:*}
    want=${pair#*:}
    got=$(XDG_DATA_HOME="$root" XDG_DATA_DIRS="$root" gio info -a standard::content-type \
        "$root/$file" | sed -n 's/.*content-type: //p')
    [ "$got" = "$want" ] || { echo "$file is $got, not $want"; exit 1; }
done
for file in true.elf true; do
    got=$(XDG_DATA_HOME="$root" XDG_DATA_DIRS="$root" gio info -a standard::content-type \
        "$root/$file" | sed -n 's/.*content-type: //p')
    [ "$got" != application/x-m68hc11-executable ] || { echo "$file is typed $got"; exit 1; }
done
