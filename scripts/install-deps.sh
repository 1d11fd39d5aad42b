#!/usr/bin/env bash
# Installs the Debian packages the lobby needs to build, run and test.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config clang libclang-rt-dev
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev
  libsodium-dev libsecret-1-dev
  # country flags copied into the lobby's flags/ folder
  famfamfam-flag-gif
  # the private IRC network used by the tests and the demo
  inspircd anope ngircd
  # headless desktop pieces: a session bus and a Secret Service for the key tests
  dbus dbus-bin dbus-x11 libglib2.0-bin gnome-keyring xvfb xauth
  # Windows side: the Win32 helper and netpanel are cross-built and run under Wine
  wine wine64 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
