#!/usr/bin/env bash
# The signing step of the Windows packages (tools/windows/sign.sh), with a throw-away self-signed
# certificate made here: without a certificate it signs nothing and says so; with a wrong password
# it fails and leaves the file as it was; with the certificate an executable and a DLL of this build
# carry a signature that osslsigncode verifies; and an installer made with the very !finalize and
# !uninstfinalize lines of packaging/windows/rotanik.nsi is signed, and so is the uninstaller it
# writes (run under Wine).
#
#   signing.sh EXE DLL WINE_PREFIX
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
[[ $# -eq 3 ]] || { echo "usage: $0 EXE DLL WINE_PREFIX" >&2; exit 2; }
exe=$1 dll=$2 prefix=$3
for tool in openssl osslsigncode makensis; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is missing (tools/install-deps.sh --windows)"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "signing: $*" >&2; exit 1; }
sign=$repo/tools/windows/sign.sh

openssl req -x509 -newkey rsa:2048 -nodes -keyout "$tmp/key.pem" -out "$tmp/cert.pem" -days 2 \
  -subj "/CN=Rotanik throw-away test certificate" -addext "extendedKeyUsage=codeSigning" \
  -addext "keyUsage=digitalSignature" 2>/dev/null
openssl pkcs12 -export -inkey "$tmp/key.pem" -in "$tmp/cert.pem" -out "$tmp/cert.p12" -passout "pass:throw away 1"
verify() { osslsigncode verify -CAfile "$tmp/cert.pem" -in "$1" >"$tmp/verify.txt" 2>&1; }
cp "$exe" "$tmp/program.exe"
cp "$dll" "$tmp/module.dll"
before=$(sha256sum <"$tmp/program.exe")

# No certificate: nothing signed, and it says so.
status=0
env -u ROTANIK_SIGN_PKCS12 "$sign" "$tmp/program.exe" 2>"$tmp/said.txt" || status=$?
[[ $status == 3 ]] || fail "without a certificate: exit status $status, expected 3"
grep -q "nothing is signed" "$tmp/said.txt" || fail "without a certificate it does not say so"
[[ $(sha256sum <"$tmp/program.exe") == "$before" ]] || fail "without a certificate the file changed"

# A wrong password: a failure, and the file as it was.
status=0
ROTANIK_SIGN_PKCS12=$tmp/cert.p12 ROTANIK_SIGN_PASSWORD=wrong "$sign" "$tmp/program.exe" 2>/dev/null || status=$?
[[ $status == 1 ]] || fail "with a wrong password: exit status $status, expected 1"
[[ $(sha256sum <"$tmp/program.exe") == "$before" ]] || fail "a failed signing changed the file"

export ROTANIK_SIGN_PKCS12=$tmp/cert.p12 ROTANIK_SIGN_PASSWORD="throw away 1"
"$sign" "$tmp/program.exe" "$tmp/module.dll" || fail "signing failed"
for file in program.exe module.dll; do
  verify "$tmp/$file" || fail "$file: $(cat "$tmp/verify.txt")"
done
# The password never stands on a command line: the script hands it over through a pipe.
grep -q -- '-pass ' "$sign" && fail "sign.sh puts the password on osslsigncode's command line"

# An installer signed as rotanik.nsi signs it, with its uninstaller.
{
  printf '%s\n' 'Unicode true' 'Target amd64-unicode' 'OutFile "${OUTFILE}"' 'RequestExecutionLevel user' \
    'SilentInstall silent' 'InstallDir "$TEMP\rotanik-signing"'
  sed -n '/^!ifdef SIGN$/,/^!endif$/p' "$repo/packaging/windows/rotanik.nsi"
  printf '%s\n' 'Section' '  SetOutPath "$INSTDIR"' '  WriteUninstaller "$INSTDIR\uninstall.exe"' 'SectionEnd' \
    'Section Uninstall' 'SectionEnd'
} >"$tmp/signed.nsi"
grep -q '!uninstfinalize' "$tmp/signed.nsi" || fail "rotanik.nsi has no !uninstfinalize in its !ifdef SIGN block"
makensis -V1 -INPUTCHARSET UTF8 -DOUTFILE="$tmp/setup.exe" -DSIGN="$sign %1" "$tmp/signed.nsi" >"$tmp/makensis.txt" 2>&1 ||
  fail "makensis: $(cat "$tmp/makensis.txt")"
verify "$tmp/setup.exe" || fail "the setup: $(cat "$tmp/verify.txt")"
mkdir -p "$tmp/installed"
"$repo/tools/windows/wine-run.sh" --prefix "$prefix" --timeout 120 -- "$tmp/setup.exe" /S "/D=Z:${tmp//\//\\}\\installed" ||
  fail "the signed setup did not run"
[[ -f $tmp/installed/uninstall.exe ]] || fail "the signed setup wrote no uninstaller"
verify "$tmp/installed/uninstall.exe" || fail "the uninstaller: $(cat "$tmp/verify.txt")"
echo "signing: nothing signed without a certificate, a wrong password refused, an executable, a DLL, a setup" \
  "and its uninstaller signed and verified"
