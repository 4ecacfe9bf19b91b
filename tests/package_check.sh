#!/usr/bin/env bash
# Builds the .deb into a temporary folder and lets lintian judge it, where lintian is installed:
# no error and no warning (its informational tags, such as the German words it takes for
# misspelt English, pass).
set -euo pipefail
build=$1
if ! command -v lintian >/dev/null; then
  echo "lintian is not installed: the package is not judged"
  exit 0
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
lintian --fail-on error,warning "$out"/orbelindownloader_*.deb
echo "lintian: no errors or warnings"
