#!/usr/bin/env bash
# Runs a command as the user who called sudo, when there is one: `sudo make
# test` installs the missing packages as root, but builds and tests as the
# user, so build/ stays theirs (Wine refuses a prefix owned by another user).
# A build folder that an older sudo run left owned by root is handed back.
#   tools/as_user.sh COMMAND [ARG...]
set -euo pipefail
if [ "$(id -u)" -ne 0 ] || [ -z "${SUDO_UID:-}" ] || [ "$SUDO_UID" -eq 0 ]; then
  exec "$@"
fi
root=$(dirname "$(dirname "$(realpath "$0")")")
if [ -d "$root/build" ] && [ -n "$(find "$root/build" -maxdepth 3 -uid 0 -print -quit)" ]; then
  chown -R "$SUDO_UID:$SUDO_GID" "$root/build"
fi
groups=--clear-groups
if entry=$(getent passwd "$SUDO_UID"); then
  export HOME="$(echo "$entry" | cut -d: -f6)"
  groups=--init-groups
fi
export USER="${SUDO_USER:-$USER}" LOGNAME="${SUDO_USER:-$LOGNAME}"
exec setpriv --reuid="$SUDO_UID" --regid="$SUDO_GID" "$groups" "$@"
