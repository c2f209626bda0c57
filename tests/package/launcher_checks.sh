# What the package's tests check of the desktop entry and the metainfo,
# sourced by them; a failure goes to their fail().

# check_launchers DESKTOP METAINFO PROGRAM: the entry starts PROGRAM by its
# path, whatever the PATH, and both files pass their validators.
check_launchers() {
  local desktop=$1 metainfo=$2 program=$3 output
  grep -qxF "Exec=$program" "$desktop" || fail "the desktop entry's Exec is not $program"
  if command -v desktop-file-validate >/dev/null; then
    output=$(desktop-file-validate "$desktop" 2>&1)
    [[ $? -eq 0 && -z $output ]] || fail "desktop-file-validate: $output"
  else
    echo "desktop-file-validate is not installed (desktop-file-utils): not run"
  fi
  if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate"
  else
    echo "appstreamcli is not installed (appstream): not run"
  fi
}
