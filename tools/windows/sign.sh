#!/usr/bin/env bash
# Signs Windows executables and DLLs in place (Authenticode, SHA-256) with osslsigncode, for
# tools/windows/package.sh and the installer's !finalize and !uninstfinalize.
#
#   tools/windows/sign.sh FILE...
#
# The certificate comes from the environment, never from the command line, where every user of
# the build machine could read the password:
#   ROTANIK_SIGN_PKCS12      the code-signing certificate with its private key (.pfx or .p12)
#   ROTANIK_SIGN_PASSWORD    its password (empty when it has none)
#   ROTANIK_SIGN_TIMESTAMP   an RFC 3161 time-stamping server's URL (optional; it needs the network,
#                            and keeps the signature valid after the certificate expires)
# Exit status: 0 signed; 3 no certificate given, nothing signed; 1 signing failed (the file is left
# as it was); 2 bad usage.
set -euo pipefail

[[ $# -ge 1 ]] || { echo "usage: $0 FILE..." >&2; exit 2; }
if [[ -z ${ROTANIK_SIGN_PKCS12:-} ]]; then
  echo "sign.sh: no certificate (ROTANIK_SIGN_PKCS12 is not set): nothing is signed" >&2
  exit 3
fi
[[ -f $ROTANIK_SIGN_PKCS12 ]] || { echo "sign.sh: $ROTANIK_SIGN_PKCS12: no such certificate file" >&2; exit 1; }
command -v osslsigncode >/dev/null || { echo "sign.sh: osslsigncode is missing (tools/install-deps.sh --windows)" >&2; exit 1; }

timestamp=()
[[ -n ${ROTANIK_SIGN_TIMESTAMP:-} ]] && timestamp=(-ts "$ROTANIK_SIGN_TIMESTAMP")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for file in "$@"; do
  # osslsigncode writes a new file, never over one; it replaces the file once it is whole.
  signed=$work/$(basename "$file")
  # The password reaches osslsigncode through a pipe, never its arguments.
  if ! printf '%s' "${ROTANIK_SIGN_PASSWORD:-}" |
       osslsigncode sign -pkcs12 "$ROTANIK_SIGN_PKCS12" -readpass /dev/stdin -h sha256 \
         -n "Ротанік" "${timestamp[@]}" -in "$file" -out "$signed" >"$work/log" 2>&1; then
    echo "sign.sh: signing $file failed:" >&2
    cat "$work/log" >&2
    exit 1
  fi
  chmod --reference="$file" "$signed"
  mv -f "$signed" "$file"
done
