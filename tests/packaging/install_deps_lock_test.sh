#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# install-deps waits while another package manager holds the lock, and gives
# up with apt-get's status once its time is over. apt-get, dpkg-query and id
# are stand-ins on PATH: nothing is installed.
#   install_deps_lock_test.sh SOURCE_DIR
set -eu
src=$1
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
# Every package is missing; the caller is root.
printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"
printf '#!/bin/sh\necho 0\n' >"$bin/id"
# apt-get fails on the lock until its count of tries reaches LOCKED_TRIES.
cat >"$bin/apt-get" <<'STUB'
#!/bin/sh
n=$(cat "$STUB_DIR/tries" 2>/dev/null || echo 0)
n=$((n + 1))
echo $n >"$STUB_DIR/tries"
echo "$*" >>"$STUB_DIR/calls"
if [ "$n" -le "$LOCKED_TRIES" ]; then
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)"
    exit 100
fi
exit 0
STUB
chmod +x "$bin/dpkg-query" "$bin/id" "$bin/apt-get"

# Locked for two tries: the third goes through, then the install.
out=$(STUB_DIR=$bin LOCKED_TRIES=2 APT_LOCK_WAIT=30 APT_LOCK_RETRY=0 PATH="$bin:$PATH" \
    sh "$src/scripts/install-deps" 2>&1) || { echo "install-deps failed: $out"; exit 1; }
[ "$(cat "$bin/tries")" = 4 ] || { echo "apt-get ran $(cat "$bin/tries") times: $out"; exit 1; }
grep -q 'DPkg::Lock::Timeout=30 install' "$bin/calls" || { cat "$bin/calls"; exit 1; }
printf '%s\n' "$out" | grep -q 'holds the lock' || { echo "no word of the wait: $out"; exit 1; }

# Locked for good: it gives up once its time is over, with apt-get's status.
rm -f "$bin/tries" "$bin/calls"
status=0
STUB_DIR=$bin LOCKED_TRIES=1000 APT_LOCK_WAIT=1 APT_LOCK_RETRY=0.2 PATH="$bin:$PATH" \
    sh "$src/scripts/install-deps" >/dev/null 2>&1 || status=$?
[ "$status" = 100 ] || { echo "install-deps gave status $status for a lock held for good"; exit 1; }
tries=$(cat "$bin/tries")
[ "$tries" -gt 1 ] && [ "$tries" -lt 100 ] || { echo "apt-get ran $tries times"; exit 1; }
