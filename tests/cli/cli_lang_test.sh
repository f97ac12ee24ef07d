#!/bin/sh
# ravika-cli lang: one string a line with escaped line breaks, the marker check, and a damaged
# module refused with its line number and a non-zero exit.
# usage: cli_lang_test.sh RAVIKA_CLI MODULE_FILE
set -u
cli=$1
module=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$cli" lang dump "$module" >"$tmp/dump" || fail "dump exited with $?"
grep -qx "60001	RV1.01" "$tmp/dump" || fail "marker string missing"
grep -qxF "3035	Etsi seuraava\\nEtsi seuraava" "$tmp/dump" || fail "line break not escaped"
awk -F'\t' 'NF != 2 || $1 !~ /^[0-9]+$/ || $2 == "" { print; bad = 1 } END { exit bad }' \
  "$tmp/dump" || fail "a line is not id<TAB>text"

"$cli" lang check "$module" >"$tmp/check" || fail "check exited with $?"
grep -qx "marker: ok" "$tmp/check" || fail "marker not reported"
grep -qx "name: Suomi" "$tmp/check" || fail "display name not reported"

printf 'FileVersion "1"\n[strings]\n60001 "RV1.01\n' >"$tmp/rvlang.bad"
if "$cli" lang dump "$tmp/rvlang.bad" >"$tmp/out" 2>"$tmp/err"; then fail "damaged module accepted"; fi
grep -q "line 3" "$tmp/err" || fail "error does not name the line"
[ -s "$tmp/out" ] && fail "damaged module printed strings"
echo "ok"
