#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR, checks every file a desktop user needs, runs the
# desktop and AppStream validators on what was installed, then builds the Debian package and
# reads its control data.
# Usage: install_and_package_test.sh BUILD_DIR SOURCE_DIR VERSION APPSTREAM_ID
set -euo pipefail

build="$1"
source_dir="$2"
version="$3"
appstream_id="$4"

if ! command -v dpkg-deb >/dev/null; then
    echo "not a Debian system: nothing to check"
    exit 77
fi
for tool in desktop-file-validate appstreamcli dpkg-shlibdeps file man; do
    if ! command -v "$tool" >/dev/null; then
        echo "missing $tool: ./test.sh installs it (scripts/setup.sh)" >&2
        exit 1
    fi
done

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# --- install ---
DESTDIR="$root" cmake --install "$build" --prefix /usr >"$scratch/install.log"

doc=usr/share/doc/relay-sequencer
# Every file the install puts down, and nothing else. A new program adds its lines here.
expected=(
    usr/bin/relay-sequencer
    usr/bin/relay-play
    usr/share/applications/relay-sequencer.desktop
    "usr/share/metainfo/$appstream_id.metainfo.xml"
    usr/share/icons/hicolor/48x48/apps/relay-sequencer.png
    usr/share/icons/hicolor/128x128/apps/relay-sequencer.png
    usr/share/man/man1/relay-sequencer.1.gz
    usr/share/man/man1/relay-play.1.gz
    "$doc/copyright"
    "$doc/README.md"
    "$doc/CHANGELOG.md"
    "$doc/user-guide.md"
)
installed="$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort)"
wanted="$(printf '%s\n' "${expected[@]}" | sort)"
if [[ "$installed" != "$wanted" ]]; then
    fail "installed files differ from the expected ones:"
    diff <(echo "$wanted") <(echo "$installed") >&2 || true
fi

for program in relay-sequencer relay-play; do
    [[ -x "$root/usr/bin/$program" ]] || fail "$program is not executable"
    file -b "$root/usr/bin/$program" | grep -q '^ELF' || fail "$program is not an ELF file"
done
for size in 48 128; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/relay-sequencer.png"
    file -b "$icon" | grep -q "^PNG image data, $size x $size," ||
        fail "icon ${size}x${size}: $(file -b "$icon")"
done
cmp -s "$source_dir/LICENSE" "$root/$doc/copyright" || fail "copyright is not the licence"
grep -q '^MIT License' "$root/$doc/copyright" || fail "the licence is not MIT"

# --- desktop entry and metainfo ---
desktop="$root/usr/share/applications/relay-sequencer.desktop"
metainfo="$root/usr/share/metainfo/$appstream_id.metainfo.xml"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$root/usr" || fail "appstreamcli validate-tree"
# The window's class is the application name, which is the program's file name.
grep -qx 'StartupWMClass=relay-sequencer' "$desktop" || fail "StartupWMClass"
grep -qx 'Exec=relay-sequencer' "$desktop" || fail "Exec"
grep -qx 'Icon=relay-sequencer' "$desktop" || fail "Icon"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" || fail "metainfo release"
grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "metainfo content rating"
grep -q '<screenshot type="default">' "$metainfo" || fail "metainfo screenshot"
grep -q '<launchable type="desktop-id">relay-sequencer.desktop</launchable>' "$metainfo" ||
    fail "metainfo launchable"

# --- manual page: renders without a warning and names this version ---
page="$root/usr/share/man/man1/relay-sequencer.1.gz"
warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)"
[[ -z "$warnings" ]] || fail "man page warnings: $warnings"
rendered="$(MANWIDTH=80 man -l "$page" 2>/dev/null)"
for section in NAME SYNOPSIS DESCRIPTION KEYS "BOARD PROTOCOL" "FILE FORMAT" "SERIAL PORTS" \
    FILES LIMITS; do
    grep -qx "$section" <<<"$rendered" || fail "man page section $section"
done
grep -q "Relay Sequencer $version" <<<"$rendered" || fail "man page version"
grep -q dialout <<<"$rendered" || fail "man page dialout"
play_page="$root/usr/share/man/man1/relay-play.1.gz"
warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$play_page" 2>&1 >/dev/null)"
[[ -z "$warnings" ]] || fail "relay-play man page warnings: $warnings"
grep -q "relay-play $version" <<<"$(MANWIDTH=80 man -l "$play_page" 2>/dev/null)" ||
    fail "relay-play man page version"

# --- one version everywhere ---
first_release="$(grep -m1 -oP '^## \K[0-9][0-9.]*' "$source_dir/CHANGELOG.md")"
[[ "$first_release" == "$version" ]] ||
    fail "CHANGELOG.md starts with $first_release, the project is $version"

# --- the Debian package ---
(cd "$scratch" && cpack -G DEB -B "$scratch/package" --config "$build/CPackConfig.cmake") \
    >"$scratch/cpack.log" 2>&1 || {
    cat "$scratch/cpack.log" >&2
    fail "cpack"
}
deb="$scratch/package/relay-sequencer_${version}_$(dpkg --print-architecture).deb"
if [[ ! -f "$deb" ]]; then
    fail "no package $deb; cpack made: $(ls "$scratch/package")"
else
    dpkg-deb -I "$deb"
    control="$(dpkg-deb -f "$deb")"
    field() { grep -oP "^$1: \K.*" <<<"$control"; }
    [[ "$(field Package)" == relay-sequencer ]] || fail "Package"
    [[ "$(field Version)" == "$version" ]] || fail "Version: $(field Version)"
    [[ "$(field Section)" == electronics ]] || fail "Section"
    [[ -n "$(field Maintainer)" ]] || fail "Maintainer"
    [[ -n "$(field Description)" ]] || fail "Description"
    depends="$(field Depends)"
    # dpkg-shlibdeps found the libraries; the display plugins are named by hand.
    for library in libc6 libqt6widgets6 libqt6serialport6 libjpeg62-turbo qt6-qpa-plugins; do
        grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
    done
    contents="$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./||')"
    for path in "${expected[@]}"; do
        grep -qx "$path" <<<"$contents" || fail "package lacks $path"
    done
    # Stripped, as Debian ships programs.
    dpkg-deb -x "$deb" "$scratch/unpacked"
    file -b "$scratch/unpacked/usr/bin/relay-sequencer" | grep -q ', stripped' ||
        fail "the packaged program is not stripped"
fi

if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "installed, validated and packaged relay-sequencer $version"
