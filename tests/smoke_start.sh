#!/usr/bin/env bash
# Starts the program twice with an empty home on the offscreen platform: the first start
# creates the settings folder, moves an older settings file into it and registers the
# program; the second start copies and deletes nothing.
set -euo pipefail
program=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home QT_QPA_PLATFORM=offscreen
unset XDG_CONFIG_HOME XDG_DOCUMENTS_DIR || true
name=$(basename "$program")
talmor="$home/.config/Talmor"
mkdir -p "$talmor"
printf '[einstellungsformular]\nteleend=100\n' > "$talmor/$name.ini"

start() {
  local status=0
  timeout 3 "$program" || status=$?
  # 124: still running when the time was up, as a program waiting for its user should be.
  if [ "$status" -ne 124 ]; then
    echo "the program ended by itself with status $status"; exit 1
  fi
}

start
moved="$talmor/Orbelin Image Downloader/$name.ini"
[ -f "$moved" ] || { echo "settings file not moved to $moved"; exit 1; }
[ ! -e "$talmor/$name.ini" ] || { echo "old settings file left behind"; exit 1; }
grep -qx "teleend=100" "$moved" || { echo "moved settings file lost its content"; exit 1; }
grep -qx "\[Talmor\]" "$home/Documents/Talmor.ini" || { echo "no registration section"; exit 1; }
grep -qx "Orbelindownloader=$program" "$home/Documents/Talmor.ini" || { echo "no registration key"; cat "$home/Documents/Talmor.ini"; exit 1; }

# The lock is made anew by every start (before the move, so only one program moves files).
before=$(cd "$home" && find . -type f -newer "$moved" ! -name Talmor.ini ! -name '*.lock' | sort; ls -li "$moved")
sleep 1
start
after=$(cd "$home" && find . -type f -newer "$moved" ! -name Talmor.ini ! -name '*.lock' | sort; ls -li "$moved")
[ "$before" = "$after" ] || { echo "second start changed files:"; diff <(echo "$before") <(echo "$after"); exit 1; }
[ ! -e "$talmor/Orbelin Image Downloader/Orbelin Image Downloader" ] || { echo "moved twice"; exit 1; }
echo "smoke start passed"
