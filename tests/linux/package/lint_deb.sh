#!/usr/bin/env bash
# Builds the Debian package of the build at hand into a folder of its own and
# holds it to what distributions and software centres check:
#   lintian --pedantic: no error, no warning, and none of the tags that say
#     the binary lacks Debian's hardening flags or was not stripped;
#   appstreamcli validate-tree --pedantic (offline): the metainfo with its
#     launcher, no error and no warning;
#   desktop-file-validate: the launcher.
# Prints each tool's whole output.
#   lint_deb.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/sonaro-lint.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "lint_deb: $*" >&2; exit 1; }
for tool in lintian appstreamcli desktop-file-validate; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/setup.sh installs it)"
done

(cd "$build" && cpack --config CPackConfig.cmake -D CPACK_OUTPUT_FILE_PREFIX="$work/out" >"$work/cpack.log" 2>&1) \
  || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$work/out/sonaro_2.0_amd64.deb"
[ -f "$deb" ] || fail "no $deb"
failed=()

echo "== lintian --pedantic --display-info"
lintian_rc=0
lintian --pedantic --display-info --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || lintian_rc=$?
cat "$work/lintian.log"
# 1 is lintian's answer to an error tag; anything above is lintian failing.
[ $lintian_rc -le 1 ] || failed+=("lintian itself failed (exit code $lintian_rc)")
if grep -qE '^[EW]: ' "$work/lintian.log"; then
  failed+=("lintian reports errors or warnings")
fi
for tag in hardening-no-bindnow hardening-no-fortify-functions hardening-no-relro hardening-no-pie \
  binary-has-unneeded-section unstripped-binary-or-object; do
  if grep -qE ": $tag( |$)" "$work/lintian.log"; then
    failed+=("lintian: $tag")
  fi
done
grep -qE '^[A-Z]: sonaro' "$work/lintian.log" || echo "(no tags)"

dpkg-deb -x "$deb" "$work/root"
echo "== appstreamcli validate-tree --no-net --pedantic"
appstreamcli_ok=1
appstreamcli validate-tree --no-net --pedantic "$work/root" >"$work/appstream.log" 2>&1 || appstreamcli_ok=0
cat "$work/appstream.log"
if [ $appstreamcli_ok -eq 0 ] || grep -qE '^[EW]: ' "$work/appstream.log"; then
  failed+=("appstreamcli reports errors or warnings")
fi

echo "== desktop-file-validate"
launcher="$work/root/usr/share/applications/org.orvane.Sonaro.desktop"
if ! desktop-file-validate "$launcher" >"$work/desktop.log" 2>&1 || [ -s "$work/desktop.log" ]; then
  cat "$work/desktop.log"
  failed+=("desktop-file-validate")
else
  echo "(no remarks)"
fi

[ ${#failed[@]} -eq 0 ] || fail "$(printf '%s; ' "${failed[@]}")"
echo "lint_deb: $deb passes lintian, appstreamcli and desktop-file-validate"
