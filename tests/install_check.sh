#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs: the program, its
# desktop entry and metainfo (validated where the validators are installed), icons, man page.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/orbelindownloader \
  share/applications/org.talmor.Orbelindownloader.desktop \
  share/metainfo/org.talmor.Orbelindownloader.metainfo.xml \
  share/icons/hicolor/scalable/apps/orbelindownloader.svg \
  share/icons/hicolor/48x48/apps/orbelindownloader.png \
  share/icons/hicolor/256x256/apps/orbelindownloader.png \
  share/man/man1/orbelindownloader.1.gz \
  share/doc/orbelindownloader/copyright \
  share/doc/orbelindownloader/changelog.gz \
  lib/systemd/user/orbelindownloader.service \
  lib/systemd/user/orbelindownloader.timer; do
  [ -f "$prefix/$file" ] || { echo "missing: $file"; exit 1; }
done
[ -x "$prefix/bin/orbelindownloader" ] || { echo "not executable"; exit 1; }
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/org.talmor.Orbelindownloader.desktop"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.talmor.Orbelindownloader.metainfo.xml"
fi
# The timer's service starts the program where it was installed.
grep -qx "ExecStart=$prefix/bin/orbelindownloader --run nac --follow --quiet --wait 600" \
  "$prefix/lib/systemd/user/orbelindownloader.service" || { echo "the service names another program"; exit 1; }
if command -v systemd-analyze >/dev/null; then
  # Offline: the units' syntax, and the program named by ExecStart exists and is executable.
  SYSTEMD_LOG_LEVEL=warning systemd-analyze verify --man=no \
    "$prefix/lib/systemd/user/orbelindownloader.service" "$prefix/lib/systemd/user/orbelindownloader.timer"
fi
# --help and --version answer without a display and without opening a window.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$prefix/bin/orbelindownloader" --help | grep -q -- "--version"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$prefix/bin/orbelindownloader" --version | grep -qx "orbelindownloader [0-9.]*"
echo "installed and valid"
