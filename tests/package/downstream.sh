#!/usr/bin/env bash
# Installs this build into a scratch prefix and builds programs of another
# project against the installation alone, as its users do:
#   downstream.sh cmake        with find_package(kartovia) and the targets
#   downstream.sh pkg-config   with a plain g++ line and pkg-config
# The programs: examples/downstream (a pick list of the sample data set's
# places, with scripted keys), and a probe that links every library, reads
# the installed version header and pulls in the terminal's curses code.
set -euo pipefail
case "${1:-}" in
  --help | -h)
    echo "Usage: KARTOVIA_SOURCE_DIR=DIR KARTOVIA_BUILD_DIR=DIR KARTOVIA_VERSION=V $0 cmake|pkg-config"
    echo "Installs the build into a scratch prefix and builds programs on the installation alone."
    exit 0 ;;
  cmake | pkg-config) [ $# -eq 1 ] || { echo "downstream.sh: one argument only (see $0 --help)" >&2; exit 2; } ;;
  *) echo "downstream.sh: give cmake or pkg-config, not \"${1:-}\" (see $0 --help)" >&2; exit 2 ;;
esac
mode=$1
source_dir=${KARTOVIA_SOURCE_DIR:?}
build_dir=${KARTOVIA_BUILD_DIR:?}
version=${KARTOVIA_VERSION:?}

work=$(mktemp -d "${TMPDIR:-/tmp}/kartovia-downstream.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# Runs a step, its output kept in a log that is shown only when it fails.
step() {
  local log=$work/step.log
  "$@" >"$log" 2>&1 || { cat "$log" >&2; echo "FAIL: $*" >&2; exit 1; }
}

step cmake --install "$build_dir" --prefix "$prefix"

# The probe, written as a user would: the headers by folder, a routine of
# each library, the terminal's linked though never run (it wants a terminal).
mkdir -p "$work/probe"
cat >"$work/probe/probe.cpp" <<'EOF'
#include "alerts/memory_check.hpp"
#include "console/pick_list.hpp"
#include "data/distance_units.hpp"
#include "kartovia_version.hpp"
#include "platform/far_heap.hpp"
#include "report/override_report.hpp"
#include "terminal/terminal.hpp"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc > 99) {
        (void)take_terminal("probe");
        release_terminal();
        (void)check_memory(0);
        (void)pick_from_list("a", 1, 1, 1);
        (void)run_override_report(argc, argv);
    }
    std::printf("%s %d\n", KARTOVIA_VERSION, static_cast<int>(miles_to_km(50)));
}
EOF

case $mode in
  cmake)
    cat >"$work/probe/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(probe LANGUAGES CXX)
find_package(kartovia CONFIG REQUIRED)
add_executable(probe probe.cpp)
target_link_libraries(probe PRIVATE
  kartovia::alerts kartovia::console kartovia::data kartovia::platform kartovia::report kartovia::terminal)
EOF
    # A copy, so that nothing of it is found beside this tree.
    cp -R "$source_dir/examples/downstream" "$work/downstream"
    # The downstream example asks for console and data alone: curses is not
    # looked for (a search for it would fail here), while the probe, naming
    # no component, gets every library with curses.
    declare -A no_curses=([downstream]=-DCMAKE_DISABLE_FIND_PACKAGE_Curses=TRUE [probe]=)
    for project in "$work/downstream" "$work/probe"; do
      name=$(basename "$project")
      step cmake -S "$project" -B "$work/build-$name" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" ${no_curses[$name]}
      step cmake --build "$work/build-$name"
      # Everything comes from the installation: no path into this source
      # tree or build folder on a compile or link line.
      commands=$(ninja -C "$work/build-$name" -t commands)
      for tree in "$source_dir" "$build_dir"; do
        ! grep -qF -- "$tree" <<<"$commands" || fail "$name builds with a path into $tree: $commands"
      done
    done
    pick_a_place=$work/build-downstream/pick-a-place
    probe=$work/build-probe/probe
    # A component the installation lacks is refused, by its name, with the
    # components there are.
    mkdir -p "$work/unknown"
    printf 'cmake_minimum_required(VERSION 3.25)\nproject(unknown LANGUAGES CXX)\n%s\n' \
      'find_package(kartovia CONFIG REQUIRED COMPONENTS console graphics)' >"$work/unknown/CMakeLists.txt"
    ! cmake -S "$work/unknown" -B "$work/build-unknown" -DCMAKE_PREFIX_PATH="$prefix" >"$work/unknown.log" 2>&1 ||
      fail "find_package(kartovia COMPONENTS graphics) was found"
    said=$(tr -s ' \n' ' ' <"$work/unknown.log")
    [[ $said == *"kartovia has no component graphics; its components are platform, data, report, console, alerts, terminal"* ]] ||
      fail "find_package(kartovia COMPONENTS graphics) did not name the component and list the components: $said"
    ;;
  pkg-config)
    pc_file=$(find "$prefix" -name kartovia-console.pc)
    [ -n "$pc_file" ] || { echo "FAIL: no kartovia-console.pc installed" >&2; exit 1; }
    export PKG_CONFIG_PATH
    PKG_CONFIG_PATH=$(dirname "$pc_file")
    for library in platform data report console alerts terminal; do
      [ "$(pkg-config --modversion "kartovia-$library")" = "$version" ] ||
        fail "kartovia-$library.pc does not give version $version"
    done
    # shellcheck disable=SC2046 # the flags are words
    step g++ -std=c++20 -o "$work/pick-a-place" "$source_dir/examples/downstream/pick_a_place.cpp" \
      $(pkg-config --cflags --libs kartovia-console kartovia-data)
    # shellcheck disable=SC2046
    step g++ -std=c++20 -o "$work/probe/probe" "$work/probe/probe.cpp" \
      $(pkg-config --cflags --libs kartovia-alerts kartovia-report kartovia-terminal)
    pick_a_place=$work/pick-a-place
    probe=$work/probe/probe
    ;;
  *) echo "downstream.sh: cmake or pkg-config, not $mode" >&2; exit 2 ;;
esac

[ "$("$probe")" = "$version 81" ] || fail "the probe printed '$("$probe")', not '$version 81'"

# Keys typed into the pick list over the sample data set's places, and what
# it prints: the place chosen with its number, or nothing chosen.
while IFS='|' read -r keys expected status; do
  # shellcheck disable=SC2086 # the keys are words
  output=$(cd "$source_dir/examples/data" && "$pick_a_place" $keys) && actual=0 || actual=$?
  [ "$output" = "$expected" ] && [ "$actual" = "$status" ] ||
    fail "pick-a-place $keys: '$output' status $actual, not '$expected' status $status"
done <<'EOF'
Enter|1: Albany, NY|0
Down Down Enter|3: Bangor, ME|0
Down Up Enter|1: Albany, NY|0
K|11: Kansas City, MO|0
C C Enter|13: Cheyenne, WY|0
D D D Enter|5: Denver, CO|0
Down Esc|no place chosen|1
|no place chosen|1
EOF

[ "$failures" -eq 0 ] || exit 1
echo "downstream ($mode): built against the installation, ran as expected"
