#!/bin/sh
# ravika-cli info, toc, cat and read on the books of scripts/make-book-fixtures: an EPUB 3 with
# its navigation document, an EPUB with only an NCX, DAISY 2.02 as a folder, its ncc.html and a
# zip; the numbers toc prints are the ones cat and read take; a missing book and a number past
# the end fail with a message.
# usage: book_cli_test.sh RAVIKA_CLI BOOK_FIXTURES_FOLDER WORK
set -u
cli=$1
books=$2
work=$3
rm -rf "$work"
mkdir -p "$work/data"
export XDG_DATA_HOME="$work/data"
# Speech goes to a file as fast as it is made: read's sentences are checked, not heard.
export RAVIKA_AUDIO="file-fast:$work/puhe.wav"
fail() { echo "book_cli_test: $*" >&2; exit 1; }
expect() {  # expect NAME WANT ARGS...: the output of ravika-cli ARGS is WANT exactly
  name=$1 want=$2
  shift 2
  got=$("$cli" "$@") || fail "$name: exit status $?"
  [ "$got" = "$want" ] || fail "$name: got
$got"
}

expect "info of the EPUB 3" "file: $(cd "$books" && pwd -P)/kirja-epub3.epub
kind: EPUB
title: Kesäkirja
author: Aino Kirjoittaja
language: fi
articles: 3 (2 in reading order)
navigation entries: 4
pages: 2
narration clips: 0" info "$books/kirja-epub3.epub"

expect "toc of the EPUB 3" "Kesäkirja
  [1] Ensimmäinen luku
    [1] Rannalla
  [3] Toinen luku
  [2] Viitteet (non-linear)" toc "$books/kirja-epub3.epub"
expect "cat of the EPUB 3" "Ensimmäinen luku
Kesä alkoi aikaisin. Aurinko paistoi.
Rannalla
Vesi oli lämmintä.
Kuva: Laituri" cat "$books/kirja-epub3.epub" 1
expect "cat of a hidden paragraph's chapter" "Toinen luku
Syksy tuli." cat "$books/kirja-epub3.epub" 3

expect "toc of the NCX book" "Vanha kirja
  [1] Alku
    [1] Sisempi
  [2] Loppu" toc "$books/kirja-ncx.epub"
expect "cat of the NCX book" "Loppu
Lopuksi." cat "$books/kirja-ncx.epub" 2

# A DAISY book by its folder, its ncc.html and zipped: the same tree and texts.
(cd "$books/daisy-teksti" && python3 -c "
import sys, zipfile, os
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for name in sorted(os.listdir('.')): z.write(name, 'kirja/' + name)" "$work/daisy.zip") || fail "zip"
for form in "$books/daisy-teksti" "$books/daisy-teksti/ncc.html" "$work/daisy.zip"; do
  expect "toc of $form" "Tekstikirja
  [1] Ensimmäinen osa
    [2] Toinen osa
  [3] Kolmas osa" toc "$form"
  expect "cat of $form" "Toinen osa
Toisen osan teksti." cat "$form" 2
done
expect "info of the DAISY book with audio" "file: $(cd "$books/daisy-aani" && pwd -P)/ncc.html
kind: DAISY 2.02
title: Äänikirja
author: Lukija Luettava
language: fi
articles: 3 (3 in reading order)
navigation entries: 3
pages: 2
narration clips: 6" info "$books/daisy-aani"

# read goes on through the reading order: from the non-linear notes to the chapter after them.
got=$("$cli" read "$books/kirja-epub3.epub" 2) || fail "read exited with $?"
want="# 2: Viitteet
0	9	Viitteet\\r
9	20	Viite yksi.
# 3: Toinen luku
0	12	Toinen luku\\r
12	23	Syksy tuli.
# Julkaisun loppu. Tämä on viimeinen artikkeli."
[ "$got" = "$want" ] || fail "read from 2: got
$got"
got=$("$cli" read "$books/daisy-teksti" 3) || fail "read of DAISY exited with $?"
case $got in "# 3: Kolmas osa"*"Kolmannen osan teksti."*) ;; *) fail "read of DAISY: $got" ;; esac

# A book with narration plays its clips, each printed with the text it speaks; the clips in a
# format the program does not play are spoken instead. --synth, or [Kirjat] Narration=0, speaks
# every article.
got=$("$cli" read "$books/daisy-aani") || fail "read of the narrated book exited with $?"
want="# 1: Ensimmäinen osa
0	16	clip aani1.wav 0.000-1.000
16	40	clip aani1.wav 1.000-2.000
# 2: Toinen osa
0	11	clip aani2.mp3 0.000-1.000
11	30	clip aani2.mp3 1.000-2.000
# 3: Kolmas osa
0	11	Kolmas osa
11	33	Kolmannen osan teksti.
# Julkaisun loppu. Tämä on viimeinen artikkeli."
[ "$got" = "$want" ] || fail "read with narration: got
$got"
got=$("$cli" read "$books/daisy-aani" 2 --synth) || fail "read --synth exited with $?"
want="# 2: Toinen osa
0	11	Toinen osa\\r
11	30	Toisen osan teksti.
# 3: Kolmas osa
0	11	Kolmas osa\\r
11	33	Kolmannen osan teksti.
# Julkaisun loppu. Tämä on viimeinen artikkeli."
[ "$got" = "$want" ] || fail "read --synth: got
$got"
ini="$XDG_DATA_HOME/VSA/RavikaUni/ravika.ini"
grep -q '^Narration=1' "$ini" || fail "no [Kirjat] Narration in $ini"
sed -i 's/^Narration=1/Narration=0/' "$ini"
got=$("$cli" read "$books/daisy-aani" 2) || fail "read with Narration=0 exited with $?"
case $got in *clip*) fail "Narration=0 played clips: $got" ;; esac
case $got in *"Toisen osan teksti."*) ;; *) fail "Narration=0 did not speak: $got" ;; esac

# Failures name the book or the number.
"$cli" toc "$work/puuttuu.epub" 2>"$work/err" >/dev/null && fail "a missing book succeeded"
grep -q "puuttuu.epub" "$work/err" || fail "the message does not name the book: $(cat "$work/err")"
"$cli" cat "$books/kirja-ncx.epub" 3 2>"$work/err" >/dev/null && fail "cat past the end succeeded"
grep -q "no article 3; the book has 2" "$work/err" || fail "cat past the end: $(cat "$work/err")"
"$cli" read "$books/kirja-ncx.epub" 5 2>"$work/err" >/dev/null && fail "read past the end succeeded"
grep -q "the book has 2 articles" "$work/err" || fail "read past the end: $(cat "$work/err")"
rm -rf "$work"
echo ok
