#!/bin/sh
# ravika-cli get and fetch against the HTTPS test server of tests/net, with a CA made here.
# usage: net_cli_test.sh RAVIKA_CLI TESTS_NET_FOLDER
set -u
cli=$1
net=$2
tmp=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cd "$tmp" || exit 1
# libcurl, libcrypto, libspeechd and libopusenc are opened on first use: a command that does not
# go on the network, ask the speech service or write Ogg Opus does not load them.
if command -v readelf >/dev/null; then
  linked=$(readelf -d "$cli" | grep -Eo 'NEEDED.*(libcurl|libcrypto|libspeechd|libopusenc)[^]]*')
  [ -z "$linked" ] || fail "ravika-cli is linked to a library it opens on first use: $linked"
fi
ec="-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
openssl req -x509 $ec -keyout ca.key -out ca.pem -days 2 -subj "/CN=Ravika Test CA" 2>/dev/null &&
  openssl req $ec -keyout server.key -out server.csr -subj /CN=localhost 2>/dev/null &&
  echo "subjectAltName=DNS:localhost" >server.ext &&
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem \
    -days 2 -extfile server.ext 2>/dev/null || fail "openssl could not make the test CA"

printf 'AAAA' >a.rvf
printf 'new' >b.rvf
head -c 200000 /dev/zero | tr '\0' 'u' >big.rvf
cat >config.json <<JSON
{"files": {"a.rvf": "$tmp/a.rvf", "b.rvf": "$tmp/b.rvf",
           "cut.rvf": "$tmp/big.rvf", "slow.rvf": "$tmp/big.rvf", "err.rvf": "$tmp/big.rvf"},
 "aliases": {"lehti": "{base}/files/b.rvf"},
 "close_mid_body": ["cut.rvf"], "stall": ["slow.rvf"], "server_error": ["err.rvf"]}
JSON
cat >auth.json <<JSON
{"files": {"a.rvf": "$tmp/a.rvf"}, "user": "lukija", "password": "salainen sana"}
JSON
# start_server CONFIG PORTFILE: the download server in the background.
start_server() {
  /usr/bin/python3 "$net/fetch_server.py" --config "$1" --cert server.pem --key server.key \
    --port-file "$2" >/dev/null 2>&1 &
  pid="$pid $!"
  i=0
  while [ ! -s "$2" ] && [ $i -lt 300 ]; do sleep 0.05; i=$((i + 1)); done
  [ -s "$2" ] || fail "the test server did not start"
}
start_server config.json port
start_server auth.json auth.port
port=$(cat port)
authport=$(cat auth.port)
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share"
mkdir -p "$HOME"

# get: into memory (stdout) and into a file; an untrusted server is refused.
out=$("$cli" get --ca ca.pem "https://localhost:$port/files/a.rvf") || fail "get exited with $?"
[ "$out" = "AAAA" ] || fail "get printed '$out'"
"$cli" get --ca ca.pem "https://localhost:$port/files/a.rvf" --to got.rvf || fail "get --to failed"
[ "$(cat got.rvf)" = "AAAA" ] || fail "get --to wrote '$(cat got.rvf)'"
if "$cli" get "https://localhost:$port/files/a.rvf" 2>err; then fail "untrusted server accepted"; fi
grep -q "ERROR_INTERNET_INVALID_CA" err || fail "untrusted: $(cat err)"

# fetch: saved into --to, the results text printed; an existing copy kept with --no-replace;
# a name not found makes the exit status 1.
mkdir -p dest
printf 'old' >dest/b.rvf
if "$cli" fetch --server "localhost:$port" --ca ca.pem --to dest --no-replace a.rvf lehti \
  missing.rvf >out; then fail "fetch exited 0 though missing.rvf was not fetched"; fi
[ "$(cat dest/a.rvf)" = "AAAA" ] || fail "a.rvf not saved"
[ "$(cat dest/b.rvf)" = "old" ] || fail "b.rvf replaced despite --no-replace"
cat >want <<TXT
Tiedosto a.rvf on tallennettu!
Tiedostoa b.rvf ei korvattu!
Tiedostoa missing.rvf ei löytynyt!
Tallennettiin 1 tiedostoa.
Kohdekansio: $tmp/dest/
TXT
cmp -s out want || { diff out want; fail "fetch results differ"; }
"$cli" fetch --server "localhost:$port" --ca ca.pem --to dest --replace lehti >out ||
  fail "fetch --replace exited with $?"
