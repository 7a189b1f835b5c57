#!/usr/bin/env bash
# Checks the Debian package that `make package` built with debian/, the way a maintainer and
# a user meet it:
#  - lintian on the .changes, source and binary packages alike, every tag shown (-I -E
#    --pedantic): none may remain; what is overridden says why beside its override
#    (debian/tarabar.lintian-overrides, debian/source/lintian-overrides);
#  - the same package built again from the same files at another path, with
#    `dpkg-buildpackage -us -uc -b` as in a fresh clone, must be byte for byte the same;
#  - one version everywhere, from CMake's project VERSION: the package's, the changelog's,
#    the metadata's release, the manual pages' footers, both programs' --version and the
#    window's caption;
#  - the desktop entry's and the metadata's validators (appstreamcli --pedantic, off line);
#  - then `apt-get install` of the file, both installed programs run as an ordinary user
#    (nobody, when this runs as root) with a home of their own: their files, their
#    messages in English and in Russian, the window on a headless Weston as a Wayland
#    client that keeps its stored position; and removal.
# The machine is left with the packages it had: the package and anything its installation
# brought along are purged again on every way out.
#
# Usage: scripts/test-package.sh CHANGES JOBS    (as root, or with sudo for apt-get)
set -euo pipefail

Changes=$(realpath "$1")
Jobs=$2
Top=$(git rev-parse --show-toplevel)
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
Weston=""
trap '[ -z "$Pid" ] || kill -KILL "$Pid" 2>/dev/null; [ -z "$Weston" ] || kill "$Weston" 2>/dev/null
      RemoveAdded; rm -rf "$Work"' EXIT

# The build's one version, a.b.c.d: the package is a.b.c, the manual pages and the caption
# show a.b, the caption's build is d.
Full=$(sed -n 's/^project(tarabar VERSION \([0-9.]*\).*/\1/p' "$Top/CMakeLists.txt")
IFS=. read -r Major Minor Patch Tweak <<<"$Full"
Version=$Major.$Minor.$Patch
Deb=$(dirname "$Changes")/tarabar_${Version}_$(dpkg --print-architecture).deb
[ -f "$Deb" ] || Fail "no $Deb beside $Changes"

echo "== lintian -I -E --pedantic $(basename "$Changes")"
Lintian=$(lintian -I -E --pedantic --fail-on error,warning "$Changes" 2>&1) || {
    echo "$Lintian"
    Fail "lintian found errors or warnings"
}
Lintian=$(echo "$Lintian" | grep -v 'running with root privileges' || true)
[ -z "$Lintian" ] || {
    echo "$Lintian"
    Fail "lintian tags that nothing explains: mend them, or override them with the reason"
}

echo "== the same package built at another path"
Again="$Work/built/again/at/a/path/of/another/length"
scripts/build-deb.sh "$Again" "$Jobs" -us -uc -b
if ! cmp "$Deb" "$Again/$(basename "$Deb")"; then
    dpkg-deb -I "$Deb" >"$Work/first.info"
    dpkg-deb -I "$Again/$(basename "$Deb")" >"$Work/again.info"
    diff "$Work/first.info" "$Work/again.info" || true
    mkdir "$Work/first" "$Work/again"
    dpkg-deb -x "$Deb" "$Work/first"
    dpkg-deb -x "$Again/$(basename "$Deb")" "$Work/again"
    diff -r "$Work/first" "$Work/again" || true
    Fail "two builds of the same files at two paths differ"
fi
echo "$(basename "$Deb"): the same bytes ($(sha256sum <"$Deb" | cut -c1-16)...)"

Tree="$Work/tree"
dpkg-deb -x "$Deb" "$Tree"

