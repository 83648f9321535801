# Where install.sh and uninstall.sh put things, and how they recognise them.
# Sourced by both; "$1" is --system or nothing.
case "${1:-}" in
  --system)
    if [ "$(id -u)" -ne 0 ]; then
      echo "$(basename "$0"): --system needs root" >&2
      exit 2
    fi
    prefix=/usr/local
    vst3_dir=$prefix/lib/vst3
    lv2_dir=$prefix/lib/lv2
    # CLAP hosts look in /usr/lib/clap and ~/.clap only, not under /usr/local.
    clap_dir=/usr/lib/clap
    bin_dir=$prefix/bin
    data_dir=$prefix/share
    ;;
  "")
    vst3_dir=$HOME/.vst3
    lv2_dir=$HOME/.lv2
    clap_dir=$HOME/.clap
    bin_dir=$HOME/.local/bin
    # The XDG rule: a relative path in the variable is to be ignored.
    case "${XDG_DATA_HOME:-}" in
      /*) data_dir=$XDG_DATA_HOME ;;
      *) data_dir=$HOME/.local/share ;;
    esac
    ;;
  *)
    echo "usage: $(basename "$0") [--system]" >&2
    exit 2
    ;;
esac
apps_dir=$data_dir/applications
icons_dir=$data_dir/icons/hicolor/scalable/apps
man_dir=$data_dir/man/man1
doc_dir=$data_dir/doc/vantrelfx
manifest=$data_dir/vantrelfx/installed

# One checksum for a file, or for a folder's names and contents together.
checksum() {
  if [ -d "$1" ]; then
    (cd "$1" && find . -type f | LC_ALL=C sort | while IFS= read -r f; do
      printf '%s %s\n' "$f" "$(sha256sum <"$f" | cut -d' ' -f1)"
    done) | sha256sum | cut -d' ' -f1
  else
    sha256sum <"$1" | cut -d' ' -f1
  fi
}

# The checksum an earlier install recorded for a path, if it installed it.
recorded_checksum() {
  [ -f "$manifest" ] || return 0
  awk -v p="$1" '$1 == "item" && substr($0, length($1) + length($2) + 3) == p { print $2 }' "$manifest"
}
