#!/usr/bin/env bash
# The Windows scripts refuse what they do not know with their usage and exit status 2, before they
# do anything: a mistyped option to the Wine runner would otherwise be taken for the program, and
# one to the package installer or the libraries' build would go unnoticed.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# script | its arguments | a word the message must carry
cases=(
  "tools/windows/wine-run.sh|--prefix $tmp/wine --bogus -- x.exe|unknown option --bogus"
  "tools/windows/wine-run.sh|--prefix $tmp/wine -q -- x.exe|unknown option -q"
  "tools/windows/wine-run.sh|--prefix|--prefix needs a value"
  "tools/windows/wine-run.sh|--prefix $tmp/wine --timeout|--timeout needs a value"
  "tools/windows/wine-run.sh|--prefix $tmp/wine --timeout soon -- x.exe|whole seconds"
  "tools/windows/wine-run.sh|--prefix $tmp/wine --|no program"
  "tools/windows/wine-run.sh|-- x.exe|no Wine prefix"
  "tools/windows/wine-run.sh|--prefix $tmp/wine --prepare -- x.exe|--prepare runs no program"
  "tools/windows/build-deps.sh|--prefx|usage:"
  "tools/windows/build-deps.sh|--prefix --keys|usage:"
  "tools/deps/build-deps.sh|--prefix|usage:"
  "tools/deps/build-deps.sh|--linux --keys --prefix|usage:"
  "tools/deps/build-deps.sh|--mac|usage:"
  "tools/install-deps.sh|--window|usage:"
)
failed=0
for case in "${cases[@]}"; do
  IFS='|' read -r script args expected <<<"$case"
  rc=0
  # shellcheck disable=SC2086
  "$repo/$script" $args >"$tmp/out" 2>&1 || rc=$?
  if [[ $rc != 2 ]] || ! grep -qF -- "$expected" "$tmp/out"; then
    echo "FAIL: $script $args: exit $rc, expected 2 and \"$expected\":"
    sed 's/^/    /' "$tmp/out"
    failed=1
  else
    echo "ok: $script $args: $(head -n1 "$tmp/out")"
  fi
done
# Nothing was made of the Wine prefix.
if [[ -e $tmp/wine ]]; then
  echo "FAIL: a refused run made the Wine prefix"
  failed=1
fi
exit $failed
