#!/usr/bin/env bash
# Installs this build into a scratch prefix and builds programs of another
# project against the installation alone, as its users do:
#   downstream.sh cmake        with find_package(kartovia) and the targets
#   downstream.sh pkg-config   with a plain g++ line and pkg-config
# The programs: examples/downstream (a pick list of the sample data set's
# places, with scripted keys), and a probe that includes every installed
# header in one file, links every library, reads the installed version
# header and pulls in the terminal's curses code. Besides: every installed
# header compiles alone, the installation holds none of the libraries'
# internals, and a program that asks for some libraries cannot link others.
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
include_dir=$prefix/include
[ -d "$include_dir/kartovia" ] || { echo "FAIL: no include/kartovia installed" >&2; exit 1; }
mapfile -t headers < <(cd "$include_dir" && find kartovia -name '*.hpp' | LC_ALL=C sort)

# The installation is the libraries' public face: the headers of their
# internals stay in the tree.
for internal in report/held_files.hpp report/route_batch.hpp report/input_files.hpp \
  report/record_windows.hpp report/input_messages.hpp console/screen_cells.hpp \
  terminal/terminal_input.hpp terminal/key_decoder.hpp platform/far_heap.hpp; do
  [ ! -e "$include_dir/kartovia/$internal" ] || fail "the internal header $internal is installed"
done
# No installed header takes a type whose size the 64-bit file offsets and
# times change, so that a program built without them on a 32-bit machine
# agrees with the libraries on every declaration.
for header in "${headers[@]}"; do
  # Comments left out: "-C DIR" in a help text declares nothing.
  ! sed 's://.*$::' "$include_dir/$header" |
    grep -nwE 'off_t|off64_t|ino_t|time_t|timespec|timeval|blkcnt_t|fpos_t|stat|DIR' ||
    fail "$header takes a type that the 64-bit file definitions change"
done

# A user's own headers of the names the installed ones have, bare and by
# folder, in an include directory earlier on the path than the installation:
# an installed header that reached one of them instead of its own would stop
# at the #error.
decoys=$work/user/include
for header in "${headers[@]}"; do
  for name in "${header#kartovia/}" "$(basename "$header")"; do
    mkdir -p "$(dirname "$decoys/$name")"
    echo "#error \"the user's own $name was included\"" >"$decoys/$name"
  done
done

# Every installed header compiled alone, one file each, and all of them in
# the probe.
mkdir -p "$work/probe" "$work/alone"
alone_sources=()
for i in "${!headers[@]}"; do
  printf '#include "%s"\n' "${headers[$i]}" >"$work/alone/header_$i.cpp"
  alone_sources+=("$work/alone/header_$i.cpp")
done

# The probe, written as a user would: a routine of each library, the
# terminal's linked though never run (it wants a terminal).
{
  printf '#include "%s"\n' "${headers[@]}"
  cat <<'EOF'

#include <cstdio>
#include <string_view>

// The user's own names, spelt as names of the libraries' own are (which
// live in namespace kartovia), with the same parameters: none clashes with
// them, compiled beside their headers or linked beside their code.
enum class InputOutcome { key, pointer };
struct DosResult { int mine = 0; };
int take_terminal(std::string_view program_name) { return static_cast<int>(program_name.size()); }
int write_all(int descriptor, std::string_view text) { return descriptor + static_cast<int>(text.size()); }
int clear_nonblocking(int descriptor) { return descriptor + DosResult{}.mine; }

int main(int argc, char* argv[])
{
    if (argc > 99) {
        (void)write_all(clear_nonblocking(take_terminal(argv[0])), argv[0]);
        (void)InputOutcome::key;
        (void)kartovia::take_terminal("probe");
        kartovia::release_terminal();
        (void)check_memory(0);
        (void)pick_from_list("a", 1, 1, 1);
        (void)kartovia::run_override_report(argc, argv);
        mem_free(mem_alloc(1));
    }
    std::printf("%s %d\n", KARTOVIA_VERSION, static_cast<int>(miles_to_km(50)));
}
EOF
} >"$work/probe/probe.cpp"

# A program that asks for the data library alone and calls the pick list.
mkdir -p "$work/unasked"
cat >"$work/unasked/unasked.cpp" <<'EOF'
#include "kartovia/console/pick_list.hpp"
#include "kartovia/data/distance_units.hpp"

