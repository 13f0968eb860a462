#!/usr/bin/env bash
# An installed copy can be moved: the build is installed into a new temporary prefix,
# and the installed app, headless and with the settings the run command gives it, runs
# against the installed stand-in server; the tour's first step waits for the log-in
# screen and draws it. Nothing of the build tree or the sources is read by either program.
set -euo pipefail
build=$1
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
unset KORVANE_RESOURCES KORVANE_SETTINGS KORVANE_HOME
prefix=$(mktemp -d "${TMPDIR:-/tmp}/korvane-installed.XXXXXX")
source "$root/scripts/lib/standin-session.sh"
trap 'standin_stop; rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix/copy" >/dev/null
mkdir -p "$prefix/session"
standin_start "$prefix/copy/bin/korvane-standin-server" "$prefix/session"
KORVANE_HOME="$prefix/session/home" "$prefix/copy/bin/korvane" --headless --tour "$prefix/tour" --tour-steps 1
picture="$prefix/tour/01-log-in-screen.png"
if [[ ! -s "$picture" ]]; then
    echo "the installed app drew no log-in screen" >&2
    exit 1
fi
# A screen drawn with its images and texts, not an empty one.
size=$(stat -c %s "$picture")
if ((size < 20000)); then
    echo "the installed app's log-in screen is nearly empty ($size bytes)" >&2
    exit 1
fi
