#!/bin/sh
# ravika-cli export-text: the sample newspaper as text (UTF-8 and 8-bit packings give the same
# file), as RTF that reads back as that text, and the failures with their messages.
# usage: export_text_cli_test.sh RAVIKA_CLI SAMPLE_SOURCE
set -u
cli=$1
source=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$cli" pack "$source" "$tmp/s.rvf" >/dev/null || fail "pack"
"$cli" pack "$source" "$tmp/s8.rvf" --encoding=8-bit >/dev/null || fail "pack 8-bit"

"$cli" export-text "$tmp/s.rvf" "$tmp/out.txt" >"$tmp/said" || fail "export-text exited with $?"
[ "$(cat "$tmp/said")" = "Tiedosto tallennettu." ] || fail "no confirmation: $(cat "$tmp/said")"
head -n 5 "$tmp/out.txt" >"$tmp/head"
printf 'Ravikan Sanomat\nRavikan Sanomat 13.12.2026\n***\n\n1. P\303\244\303\244kirjoitus: Kirjasto kuuluu kaikille\n' >"$tmp/want"
cmp -s "$tmp/head" "$tmp/want" || { cat "$tmp/head"; fail "header and first title"; }
grep -q "$(printf '\r')" "$tmp/out.txt" && fail "carriage return in the text file"
blocks=$(grep -c '^\*\*\*$' "$tmp/out.txt")
[ "$blocks" -ge 2 ] || fail "only $blocks *** lines"

"$cli" export-text "$tmp/s8.rvf" "$tmp/out8.txt" >/dev/null || fail "8-bit export exited with $?"
cmp -s "$tmp/out.txt" "$tmp/out8.txt" || fail "8-bit packing gives another text"

"$cli" export-text "$tmp/s.rvf" "$tmp/out.RTF" >/dev/null || fail "RTF export exited with $?"
head -c 6 "$tmp/out.RTF" | grep -q '{\\rtf1' || fail "out.RTF is not RTF"
"$cli" doc "$tmp/out.RTF" >"$tmp/back" || fail "doc out.RTF"
cmp -s "$tmp/back" "$tmp/out.txt" || fail "RTF does not read back as the text"

"$cli" export-text "$tmp/s.rvf" "$tmp/ei/out.txt" 2>"$tmp/err" && fail "missing folder accepted"
grep -q "Vientitiedostoa ei voi luoda" "$tmp/err" || fail "no message for the missing folder"
# A folder under a regular file takes no file, also for root.
printf 'ei kansio' >"$tmp/tiedosto"
"$cli" export-text "$tmp/s.rvf" "$tmp/tiedosto/out.txt" 2>"$tmp/err" && fail "a folder under a file accepted"
grep -q "Vientitiedostoa ei voi luoda" "$tmp/err" || fail "no message for the folder under a file"
"$cli" export-text "$tmp/ei.rvf" "$tmp/x.txt" 2>"$tmp/err" && fail "missing publication accepted"
grep -q "Julkaisua ei voi avata" "$tmp/err" || fail "no message for the missing publication"
[ -e "$tmp/x.txt" ] && fail "a file was left for the missing publication"
exit 0
