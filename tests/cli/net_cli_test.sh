#!/bin/sh
# ravika-cli get and fetch against the HTTPS test server of tests/net, with a CA made here.
# usage: net_cli_test.sh RAVIKA_CLI TESTS_NET_FOLDER
set -u
cli=$1
net=$2
tmp=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cd "$tmp" || exit 1
ec="-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
openssl req -x509 $ec -keyout ca.key -out ca.pem -days 2 -subj "/CN=Ravika Test CA" 2>/dev/null &&
  openssl req $ec -keyout server.key -out server.csr -subj /CN=localhost 2>/dev/null &&
  echo "subjectAltName=DNS:localhost" >server.ext &&
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem \
    -days 2 -extfile server.ext 2>/dev/null || fail "openssl could not make the test CA"

printf 'AAAA' >a.rvf
printf 'new' >b.rvf
cat >config.json <<JSON
{"files": {"a.rvf": "$tmp/a.rvf", "b.rvf": "$tmp/b.rvf"},
 "aliases": {"lehti": "{base}/files/b.rvf"}}
JSON
/usr/bin/python3 "$net/fetch_server.py" --config config.json --cert server.pem --key server.key \
  --port-file port >/dev/null 2>&1 &
pid=$!
i=0
while [ ! -s port ] && [ $i -lt 300 ]; do sleep 0.05; i=$((i + 1)); done
[ -s port ] || fail "the test server did not start"
port=$(cat port)
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share"
mkdir -p "$HOME"

# get: into memory (stdout) and into a file; an untrusted server is refused.
out=$("$cli" get --ca ca.pem "https://localhost:$port/files/a.rvf") || fail "get exited with $?"
[ "$out" = "AAAA" ] || fail "get printed '$out'"
"$cli" get --ca ca.pem "https://localhost:$port/files/a.rvf" --to got.rvf || fail "get --to failed"
[ "$(cat got.rvf)" = "AAAA" ] || fail "get --to wrote '$(cat got.rvf)'"
if "$cli" get "https://localhost:$port/files/a.rvf" 2>err; then fail "untrusted server accepted"; fi
grep -q "ERROR_INTERNET_INVALID_CA" err || fail "untrusted: $(cat err)"

# fetch: saved into --to, the results text printed; an existing copy kept with --no-replace.
mkdir -p dest
printf 'old' >dest/b.rvf
"$cli" fetch --server "localhost:$port" --ca ca.pem --to dest --no-replace a.rvf lehti missing.rvf \
  >out || fail "fetch exited with $?"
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

# A run that does not get past the access check exits 1.
if "$cli" fetch --server "localhost:$port" --to dest a.rvf >out 2>err; then
  fail "fetch from an untrusted server exited 0"
fi
echo "net cli: ok"
