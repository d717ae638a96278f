#!/usr/bin/env bash
# Runs .ci/run, as CI does, in a minimal Debian 12 root set up like the
# debian:12 image: debootstrap's minbase variant (no compiler, no git, no
# file, no LANG), apt sources in debian.sources, and this commit cloned into
# it by a user other than root. Shows that the project's own scripts
# install every tool a step needs and that no test takes the machine's
# locale. As root, with debootstrap; the mirror is the one this machine's
# apt sources name. The root is made once in DIR and kept; a clone of the
# commit replaces the one before.
#   tools/check-bare-debian.sh DIR [STEP...]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: tools/check-bare-debian.sh DIR [STEP...]" >&2; exit 2; }
root=$(realpath -m "$1")
shift
cd "$(dirname "$0")/.."

# The first Debian archive and security archive of this machine's sources,
# in either of apt's formats.
archives=$(find /etc/apt -maxdepth 2 \( -path /etc/apt/sources.list -o -path '/etc/apt/sources.list.d/*.list' \
  -o -path '/etc/apt/sources.list.d/*.sources' \) \
  -exec sed -n 's/^URIs: *//p; s/^deb \(\[[^]]*\] *\)\{0,1\}\([^ ]*\) .*/\2/p' {} +)
mirror=$(grep -v -- '-security' <<<"$archives" | head -n 1)
security=$(grep -- '-security' <<<"$archives" | head -n 1)
[ -n "$mirror" ] && [ -n "$security" ] ||
  { echo "no Debian archive and security archive in this machine's apt sources" >&2; exit 1; }

if [ ! -x "$root/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$root" "$mirror"
  # As the image has them.
  rm -f "$root/etc/apt/sources.list"
  cat >"$root/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $mirror
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  chroot "$root" useradd --create-home --uid 1001 builder
fi
# What a container's runtime gives it: the name server, and localhost, at
# which the browser tests reach Chromium's driver.
cp /etc/resolv.conf "$root/etc/resolv.conf"
printf '127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"
# A machine that reaches npm through a proxy of its own names the proxy's
# certificate authority in NODE_EXTRA_CA_CERTS: the root gets it too.
ca_env=()
if [ -n "${NODE_EXTRA_CA_CERTS:-}" ]; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp "$NODE_EXTRA_CA_CERTS" "$root/usr/local/share/ca-certificates/node-extra-ca.crt"
  ca_env=(NODE_EXTRA_CA_CERTS=/usr/local/share/ca-certificates/node-extra-ca.crt)
fi

# The commit, cloned as another user would (the checkout of CI is the
# runner's, not the container's root).
clone=/home/builder/pray-resurrect
rm -rf "${root:?}$clone"
git clone --quiet --no-hardlinks "$PWD" "$root$clone"
chown -R 1001:1001 "$root$clone"

mounted=()
unmount() {
  local i
  # Wine's server may outlive the run for a moment and hold /dev.
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount --lazy "${mounted[i]}" || true
  done
}
trap unmount EXIT
# Mounts at the root's PATH what the options name.
mount_in() {
  local path=$root$1
  shift
  mount "$@" "$path"
  mounted+=("$path")
}
mount_in /proc -t proc proc
mount_in /sys -t sysfs sysfs
mount_in /dev --bind /dev
mount_in /dev/pts --bind /dev/pts
# Wine and Chromium share memory through /dev/shm.
mount_in /dev/shm -t tmpfs -o mode=1777 shm

start=$(date +%s)
status=0
# The image's environment: no LANG, no LC_*.
chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  CI=true "${ca_env[@]}" /bin/bash -c 'cd "$1" && shift && bash .ci/run "$@"' bash "$clone" "$@" </dev/null || status=$?
elapsed=$(($(date +%s) - start))
echo "bare Debian 12: .ci/run ${*:-(every step)} ended with status $status after $((elapsed / 60)) min $((elapsed % 60)) s"
exit "$status"
