#!/usr/bin/env bash
# The manual pages render without a single warning, carry the version, and
# document every long option their program's help names (the program's and,
# for a program with commands, each command's).
#   man_pages.sh PAGE PROGRAM [PAGE PROGRAM]...
set -uo pipefail
case "${1:-}" in
  --help | -h)
    echo "Usage: $0 PAGE PROGRAM [PAGE PROGRAM]..."
    echo "Checks that each manual page renders without a warning and documents every option of its PROGRAM."
    exit 0 ;;
esac
if [ $# -eq 0 ] || [ $(($# % 2)) -ne 0 ]; then
  echo "man_pages.sh: give pairs of PAGE and PROGRAM (see $0 --help)" >&2
  exit 2
fi

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The long options a help text names, one a line.
options_in() { grep -o -- '--[a-z][a-z0-9-]*' | sort -u; }

# The page's options as the reader sees them, one a line.
options_documented() { groff -man -Tascii -P-cbou -rLL=200n "$1" 2>/dev/null | options_in; }

check_options() {
  local page=$1 what=$2 help=$3 option
  for option in $(printf '%s\n' "$help" | options_in); do
    options_documented "$page" | grep -qx -- "$option" ||
      fail "$(basename "$page") does not document $option, which '$what --help' names"
  done
}

# The commands of a page: the first word of each entry of its COMMANDS section.
commands_in() {
  sed -n '/^\.SH COMMANDS/,/^\.SH /{/^\.TP/{n;s/^\.[A-Z]* *\([a-z][a-z-]*\).*/\1/p}}' "$1"
}

while [ $# -ge 2 ]; do
  page=$1 program=$2
  shift 2
  name=$(basename "$page")

  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff warns about $name: $warnings"
  if command -v man >/dev/null; then
    # A locale every system has, so that man has no complaint of its own.
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about $name: $warnings"
  fi

  grep -q '@' "$page" && fail "$name holds a placeholder left unconfigured: $(grep '@' "$page")"
  [ -n "${KARTOVIA_VERSION:-}" ] && ! head -n 1 "$page" | grep -q "\"kartovia $KARTOVIA_VERSION\"" &&
    fail "$name's title line does not name kartovia $KARTOVIA_VERSION: $(head -n 1 "$page")"

  check_options "$page" "$(basename "$program")" "$("$program" --help 2>&1)"
  for command in $(commands_in "$page"); do
    [ "$command" = help ] && continue
    check_options "$page" "$(basename "$program") $command" "$("$program" "$command" --help 2>&1)"
  done
done

[ "$failures" -eq 0 ] || exit 1
echo "man pages: no warnings, every option documented"
