#!/usr/bin/env bash
# Makes two Release builds of the program and a package from each, in
# folders whose names differ in length, the second reached through a
# symbolic link so that even the source folder's name differs, and each
# under another umask (077, 002); then packages the first build again
# under umask 022. The packages are left as WORKDIR/first.deb,
# WORKDIR/second.deb and WORKDIR/third.deb.
# Usage: release_builds.sh CMAKE CPACK SOURCE WORKDIR
set -euo pipefail
cmake=$1 cpack=$2 source=$3 work=$4
mkdir -p "$work/second-source" "$work/second"
ln -sfn "$source" "$work/second-source/hostage"

# Debug information names the folders of a build; with it on, as
# distributions build, a folder that leaks makes the two builds differ.
# The packages are dated by the time given in SOURCE_DATE_EPOCH.
export SOURCE_DATE_EPOCH=1766361600
# A few jobs each: the other tests run beside these builds, some against the clock.
jobs=$(( $(nproc) / 4 > 1 ? $(nproc) / 4 : 1 ))
# package TREE DEB
package() {
  rm -f "$1"/*.deb &&
    (cd "$1" && "$cpack" -G DEB >>"$1.log" 2>&1) &&
    mv "$1"/hostage_*.deb "$2"
}
# build SOURCE TREE DEB UMASK
build() {
  umask "$4"
  { "$cmake" -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g -DHOSTAGE_PACKAGE=ON >"$2.log" 2>&1 &&
    "$cmake" --build "$2" -j"$jobs" >>"$2.log" 2>&1 &&
    package "$2" "$3"; } || { cat "$2.log"; return 1; }
}
rm -f "$work/first.deb" "$work/second.deb" "$work/third.deb"
build "$source" "$work/first" "$work/first.deb" 077 &
first=$!
build "$work/second-source/hostage" "$work/second/release-build-in-a-longer-folder" "$work/second.deb" 002 &
second=$!
status=0
wait "$first" || status=1
wait "$second" || status=1
((status == 0)) || exit 1
(umask 022 && package "$work/first" "$work/third.deb") || { cat "$work/first.log"; exit 1; }
