#!/bin/sh
# ravika-cli export-audio --text and render as a user runs them: a text cut at the file-break
# tag gives numbered files and the report, with no progress line when the output is no
# terminal; a render of no text fails and leaves no file.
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
rm -rf "$work"
exit 0
