#!/usr/bin/env bash
# The Debian package as a user gets it: unpacked into a scratch folder (no
# root, nothing installed), its mivo runs with no build folder on the PATH,
# and its control fields name what the program needs. Skipped, with the
# reason, where dpkg-deb is missing or the package is not built
# (bash scripts/package; scripts/test builds it).
#
# usage: package_test.sh BUILD_PACKAGE_DIR VERSION BUILT_MIVO
#   BUILT_MIVO runs the same course for comparison; it is never on the PATH.
set -uo pipefail
dir=$(realpath "$1")
version=$2
built=$(realpath "$3")
skip() {
  echo "SKIPPED: $*"
  exit 77
}
fail() {
  echo "FAILED: $*"
  exit 1
}
command -v dpkg-deb >/dev/null || skip "dpkg-deb is missing"
arch=$(dpkg --print-architecture 2>/dev/null) || skip "dpkg is missing"
deb="$dir/mivo_${version}_${arch}.deb"
[ -f "$deb" ] || skip "the package is not built: $deb (bash scripts/package)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root" || fail "dpkg-deb -x failed"
mivo="$scratch/root/usr/games/mivo"
[ -x "$mivo" ] || fail "no usr/games/mivo in the package"
for f in usr/share/man/man1/mivo.1.gz usr/share/applications/mivo.desktop \
  usr/share/icons/hicolor/32x32/apps/mivo.png usr/share/doc/mivo/copyright usr/share/doc/mivo/changelog.gz; do
  [ -f "$scratch/root/$f" ] || fail "no $f in the package"
done

# The system's folders only: nothing of a build folder can stand in.
export PATH=/usr/local/bin:/usr/bin:/bin
cd "$scratch" || fail "no scratch folder"
out=$("$mivo" --version) || fail "mivo --version failed"
[ "$out" = "mivo $version" ] || fail "mivo --version says '$out', not 'mivo $version'"

# The backup course, headless, on a machine folder of its own: the same last
# screen and hand-off as the build's program gives.
course="<Space> a b {A=dos}c d e {A=blank1}f n <Esc> <PowerOff>"
"$mivo" --machine "$scratch/m" --keys "$course" --dump "$scratch/end.txt" ||
  fail "the headless course ended with status $?"
"$built" --machine "$scratch/b" --keys "$course" --dump "$scratch/built-end.txt" ||
  fail "the build's course ended with status $?"
cmp -s "$scratch/end.txt" "$scratch/built-end.txt" ||
  fail "the packaged program's last screen differs from the build's: $(diff "$scratch/end.txt" "$scratch/built-end.txt")"
[ -s "$scratch/m/C/START.BAT" ] && cmp -s "$scratch/m/C/START.BAT" "$scratch/b/C/START.BAT" ||
  fail "the course's C:START.BAT is missing or differs from the build's"

# What the package asks of the system.
field() { dpkg-deb -f "$deb" "$1"; }
depends=$(field Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for p in libc6 libncursesw6 libpng16-16 zlib1g console-setup-linux libsdl2-2.0-0; do
  grep -qxF "$p" <<<"$names" || fail "Depends lacks $p: $depends"
done
# The program carries its C++ runtime (linked in), so it asks for none.
grep -qxF libstdc++6 <<<"$names" && fail "Depends names libstdc++6, which the program carries: $depends"
grep -q -- "-dev$" <<<"$names" && fail "Depends names a development package: $depends"
[ "$(field Recommends)" = "ncurses-term" ] || fail "Recommends is '$(field Recommends)', not ncurses-term"
[ "$(field Section)" = "games" ] || fail "Section is '$(field Section)', not games"
[ "$(field Package)" = "mivo" ] || fail "Package is '$(field Package)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# The desktop entry and the package as Debian's checkers see them: a
# desktop entry with no complaint, a package with no lintian error (its
# warnings are reported, not failed).
if command -v desktop-file-validate >/dev/null; then
  said=$(desktop-file-validate "$scratch/root/usr/share/applications/mivo.desktop" 2>&1)
  [ -z "$said" ] || fail "desktop-file-validate: $said"
else
  echo "desktop-file-validate is missing (Debian package desktop-file-utils): the desktop entry is not checked"
fi
if command -v lintian >/dev/null; then
  said=$(lintian --tag-display-limit 0 "$deb" 2>&1)
  echo "$said"
  grep -q "^E: " <<<"$said" && fail "lintian found errors"
else
  echo "lintian is missing: the package is not checked by it"
fi
echo "the package $deb: unpacked, ran the course, fields as they should be"
