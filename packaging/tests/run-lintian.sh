#!/usr/bin/env bash
# Lintian on the built .deb: any error or warning fails. The informational tags are shown too.
set -euo pipefail
deb=$(ls "$1"/rotanik_*.deb)
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb"
echo "lintian: no errors or warnings in $(basename "$deb")"
