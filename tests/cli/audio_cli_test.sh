#!/bin/sh
# ravika-cli export-audio --text and render as a user runs them: a text cut at the file-break
# tag gives numbered files and the report, with no progress line when the output is no
# terminal; a render of no text fails and leaves no file; every failure is told with its cause
# and ends with a non-zero exit status.
# Arguments: CLI WORK
set -u
cli=$1
work=$2
rm -rf "$work"
mkdir -p "$work/data"
export XDG_DATA_HOME="$work/data"
fail() { echo "audio_cli_test: $*" >&2; exit 1; }

printf 'Ensimmäinen osa kirjasta.<filebreak/>Toinen osa kirjasta, vähän pidempi.' > "$work/kirja.txt"
out=$("$cli" export-audio --text "$work/kirja.txt" "$work/Kirja & sade.wav") || fail "export-audio failed: $out"
[ "$out" = "$(printf 'Osa 1 tallennettu.\nOsa 2 tallennettu.')" ] || fail "report: $out"
[ -s "$work/001. Kirja  sade.wav" ] && [ -s "$work/002. Kirja  sade.wav" ] || fail "files: $(ls "$work")"
case $out in *"$(printf '\r')"*) fail "a progress line on a file" ;; esac

if printf '' | "$cli" render --kind SAPI5 --voice Finnish --speed 20 --pitch 20 --out "$work/tyhja.wav" 2>/dev/null; then
  fail "render of no text succeeded"
fi
[ ! -e "$work/tyhja.wav" ] && [ ! -e "$work/tyhja.wav.tmp" ] || fail "render of no text left a file"

"$cli" export-audio --text "$work/puuttuu.txt" "$work/x.wav" 2>/dev/null && fail "a missing text file succeeded"

# expect_failure NAME WANT OUT ARGS...: the export exits with 1 and its report holds WANT.
expect_failure() {
  name=$1 want=$2
  shift 2
  out=$("$@" 2>&1)
  status=$?
  [ "$status" -eq 1 ] || fail "$name: exit status $status: $out"
  case $out in *"$want"*) ;; *) fail "$name: no cause in: $out" ;; esac
}

# A folder under a regular file takes no file, also for root.
printf 'ei kansio' > "$work/tiedosto"
expect_failure "unwritable folder" "Osan 2 tallennus ei onnistunut: Kansioon $work/tiedosto/kirja ei voi kirjoittaa." \
  "$cli" export-audio --text "$work/kirja.txt" "$work/tiedosto/kirja/Kirja.wav"

# Without its render worker beside it (the language module is), no file can be made.
mkdir -p "$work/ohjelma"
cp "$(dirname "$cli")/RVLang.Fin" "$work/ohjelma/"
expect_failure "no worker" "Äänitiedostoja tekevää ohjelmaa $work/ohjelma/ravika-cli ei voi käynnistää." \
  env RAVIKA_PROGRAM_DIR="$work/ohjelma" "$cli" export-audio --text "$work/kirja.txt" "$work/ilman/Kirja.wav"

# A converter that fails, or is not there: the speech is kept and named.
ini=$("$cli" where | sed -n 's/^settings file: //p')
[ -f "$ini" ] || fail "no settings file: $ini"
convert() {
  sed -i -e 's/^UsePostProcessCommand=.*/UsePostProcessCommand=1/' -e "s|^PostProcessCommand=.*|PostProcessCommand=$1|" \
    -e 's/^PostProcessParameters=.*/PostProcessParameters=%1/' "$ini"
}
convert /bin/false
mkdir -p "$work/muunnos"
expect_failure "failing converter" "Muuntaminen epäonnistui (virhekoodi 1), joten wav-tiedosto $work/muunnos/001. Kirja.wav säilytettiin." \
  "$cli" export-audio --text "$work/kirja.txt" "$work/muunnos/Kirja.wav"
[ -s "$work/muunnos/001. Kirja.wav" ] || fail "the WAV of a failed conversion was not kept: $(ls "$work/muunnos")"
convert "$work/ei-muunninta"
mkdir -p "$work/puuttuu"
expect_failure "missing converter" "Muunnosohjelmaa $work/ei-muunninta ei voi käynnistää, joten wav-tiedosto $work/puuttuu/001. Kirja.wav säilytettiin." \
  "$cli" export-audio --text "$work/kirja.txt" "$work/puuttuu/Kirja.wav"
[ -s "$work/puuttuu/001. Kirja.wav" ] || fail "the WAV was not kept when the converter is missing"
rm -rf "$work"
exit 0
