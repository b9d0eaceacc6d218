#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  build-essential cmake ninja-build pkg-config \
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins qt6-qpa-plugins libqt6svg6 \
  dbus dbus-x11 xvfb xauth x11-apps xdotool openbox \
  fonts-dejavu-core fonts-noto-core fonts-noto-mono fonts-liberation2 \
  libgraphicsmagick++1-dev fonts-urw-base35 libpng-dev libtiff-dev libgif-dev \
  libjpeg-dev libdeflate-dev \
  graphicsmagick libvips-tools \
  libsane-dev sane-utils libxcb1-dev libx11-dev libx11-xcb-dev libxtst-dev
