#!/usr/bin/env bash
# What configuring tells the builder: each row configures a fresh tree and
# checks its status and its messages.
# Usage: configure_test.sh CMAKE CXX SOURCE WORKDIR
set -uo pipefail
cmake=$1 cxx=$2 source=$3 work=$4
rm -rf "$work" && mkdir -p "$work/bin" || exit 1

# A PATH without dpkg-shlibdeps: just what the compiler, the build and the
# manual pages need. CMake's own search of the system folders is turned off.
for tool in as ld make gzip; do
  ln -s "$(command -v "$tool")" "$work/bin/$tool" || exit 1
done
mkdir -p "$work/bin-with-dpkg" && cp -P "$work"/bin/* "$work/bin-with-dpkg/" &&
  ln -s "$(command -v dpkg-shlibdeps)" "$work/bin-with-dpkg/dpkg-shlibdeps" || exit 1

esc=$'\033'
passed=0 failed=0 n=0

# check NAME STATUS MUST MUSTNOT PATH ARGUMENTS...: STATUS is ok or fails;
# MUST is a text the output holds, MUSTNOT one it must not ('' for none);
# PATH is the search path ('' for the usual one).
check() {
  local name=$1 status=$2 must=$3 mustnot=$4 path=${5:-$PATH}
  shift 5
  n=$((n + 1))
  local output code
  output=$(env PATH="$path" "$cmake" -S "$source" -B "$work/tree-$n" -DCMAKE_CXX_COMPILER="$cxx" "$@" 2>&1)
  code=$?
  # CMake folds long messages: compare with the line breaks taken out.
  local flat problem=
  flat=$(tr '\n' ' ' <<<"$output" | tr -s ' ')
  if [[ $status == ok && $code -ne 0 ]]; then problem="configure failed"
  elif [[ $status == fails && $code -eq 0 ]]; then problem="configure succeeded"
  elif [[ -n $must && $flat != *"$must"* ]]; then problem="no '$must' in the output"
  elif [[ -n $mustnot && $output == *"$mustnot"* ]]; then problem="the output holds '${mustnot//$esc/ESC}'"
  fi
  if [[ -n $problem ]]; then
    failed=$((failed + 1))
    echo "FAIL $name: $problem"
    sed -n '/CMake \(Warning\|Error\)/,$p' <<<"$output" | head -20 | cat -v
  else
    passed=$((passed + 1))
  fi
}

email=-DHOSTAGE_CONTACT_EMAIL=games@hostage.test
maintainer="-DHOSTAGE_PACKAGE_MAINTAINER=Ann Smith <ann@hostage.test>"
package=-DHOSTAGE_PACKAGE=ON
no_system_path=-DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF
long_email=-DHOSTAGE_CONTACT_EMAIL=$(printf 'a%.0s' {1..37})@hostage.t

check "placeholder address warns"        ok "HOSTAGE_CONTACT_EMAIL is still the placeholder" HOSTAGE_PACKAGE_MAINTAINER ""
check "real address, plain build: quiet" ok "" "CMake Warning" "" "$email"
check "placeholder maintainer warns"     ok "HOSTAGE_PACKAGE_MAINTAINER is still the placeholder" "HOSTAGE_CONTACT_EMAIL is still" "" "$email" "$package"
check "both set, package build: quiet"   ok "" "CMake Warning" "" "$email" "$maintainer" "$package"
check "package without dpkg-shlibdeps"   fails "install dpkg-dev" "" "$work/bin" "$email" "$maintainer" "$package" "$no_system_path"
check "package with dpkg-shlibdeps"      ok "" "CMake Error" "$work/bin-with-dpkg" "$email" "$maintainer" "$package" "$no_system_path"
check "plain build needs no dpkg-dev"    ok "" "CMake Error" "$work/bin" "$email" "$no_system_path"
check "address with an escape sequence"  fails "got 'a?[31m@b.org'" "$esc" "" "-DHOSTAGE_CONTACT_EMAIL=a${esc}[31m@b.org"
check "address with a line feed"         fails "got 'me@b.org?rm'" "" "" "-DHOSTAGE_CONTACT_EMAIL=me@b.org"$'\n'"rm"
check "address with Cyrillic letters"    fails "got 'a????@b.org'" "" "" "-DHOSTAGE_CONTACT_EMAIL=aжж@b.org"
check "address without @"                fails "must be a plain e-mail address" "" "" "-DHOSTAGE_CONTACT_EMAIL=nobody"
check "address of 47 characters"         fails "at most 46 characters" "" "" "$long_email"

check "Debian revision with a blank"      fails "HOSTAGE_DEBIAN_REVISION must start with a digit" "" "" \
  "$email" "$maintainer" "$package" "-DHOSTAGE_DEBIAN_REVISION=1 2"

# The revision given and the day of SOURCE_DATE_EPOCH reach the package's
# changelog and its control data.
check "Debian revision given"            ok "" "CMake Error" "" "$email" "$maintainer" "$package" \
  -DHOSTAGE_DEBIAN_REVISION=3ubuntu1
changelog=$(cat "$work/tree-$n/packaging/changelog.Debian")
release=$(grep -o 'CPACK_DEBIAN_PACKAGE_RELEASE "[^"]*"' "$work/tree-$n/CPackConfig.cmake")
if [[ $(head -n1 <<<"$changelog") != "hostage ("*"-3ubuntu1) "* || $release != *'"3ubuntu1"' ]]; then
  failed=$((failed + 1))
  echo "FAIL Debian revision given: the changelog starts '$(head -n1 <<<"$changelog")', cpack has $release"
fi
n_dated=$((n + 1))
SOURCE_DATE_EPOCH=1700000000 check "changelog dated by SOURCE_DATE_EPOCH" ok "" "CMake Error" "" \
  "$email" "$maintainer" "$package"
dated=$(tail -n1 "$work/tree-$n_dated/packaging/changelog.Debian")
if [[ $dated != *"  Tue, 14 Nov 2023 22:13:20 +0000" ]]; then
  failed=$((failed + 1))
  echo "FAIL changelog dated by SOURCE_DATE_EPOCH: its last line is '$dated'"
fi

echo "configure cases: $passed passed, $failed failed"
((failed == 0))
