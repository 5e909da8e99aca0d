#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks it as a user's machine would take it:
# the files it installs, their owners and modes, the desktop, MIME and AppStream files, that the
# installed program finds its libraries, and what lintian says.
# Usage: package_test.sh BUILD_DIR
set -uo pipefail

build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

echo "== cpack"
if ! cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAIL: cpack could not build the package"
    exit 1
fi
debs=("$work"/out/vorlix_*_amd64.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    ls -l "$work/out"
    echo "FAIL: expected one vorlix_<version>_amd64.deb"
    exit 1
fi
deb=${debs[0]}
echo "built $(basename "$deb") ($(stat -c %s "$deb") bytes)"

echo "== control"
dpkg-deb -f "$deb" >"$work/control"
cat "$work/control"
for field in Package:vorlix Architecture:amd64 "Maintainer:Halvane <vorlix@halvane.org>" \
    Section:utils Priority:optional Homepage:https://vorlix.halvane.org; do
    name=${field%%:*}
    value=${field#*:}
    [ "$(dpkg-deb -f "$deb" "$name")" = "$value" ] || fail "control field $name is not '$value'"
done
depends=$(dpkg-deb -f "$deb" Depends)
for runtime in libqt6core6 libqt6widgets6 libqt6webenginewidgets6 qt6-qpa-plugins; do
    [[ $depends == *"$runtime"* ]] || fail "Depends lacks $runtime"
done

echo "== contents"
dpkg-deb -c "$deb" >"$work/contents"
expected=(
    usr/bin/vorlix
    usr/lib/vorlix/libvorlix.so usr/lib/vorlix/libvorlix_core.so
    usr/lib/vorlix/libvorlix_domain.so usr/lib/vorlix/libvorlix_richtext.so
    usr/lib/vorlix/vorlix_webengine.so usr/lib/vorlix/vorlix_printsetup.so
    usr/lib/vorlix/CheckUpdates
    usr/share/applications/org.halvane.vorlix.desktop
    usr/share/metainfo/org.halvane.vorlix.metainfo.xml
    usr/share/mime/packages/vorlix.xml
    usr/share/icons/hicolor/scalable/apps/vorlix.svg
    usr/share/man/man1/vorlix.1.gz
    usr/share/doc/vorlix/copyright usr/share/doc/vorlix/changelog.Debian.gz
    usr/share/vorlix/LICENSE.txt usr/share/vorlix/help/index.html
    usr/share/vorlix/data/QuickList.vrq usr/share/vorlix/data/_remote.vrd
    usr/share/vorlix/data/BrwsrIntgr/IE/template.htm
    usr/share/vorlix/browser-extension/manifest.json
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/vorlix.png")
done
for path in "${expected[@]}"; do
    grep -q " \./$path\$" "$work/contents" || fail "the package lacks /$path"
done
# Owned by root, modes 0644/0755 only, everything under /usr but not /usr/local.
awk '$2 != "root/root" { print "owner " $2 ": " $6 }' "$work/contents" >"$work/bad"
awk '$1 !~ /^(-rw-r--r--|-rwxr-xr-x|drwxr-xr-x)$/ { print "mode " $1 ": " $6 }' \
    "$work/contents" >>"$work/bad"
awk '$6 !~ /^\.\/(usr\/.*)?$/ || $6 ~ /^\.\/usr\/local/ { print "place: " $6 }' \
    "$work/contents" >>"$work/bad"
while read -r line; do fail "$line"; done <"$work/bad"

echo "== installed program"
root=$work/root
dpkg-deb -x "$deb" "$root"
version=$("$root/usr/bin/vorlix" --version 2>&1) || fail "the installed vorlix --version failed: $version"
echo "$version"
[[ $version == "Vorlix ${VORLIX_EXPECTED_VERSION:-}"* ]] || fail "unexpected version text: $version"
# Every program and library finds what it links, the package's own libraries through RPATH.
while IFS= read -r -d '' file; do
    if file -b "$file" | grep -q '^ELF'; then
        file -b "$file" | grep -q ', stripped' || fail "not stripped: ${file#"$root"}"
        missing=$(ldd "$file" 2>&1 | grep 'not found')
        [ -z "$missing" ] || fail "${file#"$root"} cannot find: $missing"
    fi
done < <(find "$root/usr/bin" "$root/usr/lib" -type f -print0)

echo "== desktop, MIME and AppStream files"
desktop-file-validate "$root/usr/share/applications/org.halvane.vorlix.desktop" ||
    fail "desktop-file-validate"
xmllint --noout "$root/usr/share/mime/packages/vorlix.xml" || fail "xmllint on the MIME types"
mime=$work/mime
mkdir -p "$mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$root/usr/share/mime/packages/vorlix.xml" \
    "$mime/packages/"
if update-mime-database "$mime" >"$work/mime.log" 2>&1; then
    for type in "x-vorlix-services:*.vrd" "x-vorlix-quicklist:*.vrq" "x-vorlix-terms:*.vrt"; do
        grep -qF "application/$type" "$mime/globs2" || fail "the MIME database lacks $type"
    done
else
    cat "$work/mime.log"
    fail "update-mime-database refused the MIME types"
fi
appstreamcli validate --no-net "$root/usr/share/metainfo/org.halvane.vorlix.metainfo.xml" ||
    fail "appstreamcli validate"
man --warnings -l "$root/usr/share/man/man1/vorlix.1.gz" 2>"$work/man.log" >/dev/null
[ ! -s "$work/man.log" ] || { cat "$work/man.log"; fail "the manual page has warnings"; }

echo "== lintian"
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
cat "$work/lintian.log"
if grep -q '^E: ' "$work/lintian.log"; then
    fail "lintian reports errors"
fi
echo "lintian: $(grep -c '^E: ' "$work/lintian.log") errors, $(grep -c '^W: ' "$work/lintian.log") warnings"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "the package passed every check"
