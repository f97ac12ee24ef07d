#!/bin/sh
# ravika-cli doc: RTF by a name with ".rtf" in any case, text with and without a byte-order
# mark, 8-bit text; saving by the output's extension with exactly one mark for Unicode text;
# no save over an RTF whose content the document could not keep.
# usage: doc_cli_test.sh RAVIKA_CLI RTF_FIXTURES_FOLDER
set -u
cli=$1
fixtures=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
same() { cmp -s "$1" "$2" || { od -c "$1" | head; fail "$3"; }; }

# An RTF letter named in capitals prints as text; the same bytes named .txt print as they are.
printf '{\\rtf1\\ansi Hyv\\'"'"'e4 {\\b Matti}\\par Terveisin\\line Liisa\\par}' >"$tmp/Kirje.RTF"
"$cli" doc "$tmp/Kirje.RTF" >"$tmp/out" || fail "doc Kirje.RTF exited with $?"
printf 'Hyvä Matti\nTerveisin\nLiisa\n' >"$tmp/want"
same "$tmp/out" "$tmp/want" "Kirje.RTF not read as RTF"
cp "$tmp/Kirje.RTF" "$tmp/kirje.txt"
"$cli" doc "$tmp/kirje.txt" >"$tmp/out" || fail "doc kirje.txt exited with $?"
{ cat "$tmp/kirje.txt"; echo; } >"$tmp/want"
same "$tmp/out" "$tmp/want" "kirje.txt not read as text"

# Each fixture prints its expected text.
for name in minimal_editor word_processor unicode_finnish; do
  "$cli" doc "$fixtures/$name.rtf" >"$tmp/out" || fail "doc $name exited with $?"
  { cat "$fixtures/$name.txt"; echo; } >"$tmp/want"
  same "$tmp/out" "$tmp/want" "$name: text differs"
done

# UTF-8 with a mark: printed without it, saved as .txt with exactly one mark.
printf '\357\273\277Hyv\303\244\303\244 p\303\244iv\303\244\303\244\r\nrivi 2\r\n' >"$tmp/bom.txt"
"$cli" doc "$tmp/bom.txt" >"$tmp/out" || fail "doc bom.txt exited with $?"
printf 'Hyvää päivää\nrivi 2\n' >"$tmp/want"
same "$tmp/out" "$tmp/want" "mark not dropped"
"$cli" doc "$tmp/bom.txt" --save "$tmp/saved.txt" || fail "save as .txt exited with $?"
same "$tmp/saved.txt" "$tmp/bom.txt" "saved text is not the loaded file with one mark"

# Saved as .rtf through the writer, which reads back to the same text.
"$cli" doc "$tmp/bom.txt" --save "$tmp/saved.rtf" || fail "save as .rtf exited with $?"
head -c 6 "$tmp/saved.rtf" | grep -q '{\\rtf1' || fail "saved .rtf is not RTF"
"$cli" doc "$tmp/saved.rtf" >"$tmp/out" || fail "doc saved.rtf exited with $?"
same "$tmp/out" "$tmp/want" "RTF round trip changed the text"

# 8-bit text (Windows-1252) prints as UTF-8 and saves as UTF-8 without a mark.
printf 'p\344iv\344 \200\n' >"$tmp/vanha.txt"
"$cli" doc "$tmp/vanha.txt" >"$tmp/out" || fail "doc vanha.txt exited with $?"
printf 'päivä €\n' >"$tmp/want"
same "$tmp/out" "$tmp/want" "8-bit text not read as Windows-1252"
"$cli" doc "$tmp/vanha.txt" --save "$tmp/uusi.txt" || fail "save of 8-bit text exited with $?"
same "$tmp/uusi.txt" "$tmp/want" "8-bit text not saved as UTF-8 without a mark"

# An RTF with a footnote is not saved over: the file keeps its footnote.
printf '{\\rtf1 Kirje{\\footnote Alaviite.}\\par}' >"$tmp/alaviite.rtf"
cp "$tmp/alaviite.rtf" "$tmp/alaviite.orig"
if "$cli" doc "$tmp/alaviite.rtf" --save "$tmp/alaviite.rtf" 2>"$tmp/err"; then fail "saved over a footnote"; fi
grep -q "footnotes" "$tmp/err" || fail "refusal does not say what would be lost"
same "$tmp/alaviite.rtf" "$tmp/alaviite.orig" "file with a footnote changed"
"$cli" doc "$tmp/alaviite.rtf" --save "$tmp/kopio.rtf" || fail "save to another name exited with $?"

# Failures: a missing file, a folder that does not exist, a bad command line.
if "$cli" doc "$tmp/puuttuu.txt" >/dev/null 2>"$tmp/err"; then fail "missing file accepted"; fi
grep -q "puuttuu.txt" "$tmp/err" || fail "error does not name the file"
if "$cli" doc "$tmp/bom.txt" --save "$tmp/ei/kansiota.txt" 2>/dev/null; then fail "save into a missing folder reported success"; fi
if "$cli" doc "$tmp/bom.txt" --tallenna x 2>/dev/null; then fail "bad option accepted"; fi
echo "ok"
