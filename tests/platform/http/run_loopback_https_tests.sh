#!/usr/bin/env bash
# Runs the Windows HTTP client tests under Wine against two loopback HTTPS servers: one whose
# certificate a test certificate authority made at this run signed, and one with a self-signed
# certificate nobody trusts. The test authority is trusted only inside a private mount namespace,
# where a copy of the host's CA bundle with it appended is bind-mounted over the bundle that Wine
# reads; the machine's own store is never changed.
#
#   run_loopback_https_tests.sh <test program .exe> [gtest arguments...]
set -euo pipefail
exe=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
bundle=/etc/ssl/certs/ca-certificates.crt

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

quiet() { "$@" >/dev/null 2>&1; }
quiet openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Korvane Test CA $$" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -keyout ca.key -out ca.crt
quiet openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout server.key -out server.csr
printf '%s\n' "subjectAltName=DNS:localhost" "basicConstraints=critical,CA:FALSE" \
  "keyUsage=critical,digitalSignature,keyEncipherment" "extendedKeyUsage=serverAuth" >server.ext
quiet openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 \
  -extfile server.ext -out server.crt
quiet openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=localhost" \
  -addext "subjectAltName=DNS:localhost" -keyout rogue.key -out rogue.crt
cat "$bundle" ca.crt >bundle.crt

python3 "$here/loopback_https_server.py" --cert server.crt --key server.key --port-file trusted.port &
pids+=($!)
python3 "$here/loopback_https_server.py" --cert rogue.crt --key rogue.key --port-file rogue.port &
pids+=($!)
for _ in $(seq 1 100); do
  [[ -s trusted.port && -s rogue.port ]] && break
  sleep 0.1
done
[[ -s trusted.port && -s rogue.port ]] || { echo "loopback servers did not start" >&2; exit 1; }

export KORVANE_HTTPS_TRUSTED="https://localhost:$(cat trusted.port)"
export KORVANE_HTTPS_ROGUE="https://localhost:$(cat rogue.port)"
export KORVANE_HTTPS_TRUSTED_BY_IP="https://127.0.0.1:$(cat trusted.port)"
unshare -m bash -c 'mount --bind "$1" "$2" && shift 2 && exec wine "$@"' _ "$work/bundle.crt" "$bundle" "$exe" "$@"