int main() { return pick_from_list("a", 1, 1, 1) + static_cast<int>(miles_to_km(1)); }
EOF

case $mode in
  cmake)
    cat >"$work/probe/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(probe LANGUAGES CXX)
find_package(kartovia CONFIG REQUIRED)
include_directories(BEFORE "$decoys")
add_executable(probe probe.cpp)
target_link_libraries(probe PRIVATE
  kartovia::alerts kartovia::console kartovia::data kartovia::platform kartovia::report kartovia::terminal)
add_library(alone OBJECT ${alone_sources[*]})
target_link_libraries(alone PRIVATE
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
    # A component names what it links and nothing else: with data alone,
    # kartovia::console is no target to link (and neither are the others).
    cat >"$work/unasked/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(unasked LANGUAGES CXX)
find_package(kartovia CONFIG REQUIRED COMPONENTS data)
foreach(library alerts console report terminal)
  if(TARGET kartovia::${library})
    message(SEND_ERROR "kartovia::${library} is there for COMPONENTS data")
  endif()
endforeach()
add_executable(unasked unasked.cpp)
target_link_libraries(unasked PRIVATE kartovia::data kartovia::console)
EOF
    ! cmake -S "$work/unasked" -B "$work/build-unasked" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_DISABLE_FIND_PACKAGE_Curses=TRUE >"$work/unasked.log" 2>&1 ||
      fail "a program with COMPONENTS data linked kartovia::console: $(cat "$work/unasked.log")"
    said=$(tr -s ' \n' ' ' <"$work/unasked.log")
    [[ $said == *"links to: kartovia::console but the target was not found"* ]] ||
      fail "COMPONENTS data did not refuse kartovia::console: $said"
    [[ $said != *"is there for COMPONENTS data"* ]] || fail "COMPONENTS data defined other libraries' targets: $said"
    # A component the installation lacks is refused, by its name, with the
    # components there are.
    mkdir -p "$work/unknown"
    printf 'cmake_minimum_required(VERSION 3.25)\nproject(unknown LANGUAGES CXX)\n%s\n' \
      'find_package(kartovia CONFIG REQUIRED COMPONENTS console graphics)' >"$work/unknown/CMakeLists.txt"
    ! cmake -S "$work/unknown" -B "$work/build-unknown" -DCMAKE_PREFIX_PATH="$prefix" >"$work/unknown.log" 2>&1 ||
      fail "find_package(kartovia COMPONENTS graphics) was found"
    said=$(tr -s ' \n' ' ' <"$work/unknown.log")
    [[ $said == *"kartovia has no component graphics; its components are platform, options, data, report, console, alerts, terminal"* ]] ||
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
    # The flags alone carry the language level: no -std of the caller's.
    # shellcheck disable=SC2046 # the flags are words
    step g++ -I"$decoys" -o "$work/pick-a-place" "$source_dir/examples/downstream/pick_a_place.cpp" \
      $(pkg-config --cflags --libs kartovia-console kartovia-data)
    # shellcheck disable=SC2046
    step g++ -I"$decoys" -o "$work/probe/probe" "$work/probe/probe.cpp" \
      $(pkg-config --cflags --libs kartovia-alerts kartovia-report kartovia-terminal)
    # The installed headers are as clean as the tree's own: no warning.
    for source in "${alone_sources[@]}"; do
      # shellcheck disable=SC2046
      step g++ -Wall -Wextra -Wpedantic -Werror -I"$decoys" -fsyntax-only "$source" \
        $(pkg-config --cflags kartovia-alerts kartovia-report kartovia-terminal)
    done
    # A module names what it links and nothing else: kartovia-data's flags
    # hold no other library's, so the pick list is not there to link.
    for library in alerts console report terminal; do
      [[ " $(pkg-config --libs kartovia-data) " != *" -lkartovia-$library "* ]] ||
        fail "kartovia-data.pc links kartovia-$library: $(pkg-config --libs kartovia-data)"
    done
    # shellcheck disable=SC2046
    ! g++ -I"$decoys" -o "$work/unasked/unasked" "$work/unasked/unasked.cpp" \
      $(pkg-config --cflags --libs kartovia-data) >"$work/unasked.log" 2>&1 ||
      fail "a program with kartovia-data alone linked the pick list"
    grep -q "undefined reference to .pick_from_list" "$work/unasked.log" ||
      fail "kartovia-data alone did not fail for want of the pick list: $(cat "$work/unasked.log")"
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
