#!/bin/sh
# Installs the Debian packages Ventalio needs to build, test and run.
# Quiet when everything is already there; when not root, prints the
# apt-get line to run instead.
set -e

PACKAGES="g++ make cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
libhpdf-dev libpng-dev zlib1g-dev qt6-base-dev qt6-serialport-dev \
xvfb xauth fonts-dejavu-core"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Ventalio needs these Debian packages:$missing" >&2
    echo "Install them as root with:" >&2
    echo "  apt-get install -y$missing" >&2
    exit 1
fi

echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends $missing >/dev/null