[ "$(cat dest/b.rvf)" = "new" ] || fail "b.rvf not replaced with --replace"

# Every name fetched or kept: 0. Without a flag and without a terminal to ask on, an existing
# file (here the one a 200 answer names) is kept.
"$cli" fetch --server "localhost:$port" --ca ca.pem --to dest --no-replace a.rvf lehti >out \
  || fail "fetch of names fetched or kept exited with $?"
"$cli" fetch --server "localhost:$port" --ca ca.pem --to dest a.rvf </dev/null >out ||
  fail "fetch keeping a.rvf exited with $?"
grep -q "Tiedostoa a.rvf ei korvattu!" out || fail "a.rvf not kept: $(cat out)"

# A re-fetch that breaks off leaves the publication already there byte for byte: the body cut
# halfway, a stalled body, a server error. The run exits 1 and leaves no temporary file.
for name in cut.rvf slow.rvf err.rvf; do
  printf 'VANHA JULKAISU %s' "$name" >"dest/$name"
  cp "dest/$name" keep
  if "$cli" fetch --server "localhost:$port" --ca ca.pem --to dest --replace --timeout 500 \
    "$name" >out 2>&1; then fail "fetch of a broken $name exited 0"; fi
  cmp -s "dest/$name" keep || fail "$name changed: $(cat out)"
done
[ -z "$(find dest -name '.ravika-lataus-*')" ] || fail "a temporary file stayed: $(ls -a dest)"

# The password comes from a file or the environment, never from the argument list.
printf 'salainen sana\n' >pw
"$cli" fetch --server "localhost:$authport" --ca ca.pem --to auth --user lukija \
  --password-file pw a.rvf >out || fail "fetch with --password-file exited with $?: $(cat out)"
[ "$(cat auth/a.rvf)" = "AAAA" ] || fail "a.rvf not fetched with --password-file"
rm -f auth/a.rvf
RAVIKA_PASSWORD='salainen sana' "$cli" fetch --server "localhost:$authport" --ca ca.pem --to auth \
  --user lukija a.rvf >out || fail "fetch with RAVIKA_PASSWORD exited with $?: $(cat out)"
[ "$(cat auth/a.rvf)" = "AAAA" ] || fail "a.rvf not fetched with RAVIKA_PASSWORD"
out=$(RAVIKA_PASSWORD='salainen sana' "$cli" get --ca ca.pem --user lukija \
  "https://localhost:$authport/files/a.rvf") || fail "get with RAVIKA_PASSWORD exited with $?"
[ "$out" = "AAAA" ] || fail "get with RAVIKA_PASSWORD printed '$out'"
if "$cli" fetch --server "localhost:$authport" --ca ca.pem --to auth --user lukija \
  --password 'salainen sana' a.rvf >out 2>err; then fail "--password was accepted"; fi
grep -q -- "--password-file" err || fail "--password refused without a word: $(cat err)"
if "$cli" get --ca ca.pem --password x "https://localhost:$port/files/a.rvf" >out 2>err; then
  fail "get --password was accepted"
fi
"$cli" --help >help 2>&1
grep -q -- "--password-file" help || fail "--help does not tell --password-file"
if grep -q -- "--password P" help; then fail "--help still offers --password"; fi

# Without a server the run says where to set one, and exits 1.
if "$cli" fetch --to dest a.rvf >out 2>err; then fail "fetch without a server exited 0"; fi
grep -q "Latauspalvelinta ei ole asetettu" out || fail "no server: $(cat out) $(cat err)"
if grep -q "12005" out err; then fail "no server gave a bare code: $(cat out) $(cat err)"; fi

# A run that does not get past the access check exits 1.
if "$cli" fetch --server "localhost:$port" --to dest a.rvf >out 2>err; then
  fail "fetch from an untrusted server exited 0"
fi
echo "net cli: ok"
