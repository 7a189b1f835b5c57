#!/usr/bin/env bash
# Builds the Debian package with debian/, the way a fresh clone builds it: the files that
# git tracks, as they are in the work tree (changes not yet committed included; files git
# does not know left out), are exported into OUT/tarabar-VERSION/ and built there by
# dpkg-buildpackage, without the tests (nocheck) on JOBS cores. OUT then holds what it
# made: the source package, tarabar_VERSION_ARCH.deb, its -dbgsym package, the .buildinfo
# and the .changes; the exported tree and its build are removed again.
# SOURCE_DATE_EPOCH, the time stamp of every file made, is the last commit's unless set.
#
# Usage: scripts/build-deb.sh OUT JOBS [OPTION...]   (options go to dpkg-buildpackage;
#        default -us -uc: the source and the binary package, unsigned)
set -euo pipefail

out=${1:?output folder}
jobs=${2:?jobs}
shift 2
[ $# -gt 0 ] || set -- -us -uc
top=$(git rev-parse --show-toplevel)
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
tree=$(git -C "$top" stash create)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$top" log -1 --format=%ct)}

mkdir -p "$out"
out=$(cd "$out" && pwd)
source=$out/tarabar-$version
rm -rf "$source"
mkdir "$source"
git -C "$top" archive --format=tar "${tree:-HEAD}" | tar -x -C "$source"
echo "dpkg-buildpackage $* in $source (log: $out/build.log)"
if ! (cd "$source" &&
    DEB_BUILD_OPTIONS="nocheck parallel=$jobs" dpkg-buildpackage -Pnocheck "$@") \
    >"$out/build.log" 2>&1; then
    tail -40 "$out/build.log"
    echo "build-deb: dpkg-buildpackage failed (whole log: $out/build.log)" >&2
    exit 1
fi
rm -rf "$source"
