#!/usr/bin/env bash
# Checks the Debian package built by `make package` the way a user meets it: lintian, the
# desktop entry's and the metadata's validators, then `apt-get install` of the file, both
# installed programs run as an ordinary user (nobody, when this runs as root) with a home
# of their own, and removal. The machine is left with the packages it had: the package
# and anything its installation brought along are purged again on every way out.
#
# Usage: scripts/test-package.sh DEB    (as root, or with sudo for apt-get)
set -euo pipefail

Deb=$(realpath "$1")
Sudo=""
[ "$(id -u)" = 0 ] || Sudo=sudo
Work=$(mktemp -d /tmp/tarabar-package.XXXXXX)
chmod 755 "$Work"

Fail() {
    echo "test-package: $*" >&2
    exit 1
}

# Programs run as an ordinary user: "${AsUser[@]}" PROGRAM...
AsUser=()
if [ "$(id -u)" = 0 ]; then
    AsUser=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

# One check of the package at a time on this machine: they install it for everyone. The
# lock lies where only root makes files, so no other user can put a link in its place.
Lock=/run/tarabar-test-package.lock
[ -e "$Lock" ] || $Sudo sh -c 'umask 022; : >>"$1"' sh "$Lock"
exec 9<"$Lock"
flock 9

# The packages installed now, one name a line, sorted.
InstalledPackages() {
    dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' | awk '$1 ~ /^.i/ {print $2}' |
        sort
}

# Purges what was installed since Before was taken: the package and what it brought along.
Before="$Work/packages-before"
RemoveAdded() {
    [ -f "$Before" ] || return 0
    mapfile -t Added < <(InstalledPackages | comm -13 "$Before" -)
    rm -f "$Before"
    [ "${#Added[@]}" -gt 0 ] || return 0
    echo "== apt-get purge ${Added[*]}"
    $Sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 purge -y -q \
        "${Added[@]}" >"$Work/remove.log" 2>&1 || { cat "$Work/remove.log"; return 1; }
}
Pid=""
trap '[ -z "$Pid" ] || kill -KILL "$Pid" 2>/dev/null; RemoveAdded; rm -rf "$Work"' EXIT

echo "== lintian"
Lintian=$(lintian --fail-on error,warning --display-info "$Deb" 2>&1) || {
    echo "$Lintian"
    Fail "lintian found errors or warnings"
}
echo "$Lintian" | grep -v 'running with root privileges' || true

Tree="$Work/tree"
dpkg-deb -x "$Deb" "$Tree"
echo "== desktop-file-validate"
Desktop=("$Tree"/usr/share/applications/*.desktop)
[ -f "${Desktop[0]}" ] || Fail "no desktop entry in the package"
desktop-file-validate "${Desktop[@]}"
echo "== appstreamcli validate"
Metainfo=("$Tree"/usr/share/metainfo/*.metainfo.xml)
[ -f "${Metainfo[0]}" ] || Fail "no AppStream metadata in the package"
appstreamcli validate --no-net "${Metainfo[@]}"

if dpkg-query -W -f='${db:Status-Abbrev}' tarabar 2>/dev/null | grep -q '^.i'; then
    Fail "tarabar is installed already; remove it first (apt-get purge tarabar)"
fi
InstalledPackages >"$Before"

echo "== apt-get install $Deb"
$Sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q \
    "$Deb" >"$Work/install.log" 2>&1 || { cat "$Work/install.log"; Fail "installation failed"; }

for F in /usr/bin/tarabar /usr/bin/tarabar-words /usr/share/tarabar/table.txt \
    /usr/share/icons/hicolor/scalable/apps/tarabar.svg \
    /usr/share/icons/hicolor/48x48/apps/tarabar.png \
    /usr/share/man/man1/tarabar.1.gz /usr/share/man/man1/tarabar-words.1.gz \
    /usr/share/doc/tarabar/copyright /usr/share/doc/tarabar/changelog.gz; do
    [ -f "$F" ] || Fail "$F is missing after the installation"
done
Entry=/usr/share/applications/$(basename "${Desktop[0]}")
grep -qx 'Exec=tarabar' "$Entry" || Fail "the installed desktop entry $Entry does not start tarabar"
Icon=$(sed -n 's/^Icon=//p' "$Entry")
[ -f "/usr/share/icons/hicolor/scalable/apps/$Icon.svg" ] || Fail "the entry's icon $Icon is missing"

# A home of the user's own, and nothing else of theirs.
Home="$Work/home"
Runtime="$Work/runtime"
mkdir -m 700 "$Home" "$Runtime"
if [ "$(id -u)" = 0 ]; then chown nobody:nogroup "$Home" "$Runtime"; fi
UserEnv=(env -i PATH=/usr/bin:/bin HOME="$Home" XDG_RUNTIME_DIR="$Runtime" LANG=C.UTF-8)

echo "== tarabar-words, as $("${AsUser[@]}" id -un)"
Words=$("${AsUser[@]}" "${UserEnv[@]}" tarabar-words -n 5)
echo "$Words"
[ "$(printf '%s\n' "$Words" | wc -l)" = 5 ] || Fail "tarabar-words did not write 5 words"
[ -z "$(ls -A "$Home")" ] || Fail "tarabar-words left files in the home: $(ls -A "$Home")"

echo "== tarabar, as $("${AsUser[@]}" id -un)"
Settings="$Home/.config/tarabar/tarabar.ZQIni"
Log="$Home/.local/state/tarabar/tarabar.Log"
"${AsUser[@]}" "${UserEnv[@]}" QT_QPA_PLATFORM=offscreen tarabar >"$Work/tarabar.out" 2>&1 &
Pid=$!
# The log, in a home of its own, is this run's: the signals are watched before it is made,
# and one that comes before the window is up is acted on once it is.
for _ in $(seq 150); do
    [ -f "$Log" ] && break
    kill -0 $Pid 2>/dev/null || break
    sleep 0.1
done
kill -TERM $Pid 2>/dev/null || true
Status=0
wait $Pid || Status=$?
Pid=""
[ "$Status" = 0 ] || { cat "$Work/tarabar.out"; Fail "tarabar ended with $Status"; }
[ "$(cat "$Log")" = "Log begin"$'\r' ] || Fail "the log $Log is not the one line \"Log begin\""
grep -q '^\[Form_Form1\]' "$Settings" || Fail "no window geometry in $Settings"
for D in "$Home/.config/tarabar" "$Home/.local/state/tarabar"; do
    [ "$(stat -c %a "$D")" = 700 ] || Fail "$D is not private (mode $(stat -c %a "$D"))"
done
[ ! -e /usr/bin/tarabar.ZQIni ] && [ ! -e /usr/bin/tarabar.Log ] || Fail "files beside /usr/bin/tarabar"
echo "settings: $Settings"
echo "log:      $Log"

echo "== a table of the user's own"
# Written as the user: the folder is theirs, and root writes nothing there.
"${AsUser[@]}" sh -c 'printf xy >"$1"' sh "$Home/.config/tarabar/table.txt"
Own=$("${AsUser[@]}" "${UserEnv[@]}" tarabar-words -l 4 -n 1)
[ "$Own" = Xyxy ] || Fail "the user's own table was not used: $Own"
echo "$Own"

RemoveAdded || Fail "removal failed"
[ ! -e /usr/bin/tarabar ] && [ ! -e /usr/share/tarabar ] || Fail "files left after the removal"
echo "test-package: $(basename "$Deb") passed"
