#!/usr/bin/env bash
# The Windows libraries: tools/deps/build-deps.sh --windows, which says what it does.
#   tools/windows/build-deps.sh [--prefix | --keys]
exec "$(dirname "$0")/../deps/build-deps.sh" --windows "$@"
