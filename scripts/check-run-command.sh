#!/bin/sh
# Shows that the README's run command builds every program and library the README names, as a
# new user meets it: the committed tree is cloned into a temporary folder, configured by the
# run command's own build script and asked, without building, what that build would make.
#   scripts/check-run-command.sh
set -eu
cd "$(dirname "$0")/.."

clone=$(mktemp -d)
trap 'rm -rf "$clone"' EXIT
git clone --quiet --no-hardlinks . "$clone"

# What the README names: the libraries (libX.so) and the programs (`vessik…`, `duvessa`).
named=$(grep -o -E 'lib[A-Z][A-Za-z]*\.so|`(vessik(-[a-z]+)*|duvessa)`' README.md | tr -d '`' |
  sort -u)

planned=$("$clone/scripts/build-programs.sh" -n)

missing=""
for name in $named; do
  if ! printf '%s\n' "$planned" | grep -q -E "[ /]bin/$name\$"; then
    missing="$missing $name"
  fi
done
echo "The run command builds:" $named
if [ -n "$missing" ]; then
  echo "The run command does not build what the README names:$missing" >&2
  exit 1
fi
