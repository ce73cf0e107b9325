#!/bin/sh
# Shows that the README's run command builds every program and library the README names, as a
# new user meets it: the committed tree is cloned into a temporary folder, configured by the
# run command's own build script and asked, without building, for every command that build
# would run; each program and library must be the output of one of them.
#   scripts/check-run-command.sh
set -eu
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clone=$work/clone
git clone --quiet --no-hardlinks --no-checkout . "$clone"
git -C "$clone" checkout --quiet "$(git rev-parse HEAD)"

# What the README names: the libraries (libX.so) and the programs (`vessik…`, `duvessa`).
named=$(grep -o -E 'lib[A-Z][A-Za-z]*\.so|`(vessik(-[a-z]+)*|duvessa)`' "$clone/README.md" |
  tr -d '`' | sort -u)

plan=$work/plan.txt
if ! "$clone/scripts/build-programs.sh" -t commands >"$plan" 2>&1; then
  cat "$plan" >&2
  exit 1
fi

missing=""
for name in $named; do
  if ! grep -q -E -- "-o bin/$name( |\$)" "$plan"; then
    missing="$missing $name"
  fi
done
if [ -n "$missing" ]; then
  echo "The run command does not build what the README names:$missing" >&2
  exit 1
fi
echo "The run command builds every program and library the README names:" $named
