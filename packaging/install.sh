#!/bin/sh
# Installs VantrelFx from this folder into your home (~/.vst3, ~/.lv2,
# ~/.local/bin, ~/.local/share), or with --system, as root, into /usr/local.
# It replaces only what an earlier install of its own put there: anything else
# in the way is left alone and named. A manifest of what it installed lets
# uninstall.sh remove exactly that.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/paths.sh"

status=0
created_dirs=""

# mkdir -p that remembers the folders it made, so that uninstall can remove them.
make_dir() {
  [ -d "$1" ] && return 0
  make_dir "$(dirname "$1")"
  mkdir "$1"
  created_dirs="$created_dirs$1
"
}

# install_item SOURCE DESTINATION: a file or a whole bundle folder.
install_item() {
  src=$1 dest=$2
  new=$(checksum "$src")
  if [ -e "$dest" ] || [ -L "$dest" ]; then
    old=$(recorded_checksum "$dest")
    if [ -z "$old" ]; then
      echo "left alone: $dest (not installed by VantrelFx)"
      status=1
      return 0
    fi
    if [ "$old" != "$(checksum "$dest")" ]; then
      echo "left alone: $dest (changed since VantrelFx installed it)"
      status=1
      return 0
    fi
    if [ "$old" = "$new" ]; then
      echo "unchanged: $dest"
      record "$new" "$dest"
      return 0
    fi
    rm -rf "$dest"
  fi
  make_dir "$(dirname "$dest")"
  cp -R "$src" "$dest"
  echo "installed: $dest"
  record "$new" "$dest"
}

new_manifest=$(mktemp)
trap 'rm -f "$new_manifest"' EXIT
record() { printf 'item %s %s\n' "$1" "$2" >>"$new_manifest"; }

install_item "$here/files/VantrelFx.vst3" "$vst3_dir/VantrelFx.vst3"
install_item "$here/files/VantrelFx.lv2" "$lv2_dir/VantrelFx.lv2"
install_item "$here/files/vantrelfx" "$bin_dir/vantrelfx"
install_item "$here/files/vantrelfx-render" "$bin_dir/vantrelfx-render"
install_item "$here/files/vantrelfx.desktop" "$apps_dir/vantrelfx.desktop"
install_item "$here/files/vantrelfx.svg" "$icons_dir/vantrelfx.svg"
install_item "$here/files/vantrelfx.1.gz" "$man_dir/vantrelfx.1.gz"
install_item "$here/files/vantrelfx-render.1.gz" "$man_dir/vantrelfx-render.1.gz"

# The folders made now join those an earlier install made.
make_dir "$(dirname "$manifest")"
if [ -f "$manifest" ]; then grep '^dir ' "$manifest" >>"$new_manifest" || true; fi
printf '%s' "$created_dirs" | while IFS= read -r dir; do
  [ -n "$dir" ] && printf 'dir %s\n' "$dir" >>"$new_manifest"
done
if ! cmp -s "$new_manifest" "$manifest" 2>/dev/null; then
  cp "$new_manifest" "$manifest"
fi
[ "$status" -eq 0 ] || echo "some files were left alone; remove or rename them and run install.sh again"
exit "$status"
