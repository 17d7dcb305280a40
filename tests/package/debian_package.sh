#!/usr/bin/env bash
# Makes the Debian package of this build with cpack in a scratch folder,
# checks its control fields, its files, its licence and changelog and
# lintian's verdict, unpacks it into a scratch root and runs the programs from
# there; then builds the downstream example against the unpacked libraries
# through their pkg-config files. Around it, an install into a scratch prefix
# and its uninstall, which making the package leaves as they were.
set -euo pipefail
case "${1:-}" in
  --help | -h)
    echo "Usage: KARTOVIA_SOURCE_DIR=DIR KARTOVIA_BUILD_DIR=DIR KARTOVIA_VERSION=V $0"
    echo "Makes the Debian package of the build and checks it, unpacked in a scratch root."
    exit 0 ;;
  ?*) echo "debian_package.sh: takes no argument (see $0 --help)" >&2; exit 2 ;;
esac
source_dir=${KARTOVIA_SOURCE_DIR:?}
build_dir=${KARTOVIA_BUILD_DIR:?}
version=${KARTOVIA_VERSION:?}

work=$(mktemp -d "${TMPDIR:-/tmp}/kartovia-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# An install of the build elsewhere, before the package is made: making the
# package must leave the uninstall of that install as it was (below).
prefix=$work/prefix
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" 2>&1 || {
  cat "$work/install.log" >&2
  exit 1
}
mkdir -p "$prefix/share/other"
echo kept >"$prefix/share/other/file"

(cd "$build_dir" && cpack -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log" >&2
  exit 1
}
architecture=$(dpkg --print-architecture)
deb=$work/cpack/kartovia_${version}_${architecture}.deb
[ -f "$deb" ] || { echo "FAIL: no $(basename "$deb"); cpack made: $(ls "$work/cpack")" >&2; exit 1; }

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = kartovia ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$architecture" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
# The programs' own libraries, as dpkg-shlibdeps finds them.
for library in libc6 libstdc++6 libncursesw6; do
  field Depends | grep -q "\b$library\b" || fail "Depends lacks $library: $(field Depends)"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
files=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
# usr/lib, or usr/lib/TRIPLET for a build configured for the prefix /usr.
libdir=$(sed -n 's|^\(usr/lib.*\)/pkgconfig/kartovia-platform\.pc$|\1|p' <<<"$files")
libdir=${libdir:-usr/lib}
expected_files=(
  usr/bin/kartovia-overrides
  usr/bin/kartovia-tools
  usr/share/man/man1/kartovia-overrides.1.gz
  usr/share/man/man1/kartovia-tools.1.gz
  usr/share/doc/kartovia/copyright
  usr/share/doc/kartovia/changelog.gz
  usr/include/kartovia/kartovia_version.hpp
  usr/include/kartovia/console/pick_list.hpp
  usr/include/kartovia/data/file_access.hpp
  usr/include/kartovia/platform/pc_machine.hpp
  usr/include/kartovia/terminal/terminal.hpp
  "$libdir/cmake/kartovia/kartovia-config.cmake"
  "$libdir/cmake/kartovia/kartovia-config-version.cmake"
)
for library in platform data report console alerts terminal; do
  expected_files+=("$libdir/libkartovia-$library.a" "$libdir/pkgconfig/kartovia-$library.pc"
    "$libdir/cmake/kartovia/kartovia-$library-targets.cmake")
done
for file in "${expected_files[@]}"; do
  grep -qx -- "$file" <<<"$files" || fail "the package lacks $file"
done
# The libraries' public headers, each the tree's own: nothing of their
# internals (the downstream test names them), of tests, tools or fuzzing.
while read -r header; do
  [ "$header" = kartovia_version.hpp ] || [ -f "$source_dir/$header" ] ||
    fail "the package holds the header $header, which is none of the tree's"
done < <(sed -n 's|^usr/include/kartovia/||p' <<<"$files")
! grep -E '^usr/include/kartovia/(tests|test_support|toolbox|fuzz|bench)/' <<<"$files" ||
  fail "the package holds headers that are not the libraries'"

# The licence: the copyright file in Debian's machine-readable format, whose
# one licence is the text of LICENSE, line for line.
copyright=$root/usr/share/doc/kartovia/copyright
if [ -f "$copyright" ]; then
  head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file does not open with the machine-readable format's line: $(head -n 1 "$copyright")"
  grep -qx 'Files: \*' "$copyright" || fail "the copyright file has no 'Files: *' paragraph"
  grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")" "$copyright" ||
    fail "the copyright file does not give LICENSE's holder"
  # The stand-alone licence paragraph, which a blank line would end: its
  # lines unindented, "." standing for an empty one.
  licence=$(awk '/^License: /{n++; next} n == 2 && /^[ \t]*$/ { exit } n == 2 { sub(/^ /, ""); if ($0 == ".") $0 = ""; print }' "$copyright")
  [ "$licence" = "$(cat "$source_dir/LICENSE")" ] || fail "the copyright file's licence is not LICENSE's text"
  grep -q '^MIT License$' "$source_dir/LICENSE" || fail "LICENSE is not the MIT licence"
