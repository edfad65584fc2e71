#!/usr/bin/env bash
# cmake --install puts the shipped style file where quillfold looks for the
# system style file, and never replaces one that is already there. Everything
# is installed under a temporary DESTDIR, never into the machine's own folders.
#
#   check_install.sh BUILD_DIR SYSTEM_STYLE_DIR SHIPPED_STYLE_FILE
set -euo pipefail

build=$1 system_dir=$2 shipped=$3
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
installed="$stage$system_dir/qfold.ini"

install_once() {
  DESTDIR="$stage" cmake --install "$build" --prefix /usr/local >"$stage.log" 2>&1 ||
    { cat "$stage.log"; rm -f "$stage.log"; exit 1; }
  rm -f "$stage.log"
}

install_once
if ! cmp -s "$shipped" "$installed"; then
  echo "the system style file was not installed as $installed"
  exit 1
fi
[ -x "$stage/usr/local/bin/quillfold" ] || { echo "quillfold was not installed"; exit 1; }

printf 'standalone : \\mine\n' >"$installed"
install_once
if [ "$(cat "$installed")" != 'standalone : \mine' ]; then
  echo "a second install replaced the existing system style file"
  exit 1
fi
echo "installed once, kept on the second install"
