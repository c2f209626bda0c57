# What the scripts share. Sourced by them, never run on its own.

# install_missing PACKAGE...: installs the Debian packages that are not
# installed yet, through apt-get when run as root; otherwise prints the
# apt-get line to run and exits 1.
install_missing() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  ((${#missing[@]} > 0)) || return 0
  if [[ $(id -u) -eq 0 ]]; then
    apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
      "${missing[@]}"
  else
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
}

# The benchmarks' options: none, or --write, which sets write=true. Anything
# else is a usage error (status 2; status 1 is a missed target).
# Usage: read_bench_options NAME "$@"
read_bench_options() {
  local name=$1
  shift
  write=false
  case "${1:-}" in
    --write) write=true ;;
    "") ;;
    *)
      echo "usage: scripts/$name [--write]" >&2
      exit 2
      ;;
  esac
}

# The commit measured, and whether the tree differs from it in PATH...: what
# is measured is what the tree holds now, committed or not.
measured_commit() {
  local commit
  commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
  if [[ -n $(git status --porcelain -- "$@" 2>/dev/null) ]]; then
    commit+=" with uncommitted changes"
  fi
  echo "$commit"
}

# How busy the machine was (other work shows in every figure).
load_average() { cut -d ' ' -f 1-3 /proc/loadavg; }

# The machine a run was on, as lines of the record.
machine_lines() {
  local cpu system
  cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
  system=$(sed -n 's/^PRETTY_NAME="\(.*\)"$/\1/p' /etc/os-release 2>/dev/null || true)
  echo "- CPU: ${cpu:-unknown}, $(nproc) logical CPUs"
  echo "- Kernel: $(uname -sr)${system:+, $system}"
}

# Puts BLOCK into docs/performance.md between the lines "<!-- MARK:begin -->"
# and "<!-- MARK:end -->", in place of what stood there.
# Usage: write_record MARK BLOCK
write_record() {
  local mark=$1 block=$2 doc=docs/performance.md updated
  grep -qx "<!-- $mark:begin -->" "$doc" && grep -qx "<!-- $mark:end -->" "$doc" || {
    echo "$doc has no $mark:begin and $mark:end marks" >&2
    exit 2
  }
  updated=$(mktemp)
  BLOCK=$block BEGIN="<!-- $mark:begin -->" END="<!-- $mark:end -->" awk '
    $0 == ENVIRON["BEGIN"] { print; print ENVIRON["BLOCK"]; skipping = 1; next }
    $0 == ENVIRON["END"] { skipping = 0 }
    !skipping { print }
  ' "$doc" >"$updated"
  cat "$updated" >"$doc"
  rm "$updated"
  echo "wrote $doc"
}
