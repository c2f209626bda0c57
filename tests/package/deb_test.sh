#!/usr/bin/env bash
# Checks the Debian package: where each file goes, the control fields, the
# documents that ship, the hardening of the executable, and lintian.
# Usage: deb_test.sh DEB LICENSE VERSION CXX
set -uo pipefail
deb=$1 licence=$2 version=$3 cxx=$4
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
. "$(dirname "$0")/launcher_checks.sh"

dpkg-deb -x "$deb" "$work/root" || exit 1
root=$work/root
listing=$(dpkg-deb -c "$deb" | awk '{ print $1, $NF }')

# path | mode the listing shows
expected=(
  "./usr/games/hostage -rwxr-xr-x"
  "./usr/share/man/man6/hostage.6.gz -rw-r--r--"
  "./usr/share/man/ru/man6/hostage.6.gz -rw-r--r--"
  "./usr/share/doc/hostage/copyright -rw-r--r--"
  "./usr/share/doc/hostage/changelog.Debian.gz -rw-r--r--"
  "./usr/share/doc/hostage/changelog.gz -rw-r--r--"
  "./usr/share/doc/hostage/README.md.gz -rw-r--r--"
  "./usr/share/applications/hostage.desktop -rw-r--r--"
  "./usr/share/icons/hicolor/scalable/apps/hostage.svg -rw-r--r--"
  "./usr/share/metainfo/org.example.hostage.metainfo.xml -rw-r--r--"
)
for entry in "${expected[@]}"; do
  read -r path mode <<<"$entry"
  grep -qxF -- "$mode $path" <<<"$listing" || fail "no $path with mode $mode"
done
files=$(grep -c '^-' <<<"$listing")
((files == ${#expected[@]})) || fail "$files files in the package, not ${#expected[@]}:"$'\n'"$listing"
# Every folder may be read by everyone, whatever the umask of the build.
folders=$(grep '^d' <<<"$listing")
[[ -n $folders ]] || fail "no folders listed"
! grep -v '^drwxr-xr-x ' <<<"$folders" || fail "folders whose mode is not 0755"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Version) == "$version-1" ]] || fail "Version is '$(field Version)'"
[[ $(field Section) == games ]] || fail "Section is '$(field Section)'"
[[ $(field Depends) == *libstdc++6* ]] || fail "Depends is '$(field Depends)'"

[[ $("$root/usr/games/hostage" --version | head -n1) == "hostage $version" ]] ||
  fail "the packaged program does not say 'hostage $version'"
for page in man6/hostage.6.gz ru/man6/hostage.6.gz; do
  zcat "$root/usr/share/man/$page" | grep -q "^\.TH HOSTAGE 6 .*\"hostage $version\"" ||
    fail "$page does not carry version $version in .TH"
done
[[ $(zcat "$root/usr/share/doc/hostage/changelog.Debian.gz" | head -n1) == "hostage ($version-1) "* ]] ||
  fail "changelog.Debian.gz does not start with version $version-1"

zcat "$root/usr/share/doc/hostage/README.md.gz" | head -n1 | grep -qx '# hostage' ||
  fail "README.md.gz is not the README"

# The desktop entry starts the program where the package puts it, whatever
# the PATH; the metainfo lists it in software centres.
check_launchers "$root/usr/share/applications/hostage.desktop" \
  "$root/usr/share/metainfo/org.example.hostage.metainfo.xml" /usr/games/hostage
if command -v appstreamcli >/dev/null; then
  appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"
fi

# The licence in the copyright file is LICENSE, each line indented by one
# blank and each empty line written as a lone dot.
copyright=$root/usr/share/doc/hostage/copyright
head -n1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "copyright is not in the machine-readable format"
sed -n '/^License: Expat$/,$p' "$copyright" | tail -n +2 | sed 's/^ //; s/^\.$//' | diff - "$licence" >/dev/null ||
  fail "copyright's licence text is not LICENSE"

if command -v hardening-check >/dev/null; then
  # No call in the program has a size that is only known at run time, so
  # fortification leaves no checked call behind for hardening-check to find.
  # Control-flow protection shows only when every object linked in has it,
  # the C library's start files too; where they lack it, it cannot be asked.
  skip=(--nofortify)
  start_files=$("$cxx" -print-file-name=Scrt1.o)
  if [[ $(uname -m) == x86_64 ]] && ! readelf -n "$start_files" 2>/dev/null | grep -q 'x86 feature: IBT'; then
    skip+=(--nocfprotection)
  fi
  hardening-check "${skip[@]}" "$root/usr/games/hostage" || fail "hardening-check"
else
  echo "hardening-check is not installed (devscripts): not run"
fi

if command -v lintian >/dev/null; then
  # initial-upload-closes-no-bugs: a first package made for the archive
  # closes the bug that announced it; this one is not uploaded there, so
  # there is no such bug to close.
  lintian --display-info --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs "$deb" 2>&1 |
    grep -v 'running with root privileges'
  ((PIPESTATUS[0] == 0)) || fail "lintian"
else
  echo "lintian is not installed: not run"
fi

((failures == 0))
