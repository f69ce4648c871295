#!/usr/bin/env bash
# Builds the Debian package of the build at hand into a folder of its own,
# checks its metadata and contents, unpacks it and runs the unpacked binary
# once (one step with no copy running: exit code 0, the sink moved). Runs on
# the private servers of tools/linuxbench.sh.
#   check_deb.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/sonaro-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "check_deb: $*" >&2; exit 1; }

(cd "$build" && cpack --config CPackConfig.cmake -D CPACK_OUTPUT_FILE_PREFIX="$work/out" >"$work/cpack.log" 2>&1) \
  || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$work/out/sonaro_2.0_amd64.deb"
[ -f "$deb" ] || fail "no $deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = sonaro ] || fail "Package is $(field Package)"
[ "$(field Version)" = 2.0 ] || fail "Version is $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture is $(field Architecture)"
depends=$(field Depends)
for dep in qt6-qpa-plugins libqt6widgets6 libqt6dbus6 libpulse0 libc6; do
  grep -qE "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
recommends=$(field Recommends)
for alternatives in "pulseaudio | pipewire-pulse" "notification-daemon | dunst | xfce4-notifyd"; do
  grep -qF "$alternatives" <<<"$recommends" || fail "Recommends lacks $alternatives: $recommends"
done

expected="./usr/bin/sonaro
./usr/share/applications/org.orvane.Sonaro.desktop
./usr/share/metainfo/org.orvane.Sonaro.metainfo.xml
./usr/share/man/man1/sonaro.1.gz
./usr/share/doc/sonaro/copyright
./usr/share/doc/sonaro/changelog.gz"
for size in 16 22 24 32 48 64 128 256; do
  expected+="
./usr/share/icons/hicolor/${size}x${size}/apps/sonaro.png"
done
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
[ "$actual" = "$(sort <<<"$expected")" ] || fail "contents differ:
$actual"

dpkg-deb -x "$deb" "$work/root"
launcher="$work/root/usr/share/applications/org.orvane.Sonaro.desktop"
grep -qx 'Exec=sonaro' "$launcher" || fail "launcher without Exec=sonaro"
grep -qx 'Icon=sonaro' "$launcher" || fail "launcher without Icon=sonaro"

pactl set-sink-volume @DEFAULT_SINK@ 26214
XDG_CONFIG_HOME="$work/config" "$work/root/usr/bin/sonaro" --step up || fail "the unpacked binary ended with $?"
left=$(pactl get-sink-volume @DEFAULT_SINK@ | sed -n 's/.*front-left: \([0-9]*\).*/\1/p')
[ "$left" != 26214 ] || fail "the unpacked binary did not step the sink"
echo "check_deb: $deb is whole; Depends: $depends"
