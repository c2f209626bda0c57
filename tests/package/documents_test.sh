#!/usr/bin/env bash
# Lints the manual pages, the desktop entry and the metainfo as configured
# for this build, whose programs go to PREFIX/games.
# Usage: documents_test.sh BUILD VERSION PREFIX
set -uo pipefail
build=$1 version=$2 prefix=$3
docs=$build/docs
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
. "$(dirname "$0")/launcher_checks.sh"

for page in "$docs/hostage.6" "$docs/hostage.ru.6"; do
  grep -q "^\.TH HOSTAGE 6 [0-9-]* \"hostage $version\" " "$page" || fail "$page: .TH does not carry version $version"
  ! grep -n '@[A-Z_]*@' "$page" || fail "$page: a value was left unset"
  if command -v mandoc >/dev/null; then
    mandoc -Tlint -Wstyle "$page" || fail "mandoc -Tlint $page"
  else
    echo "mandoc is not installed: not run"
  fi
  # The Russian page needs the UTF-8 input and output a terminal's man uses.
  output=$(groff -k -Tutf8 -man -ww -z "$page" 2>&1)
  [[ -z $output && $? -eq 0 ]] || fail "groff $page: $output"
done
output=$(groff -man -ww -z "$docs/hostage.6" 2>&1)
[[ -z $output ]] || fail "groff on the default device: $output"

check_launchers "$build/packaging/hostage.desktop" "$build"/packaging/*.metainfo.xml "$prefix/games/hostage"
((failures == 0))