echo "== one version: $Full"
Same() { # WHAT SEEN EXPECTED
    [ "$2" = "$3" ] || Fail "$1 is \"$2\", not \"$3\""
    echo "$1: $2"
}
Same "the package's version" "$(dpkg-deb -f "$Deb" Version)" "$Version"
Same "the changelog's version" "$(dpkg-parsechangelog -l "$Top/debian/changelog" -S Version)" "$Version"
Same "the metadata's release" \
    "$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$Tree"/usr/share/metainfo/*.metainfo.xml)" \
    "$Version"
for Page in tarabar tarabar-words; do
    Same "the footer of $Page(1)" \
        "$(zcat "$Tree/usr/share/man/man1/$Page.1.gz" | sed -n 's/^\.TH [^ ]* [^ ]* "[^"]*" "\([^"]*\)".*/\1/p')" \
        "tarabar $Major.$Minor"
done
echo "== desktop-file-validate"
Desktop=("$Tree"/usr/share/applications/*.desktop)
[ -f "${Desktop[0]}" ] || Fail "no desktop entry in the package"
desktop-file-validate "${Desktop[@]}"
echo "== appstreamcli validate"
Metainfo=("$Tree"/usr/share/metainfo/*.metainfo.xml)
[ -f "${Metainfo[0]}" ] || Fail "no AppStream metadata in the package"
# Two notes remain, both on the component ID example.tarabar.Tarabar, which is also the
# desktop entry's name and the Wayland window's application id: its top-level domain is
# the placeholder "example" (the publisher's own domain goes there), and its last part is
# capitalised as the desktop-entry names of applications usually are.
appstreamcli validate --pedantic --no-net "${Metainfo[@]}"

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
    /usr/share/locale/ru/LC_MESSAGES/tarabar.mo \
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

echo "== --help and --version"
find "$Home" | sort >"$Work/home-before"
Said=$("${AsUser[@]}" "${UserEnv[@]}" tarabar --help) || Fail "tarabar --help ended with $?"
[ "${Said%%$'\n'*}" = "Usage: tarabar [--help] [--version]" ] || Fail "tarabar --help said: $Said"
Same "tarabar --version" "$("${AsUser[@]}" "${UserEnv[@]}" tarabar --version)" "tarabar $Full"
Same "tarabar-words --version" "$("${AsUser[@]}" "${UserEnv[@]}" tarabar-words --version)" \
    "tarabar-words $Full"
Status=0
"${AsUser[@]}" "${UserEnv[@]}" tarabar --bogus 2>"$Work/bogus.txt" || Status=$?
[ "$Status" = 2 ] && grep -q '^Usage: tarabar' "$Work/bogus.txt" ||
    Fail "tarabar --bogus ended with $Status: $(cat "$Work/bogus.txt")"
find "$Home" | sort | cmp -s "$Work/home-before" - || Fail "tarabar's answers touched the home"

echo "== the programs' own messages in Russian and in English"
# ru_RU.UTF-8, made here when the machine has none (Debian's package locales has its
# sources), for the programs alone through LOCPATH.
Russian=(LANG=ru_RU.UTF-8)
if ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; then
    mkdir "$Work/locales"
    localedef -i ru_RU -f UTF-8 "$Work/locales/ru_RU.UTF-8" >"$Work/localedef.txt" 2>&1 ||
        [ -d "$Work/locales/ru_RU.UTF-8/LC_MESSAGES" ] ||
        { cat "$Work/localedef.txt"; Fail "no ru_RU.UTF-8 locale could be made"; }
    Russian+=(LOCPATH="$Work/locales")
fi
Messages() { # LANGUAGE... -- what the programs write on standard error: a bad option, no display
    local Language=()
    while [ "$1" != -- ]; do Language+=("$1"); shift; done
    "${AsUser[@]}" "${UserEnv[@]}" "${Language[@]}" tarabar -x 2>&1 || true
    "${AsUser[@]}" "${UserEnv[@]}" "${Language[@]}" tarabar 2>&1 || true
    "${AsUser[@]}" "${UserEnv[@]}" "${Language[@]}" tarabar-words -x 2>&1 || true
}
Ru=$(Messages "${Russian[@]}" --)
En=$(Messages LANG=C.UTF-8 --)
for Line in "tarabar: неизвестный параметр '-x'" "Использование: tarabar [--help] [--version]" \
    "tarabar: нет дисплея, на котором открыть окно: не заданы ни DISPLAY, ни WAYLAND_DISPLAY." \
    "tarabar-words: неизвестный параметр '-x'"; do
    grep -qxF "$Line" <<<"$Ru" || Fail "ru_RU.UTF-8: no line \"$Line\" in: $Ru"
done
for Line in "tarabar: unknown option '-x'" "Usage: tarabar [--help] [--version]" \
    "tarabar: there is no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set." \
    "tarabar-words: unknown option '-x'"; do
    grep -qxF "$Line" <<<"$En" || Fail "C.UTF-8: no line \"$Line\" in: $En"
done
echo "$Ru" | head -1
echo "$En" | head -1

echo "== the window under Wayland (headless Weston)"
# The compositor as the user too: its socket lies in the user's runtime folder.
"${AsUser[@]}" env -i PATH=/usr/bin:/bin HOME="$Home" XDG_RUNTIME_DIR="$Runtime" \
    weston --backend=headless-backend.so --no-config --idle-time=0 --socket=tarabar-package \
    >"$Work/weston.txt" 2>&1 &
Weston=$!
for _ in $(seq 150); do
    [ -S "$Runtime/tarabar-package" ] && break
    kill -0 "$Weston" 2>/dev/null || break
    sleep 0.1
done
[ -S "$Runtime/tarabar-package" ] || { cat "$Work/weston.txt"; Fail "weston did not come up"; }
Geometry=$'[Form_Form1]\r\nDesign=Boolean@True\r\nHeight=Integer@600\r\nLeft=Integer@10\r\nTop=Integer@20\r\nWidth=Integer@500\r\n'
"${AsUser[@]}" sh -c 'printf "%s" "$2" >"$1"' sh "$Settings" "$Geometry"
"${AsUser[@]}" "${UserEnv[@]}" WAYLAND_DISPLAY=tarabar-package WAYLAND_DEBUG=1 tarabar \
    >"$Work/wayland.txt" 2>&1 &
Pid=$!
for _ in $(seq 150); do
    grep -q 'ack_configure(' "$Work/wayland.txt" && break
    kill -0 $Pid 2>/dev/null || break
    sleep 0.1
done
sleep 0.5
kill -TERM $Pid 2>/dev/null || true
Status=0
wait $Pid || Status=$?
Pid=""
[ "$Status" = 0 ] || { tail -20 "$Work/wayland.txt"; Fail "tarabar under Weston ended with $Status"; }
Caption=$(sed -n 's/.*xdg_toplevel@[0-9]*\.set_title("\(.*\)")$/\1/p' "$Work/wayland.txt" | tail -1)
Same "the caption (a Wayland window's title)" "$Caption" "Тарабар [ Версия $Major.$Minor Build $Tweak ]"
grep -q 'set_app_id("example.tarabar.Tarabar")' "$Work/wayland.txt" ||
    Fail "the Wayland window does not name its desktop entry"
Kept=$(tr -d '\r' <"$Settings" | sed -n '/^\[Form_Form1\]/,/^$/p' | grep . | tr '\n' ' ')
[ "$Kept" = "[Form_Form1] Design=Boolean@True Height=Integer@600 Left=Integer@10 Top=Integer@20 Width=Integer@500 " ] ||
    Fail "under Wayland the stored geometry became: $Kept"
echo "stored geometry kept: $Kept"

echo "== a table of the user's own"
# Written as the user: the folder is theirs, and root writes nothing there.
"${AsUser[@]}" sh -c 'printf xy >"$1"' sh "$Home/.config/tarabar/table.txt"
Own=$("${AsUser[@]}" "${UserEnv[@]}" tarabar-words -l 4 -n 1)
[ "$Own" = Xyxy ] || Fail "the user's own table was not used: $Own"
echo "$Own"

RemoveAdded || Fail "removal failed"
[ ! -e /usr/bin/tarabar ] && [ ! -e /usr/share/tarabar ] || Fail "files left after the removal"
echo "test-package: $(basename "$Deb") passed"
