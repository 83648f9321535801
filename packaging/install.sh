#!/bin/sh
# Installs VantrelFx from this folder into your home (~/.vst3, ~/.lv2, ~/.clap,
# ~/.local/bin, ~/.local/share), or with --system, as root, into /usr/local.
# It replaces only what an earlier install of its own put there: anything else
# in the way is left alone and named. A manifest of what it installed lets
# uninstall.sh remove exactly that. The manifest is written as each thing is
# placed, so an install stopped half-way (a full disk, a file where a folder
# should be) is completed by running it again, or undone by uninstall.sh.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/paths.sh"

status=0
finished=0
partial=""

# Says what to do when the install stops before its end.
on_exit() {
  rm -rf "$manifest.tmp" "$partial"
  [ "$finished" -eq 1 ] ||
    echo "install.sh stopped part-way; what it placed is recorded in $manifest:" \
      "run it again once the problem is solved, or uninstall.sh to remove it" >&2
}
trap on_exit EXIT

record_dir() { printf 'dir %s\n' "$1" >>"$manifest"; }

# The manifest's line for an installed item, replacing any earlier one for
# the same path.
record_item() {
  { [ ! -f "$manifest" ] || awk -v p="$2" \
      '!($1 == "item" && substr($0, length($1) + length($2) + 3) == p)' "$manifest"
    printf 'item %s %s\n' "$1" "$2"; } >"$manifest.tmp"
  mv "$manifest.tmp" "$manifest"
}

# mkdir -p that records each folder it makes, so that uninstall can remove it.
make_dir() {
  [ -d "$1" ] && return 0
  make_dir "$(dirname "$1")"
  mkdir "$1"
  record_dir "$1"
}

# The manifest's own folder comes first; the folders made for it are recorded
# once it exists.
manifest_dir=$(dirname "$manifest")
if [ ! -d "$manifest_dir" ]; then
  made=""
  dir=$manifest_dir
  while [ ! -d "$dir" ]; do
    made="$dir
$made"
    dir=$(dirname "$dir")
  done
  mkdir -p "$manifest_dir"
  printf '%s' "$made" | while IFS= read -r dir; do
    [ -n "$dir" ] && record_dir "$dir"
  done
fi

# install_item SOURCE DESTINATION: a file or a whole bundle folder. It is
# copied beside its place first and recorded before it is moved in, so the
# manifest never misses anything that stands at its place.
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
      return 0
    fi
  fi
  make_dir "$(dirname "$dest")"
  partial="$dest.vantrelfx-partial"
  rm -rf "$partial"
  cp -R "$src" "$partial"
  record_item "$new" "$dest"
  rm -rf "$dest"
  mv "$partial" "$dest"
  partial=""
  echo "installed: $dest"
}

install_item "$here/files/VantrelFx.vst3" "$vst3_dir/VantrelFx.vst3"
install_item "$here/files/VantrelFx.lv2" "$lv2_dir/VantrelFx.lv2"
install_item "$here/files/VantrelFx.clap" "$clap_dir/VantrelFx.clap"
install_item "$here/files/vantrelfx" "$bin_dir/vantrelfx"
install_item "$here/files/vantrelfx-render" "$bin_dir/vantrelfx-render"
install_item "$here/files/vantrelfx.desktop" "$apps_dir/vantrelfx.desktop"
install_item "$here/files/vantrelfx.svg" "$icons_dir/vantrelfx.svg"
install_item "$here/files/vantrelfx.1.gz" "$man_dir/vantrelfx.1.gz"
install_item "$here/files/vantrelfx-render.1.gz" "$man_dir/vantrelfx-render.1.gz"
install_item "$here/README.md" "$doc_dir/README.md"
install_item "$here/docs" "$doc_dir/docs"
echo "the manual: $doc_dir/docs/manual.md"

finished=1
# A home's bin folder is on PATH only where the login sets it so.
case ":$PATH:" in
  *":$bin_dir:"*) ;;
  *) echo "note: $bin_dir is not on your PATH, so vantrelfx and vantrelfx-render run only by" \
    "their full path there; add it with: echo 'export PATH=\"$bin_dir:\$PATH\"' >>~/.profile" \
    "(then log in again)" >&2 ;;
esac
[ "$status" -eq 0 ] || echo "some files were left alone; remove or rename them and run install.sh again"
exit "$status"