fi
# The changelog, compressed at most as lintian asks; its latest entry is this
# version's.
changelog=$root/usr/share/doc/kartovia/changelog.gz
if [ -f "$changelog" ]; then
  gunzip -c "$changelog" | cmp -s - "$source_dir/CHANGELOG" || fail "changelog.gz is not CHANGELOG"
  latest=$(gunzip -c "$changelog" | head -n 1)
  [[ $latest == "kartovia ($version) "* ]] || fail "the changelog's latest entry is '$latest', not version $version"
fi
# The manual pages, compressed, still read as pages.
for page in "$root"/usr/share/man/man1/*.1.gz; do
  gunzip -c "$page" | head -n 1 | grep -q '^\.TH ' || fail "$(basename "$page") is not a compressed manual page"
done

# lintian's default output names no error and no warning (informational tags
# and the overrides the package gives, each with its reason, aside); a lintian
# that could not check the package fails as well.
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || {
  cat "$work/lintian.log" >&2
  fail "lintian finds errors or warnings in the package, or could not check it"
}

# Stripped: neither the programs nor the static libraries carry debug
# information, which made up most of the package.
for file in usr/bin/kartovia-overrides usr/bin/kartovia-tools "$libdir"/libkartovia-*.a; do
  ! readelf --sections "$root/$file" 2>/dev/null | grep -q '\.debug_info' ||
    fail "$file holds debug information"
done

# The unpacked programs start and answer.
version_line=$("$root/usr/bin/kartovia-overrides" --version | od -An -c | tr -s ' ')
expected=$(printf 'kartovia-overrides %s\n' "$version" | od -An -c | tr -s ' ')
[ "$version_line" = "$expected" ] || fail "kartovia-overrides --version printed '$version_line'"
km=$("$root/usr/bin/kartovia-tools" km 50 | od -An -c | tr -s ' ')
[ "$km" = " 8 1 \n" ] || fail "kartovia-tools km 50 printed '$km', not 81 and a line feed"

# The unpacked libraries build a program, found through their pkg-config files.
PKG_CONFIG_PATH=$root/$libdir/pkgconfig
export PKG_CONFIG_PATH
# shellcheck disable=SC2046 # the flags are words
g++ -std=c++20 -o "$work/pick-a-place" "$source_dir/examples/downstream/pick_a_place.cpp" \
  $(pkg-config --cflags --libs kartovia-console kartovia-data) 2>"$work/g++.log" || {
  cat "$work/g++.log" >&2
  fail "the downstream example does not build against the package"
}
if [ -x "$work/pick-a-place" ]; then
  output=$(cd "$source_dir/examples/data" && "$work/pick-a-place" Down Enter) || true
  [ "$output" = "2: Boston, MA" ] || fail "pick-a-place built on the package printed '$output'"
fi

# The uninstall removes every file of the install made before the package,
# and the folders of the project's own, and nothing of the package's paths
# (/usr/bin/...) nor what else the prefix holds.
record=$build_dir/installed_files.txt
if grep -qv "^$prefix/" "$record"; then
  fail "the uninstall would remove files outside $prefix: $(grep -v "^$prefix/" "$record" | head -n 3)"
else
  cmake -DRECORD="$record" -P "$source_dir/cmake/KartoviaUninstall.cmake" >"$work/uninstall.log" 2>&1 ||
    fail "the uninstall failed: $(cat "$work/uninstall.log")"
  left=$(cd "$prefix" && find . -type f ! -path ./share/other/file)
  [ -z "$left" ] || fail "the uninstall left files: $left"
  own=$(cd "$prefix" && find . -name kartovia)
  [ -z "$own" ] || fail "the uninstall left the project's folders: $own"
  [ -f "$prefix/share/other/file" ] || fail "the uninstall removed a file it did not install"
  [ -d "$prefix/bin" ] && [ -d "$prefix/share/man/man1" ] || fail "the uninstall removed the prefix's common folders"
fi

[ "$failures" -eq 0 ] || exit 1
echo "debian package: $(basename "$deb"), $(wc -l <<<"$files") files, programs and libraries work unpacked"
