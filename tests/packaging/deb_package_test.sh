#!/bin/sh
# Builds the Debian package from the build tree, checks it with lintian
# (no errors), unpacks it into a temporary root with dpkg -x and runs the
# installed velmora-run.
#   deb_package_test.sh BUILD_DIR VERSION
set -eu
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/velmora_*.deb)

lint=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' || true)
if printf '%s\n' "$lint" | grep -q '^E:'; then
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
