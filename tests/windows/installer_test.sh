#!/usr/bin/env bash
# The Windows installer as a user meets it, under wine: a silent install, the files and the
# Start-menu entry it leaves, both programs started from where it put them (with nothing of
# the build on wine's path), and a silent uninstall that leaves nothing behind. Then the
# portable .zip's contents. Run by test-windows.sh: installer_test.sh <build folder> <version>
set -euo pipefail
BUILD=$1
VERSION=$2
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
WINE=/usr/lib/wine/wine64
: "${WINEPREFIX:?}" "${DISPLAY:?}"
export WINEDEBUG=-all
installer="$BUILD/relay-sequencer-$VERSION-win64.exe"
zip="$BUILD/relay-sequencer-$VERSION-win64.zip"
target='C:\RelaySequencerTest'
folder="$WINEPREFIX/drive_c/RelaySequencerTest"
fail() { echo "installer test: $*" >&2; exit 1; }

[[ -f "$installer" ]] || fail "no installer $installer"
rm -rf "$folder"
# The wrapper's path to the SDK must not help the installed programs.
unset WINEPATH QT_PLUGIN_PATH
"$WINE" "$installer" /S "/D=$target"

wanted=(bin/relay-sequencer.exe bin/relay-play.exe
        bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll bin/Qt6SerialPort.dll
        bin/libjpeg-62.dll bin/libstdc++-6.dll bin/libgcc_s_seh-1.dll bin/libwinpthread-1.dll
        bin/platforms/qwindows.dll bin/styles/qwindowsvistastyle.dll
        share/doc/relay-sequencer/LICENSE.txt share/doc/relay-sequencer/qt-notice.txt
        share/doc/relay-sequencer/qt-licenses/LGPL-3.0-only.txt
        share/doc/relay-sequencer/user-guide.md Uninstall.exe)
# Qt Svg goes with the programs wherever the SDK they were built against has it.
svg=""
if [[ -f "${RELAY_WINDOWS_SDK:?}/bin/Qt6Svg.dll" ]]; then
    svg=bin/Qt6Svg.dll
    wanted+=("$svg")
fi
for file in "${wanted[@]}"; do
    [[ -f "$folder/$file" ]] || fail "the install lacks $file"
done
if [[ -n "$svg" ]] && ! grep -q 'Qt6Svg\.dll' "$folder/share/doc/relay-sequencer/qt-notice.txt"; then
    fail "the Qt notice does not name Qt6Svg.dll"
fi
link="$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Relay Sequencer/Relay Sequencer.lnk' | head -n 1)"
[[ -n "$link" ]] || fail "no Start-menu entry"

version="$("$WINE" "$folder/bin/relay-play.exe" --version | tr -d '\r')"
[[ "$version" == *"$VERSION"* ]] || fail "installed relay-play says '$version'"

# COM1 is the machine's own /dev/ttyS0 here, which may hang the start-up scan when it has no
# hardware behind it: within test-windows.sh's mount namespace it is made an empty device.
if [[ -n "${RELAY_WINDOWS_NAMESPACE:-}" ]]; then
    mount --bind /dev/null /dev/ttyS0
    trap 'umount /dev/ttyS0 2>/dev/null || true' EXIT
fi
"$WINE" "$folder/bin/relay-sequencer.exe" &
window_pid=$!
if ! timeout 120 xdotool search --sync --name '^New\.txt$' >/dev/null; then
    kill "$window_pid" 2>/dev/null || true
    fail "the installed window program showed no window"
fi
"$WINE" taskkill /IM relay-sequencer.exe >/dev/null 2>&1 || true
timeout 60 bash -c "while kill -0 $window_pid 2>/dev/null; do sleep 0.5; done" ||
    kill "$window_pid" 2>/dev/null || true

# The uninstaller copies itself away and runs from there; its work is done when the folder goes.
"$WINE" "$folder/Uninstall.exe" /S
for _ in $(seq 1 120); do
    [[ -e "$folder/bin/relay-sequencer.exe" || -e "$link" ]] || break
    sleep 0.5
done
[[ ! -e "$folder/bin/relay-sequencer.exe" ]] || fail "the uninstaller left the program"
[[ ! -e "$link" ]] || fail "the uninstaller left the Start-menu entry"

[[ -f "$zip" ]] || fail "no portable zip $zip"
listing="$(unzip -Z1 "$zip")"
for file in bin/relay-sequencer.exe bin/relay-play.exe bin/Qt6Widgets.dll bin/platforms/qwindows.dll \
    share/doc/relay-sequencer/qt-notice.txt $svg; do
    grep -qx "relay-sequencer-$VERSION-win64/$file" <<<"$listing" || fail "the zip lacks $file"
done
echo "installer test: installed, ran, uninstalled; the zip holds the programs and their DLLs"
