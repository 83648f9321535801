#!/bin/sh
# Removes what install.sh installed (with --system, the system-wide install):
# only files that are still as it left them, and the folders it made once
# they are empty.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/paths.sh"

if [ ! -f "$manifest" ]; then
  echo "nothing to remove: VantrelFx is not installed here ($manifest not found)"
  exit 0
fi

status=0
while read -r kind sum path; do
  [ "$kind" = item ] || continue
  if [ ! -e "$path" ] && [ ! -L "$path" ]; then
    echo "already gone: $path"
  elif [ "$(checksum "$path")" = "$sum" ]; then
    rm -rf "$path"
    echo "removed: $path"
  else
    echo "left alone: $path (changed since VantrelFx installed it)"
    status=1
  fi
done <"$manifest"

dirs=$(sed -n 's/^dir //p' "$manifest" | sort -r)
rm -f "$manifest"
printf '%s\n' "$dirs" | while IFS= read -r dir; do
  [ -n "$dir" ] && rmdir "$dir" 2>/dev/null && echo "removed: $dir/" || true
done
exit "$status"
