#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the tests need and this machine lacks.
set -euo pipefail

packages=(
    cmake g++ make pkg-config clang libclang-rt-14-dev
    # Links zorvel with a normal run's functions side by side (cmake/LeanLink.cmake).
    lld
    libgtest-dev libgmock-dev libbenchmark-dev
    libsodium-dev libnova-dev libical-dev
    qt6-base-dev libx11-6
    faketime hyperfine hdate chromium fonts-dejavu-core xvfb imagemagick
    desktop-file-utils appstream man-db dpkg-dev file lintian
    # The desktop picture: its fonts, the X11 background tool, a real GNOME settings store.
    fonts-liberation xwallpaper libglib2.0-bin dbus gsettings-desktop-schemas
    dconf-gsettings-backend
)

missing=()
for package in "${packages[@]}"; do
    [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" = "install ok installed" ] ||
        missing+=("$package")
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
