#!/usr/bin/env bash
# install_test.sh prefix|deb BUILD_DIR WORK VERSION
#   prefix: `cmake --install` into WORK/prefix;
#   deb:    the package made by cpack, unpacked with dpkg-deb -x into WORK/root.
# Then, from the installed tree: the links in bin/ reach the program folder lib/ravika/, which
# `ravika-cli where` reports; `info` reads a shipped sample; `say --wav` renders Finnish speech;
# the desktop entry and the AppStream data validate; icons, file type and manual page are there.
set -euo pipefail
kind=$1 build=$2 work=$3 version=$4
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

case "$kind" in
  prefix)
    cmake --install "$build" --prefix "$work/prefix" >/dev/null
    root=$work/prefix
    ;;
  deb)
    (cd "$build" && cpack -G DEB -B "$work/pkg" >/dev/null)
    deb=$work/pkg/ravika_${version}_$(dpkg --print-architecture).deb
    [ -f "$deb" ] || fail "no package $deb: $(ls "$work/pkg")"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libqt6widgets6 libespeak-ng1 libpulse0 libspeechd2 libopusenc0 libcurl4 libssl3 espeak-ng-data; do
      [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
    done
    # What is opened at run time and heard or seen, without a link the package tools could follow.
    wanted="$depends, $(dpkg-deb -f "$deb" Recommends)"
    for p in qt6-translations-l10n libvoikko1 voikko-fi speech-dispatcher speech-dispatcher-espeak-ng; do
      named="(^|[ ,|])$p([ ,|(]|\$)"
      [[ $wanted =~ $named ]] || fail "neither Depends nor Recommends names $p: $wanted"
    done
    dpkg-deb -x "$deb" "$work/root"
    root=$work/root/usr
    ;;
  *) fail "unknown kind $kind" ;;
esac

program=$root/lib/ravika
for p in ravika ravika-cli; do
  [ -L "$root/bin/$p" ] || fail "bin/$p is not a link"
  [ "$(readlink -f "$root/bin/$p")" = "$(readlink -f "$program/$p")" ] || fail "bin/$p does not lead to $program/$p"
  [ -x "$program/$p" ] || fail "$program/$p is not a program"
done
for f in RavikaOletus.ini RVLang.Fin lauserajat.cfg NamesUtf8.txt help/index.dat \
         julkaisu/RavikaOhje.rvf samples/RavikanSanomat.rvf samples/RavikanSanomat.001 \
         icons/fi.ravika.Ravika-48.png; do
  [ -f "$program/$f" ] || fail "program folder lacks $f"
done

# Run as a user with a fresh data folder, the program folder found from the executable alone.
cli() { env -u RAVIKA_PROGRAM_DIR XDG_DATA_HOME="$work/data" "$root/bin/ravika-cli" "$@"; }
where=$(cli where)
real_program=$(readlink -f "$program")
[[ "$where" == *"program folder: $real_program/"* ]] || fail "where does not report $real_program/: $where"
info=$(cli info "$program/samples/RavikanSanomat.rvf")
[[ "$info" == *"Ravikan Sanomat"* ]] || fail "info of the sample: $info"
cli say --wav "$work/hei.wav" "Hyvää huomenta, tässä ovat päivän uutiset." >/dev/null
[ "$(head -c 4 "$work/hei.wav")" = "RIFF" ] || fail "say --wav wrote no WAV file"
[ "$(stat -c %s "$work/hei.wav")" -gt 20000 ] || fail "say --wav wrote too little sound"

share=$root/share
desktop-file-validate "$share/applications/fi.ravika.Ravika.desktop"
appstreamcli validate --no-net "$share/metainfo/fi.ravika.Ravika.metainfo.xml" >/dev/null
grep -q "version=\"$version\"" "$share/metainfo/fi.ravika.Ravika.metainfo.xml" || fail "metainfo release is not $version"
grep -q 'glob pattern="\*.rvf"' "$share/mime/packages/fi.ravika.Ravika.xml" || fail "no file type for .rvf"
[ -f "$share/icons/hicolor/scalable/apps/fi.ravika.Ravika.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
  [ -f "$share/icons/hicolor/${size}x${size}/apps/fi.ravika.Ravika.png" ] || fail "no ${size}px icon"
done
zcat "$share/man/man1/ravika-cli.1.gz" | grep -q '^\.TH RAVIKA-CLI 1' || fail "no manual page"
echo "installed tree under $root works"
