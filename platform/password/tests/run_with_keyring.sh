#!/bin/sh
# Runs a command on a private session bus whose Secret Service is a gnome-keyring with an
# unlocked login keyring, so tests meet a real keyring and never touch the user's own.
# Home, data, configuration and runtime directories point into a scratch directory that is
# removed afterwards.
#
#   run_with_keyring.sh [--no-keyring] command [argument...]
#
# --no-keyring: the session bus only. The bus can still start the Secret Service on demand,
# but that service has no login keyring.
set -eu

mode=unlocked
if [ "${1:-}" = "--no-keyring" ]; then
    mode=none
    shift
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/veltrask-keyring.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT TERM
for dir in home data config cache runtime; do
    mkdir -m 700 "$scratch/$dir"
done

export HOME="$scratch/home"
export XDG_DATA_HOME="$scratch/data"
export XDG_CONFIG_HOME="$scratch/config"
export XDG_CACHE_HOME="$scratch/cache"
export XDG_RUNTIME_DIR="$scratch/runtime"
export VELTRASK_TEST_KEYRING="$mode"
# No display: the keyring must never be able to show a password prompt.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

status=0
dbus-run-session -- sh -c '
    if [ "$VELTRASK_TEST_KEYRING" = unlocked ]; then
        printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    fi
    exec "$@"' sh "$@" || status=$?
exit "$status"
