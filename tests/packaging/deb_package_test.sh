#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the build tree, checks it with lintian,
# unpacks it into a temporary root with dpkg -x and runs the installed
# velmora-run, then installs and purges it with dpkg in a root and a package
# database of its own: nothing may be left behind.
#   deb_package_test.sh BUILD_DIR VERSION
set -eu
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/velmora_*.deb)

# No error, no warning but the one of every first upload, and no hardening
# tag at any level (the informational ones included).
lint=$(lintian --tag-display-limit 0 -I "$deb" 2>&1 | grep -v 'running with root privileges' || true)
if printf '%s\n' "$lint" | grep -q '^E:' ||
    printf '%s\n' "$lint" | grep '^W:' | grep -qv 'initial-upload-closes-no-bugs' ||
    printf '%s\n' "$lint" | grep -q 'hardening-'; then
    printf '%s\n' "$lint"
    exit 1
fi

# Dependencies come from the libraries the programs link.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libelf1 libdw1 libqt6widgets6; do
    printf '%s\n' "$depends" | grep -q "$lib" || { echo "Depends lacks $lib: $depends"; exit 1; }
done

dpkg -x "$deb" "$work/root"
for f in usr/bin/velmora usr/bin/velmora-run \
    usr/share/man/man1/velmora.1.gz usr/share/man/man1/velmora-run.1.gz \
    usr/share/applications/velmora.desktop usr/share/mime/packages/velmora.xml \
    usr/share/metainfo/org.velmora.Velmora.metainfo.xml \
    usr/share/icons/hicolor/48x48/apps/velmora.png \
    usr/share/icons/hicolor/256x256/apps/velmora.png \
    usr/share/icons/hicolor/scalable/apps/velmora.svg \
    usr/share/bash-completion/completions/velmora-run \
    usr/share/doc/velmora/copyright usr/share/doc/velmora/changelog.Debian.gz; do
    [ -s "$work/root/$f" ] || { echo "the package lacks /$f"; exit 1; }
done
out=$("$work/root/usr/bin/velmora-run" --version | head -1)
[ "$out" = "velmora-run $version" ] || { echo "installed velmora-run --version: '$out'"; exit 1; }
# The licence: GPL-3+ in the copyright file, in Debian's machine-readable form.
grep -q '^License: GPL-3+$' "$work/root/usr/share/doc/velmora/copyright" ||
    { echo "the copyright file names no GPL-3+"; exit 1; }

# Install and purge in a private root; dpkg's own database, not the system's.
inst="$work/inst"
admin="$work/admin"
mkdir -p "$inst" "$admin/updates" "$admin/info" "$admin/triggers"
: >"$admin/status"
dpkg="dpkg --admindir=$admin --instdir=$inst --force-not-root --force-depends --force-script-chrootless --no-triggers"
$dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; exit 1; }
[ -x "$inst/usr/bin/velmora-run" ] || { echo "dpkg -i installed no velmora-run"; exit 1; }
$dpkg -P velmora >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; exit 1; }
left=$(find "$inst" -mindepth 1 \( -type f -o -type l \) | head -5)
[ -z "$left" ] || { echo "left after the purge: $left"; exit 1; }
