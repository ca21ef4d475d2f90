#!/bin/sh
# The proof that a setting is cosmetic: every replay and end-to-end script played as it is and
# under each setting (one at a time), each run in a fresh folder with a copy of data/taxi.top,
# must end with the same state, waiting screen, error report, files and numbers of frames and
# presents, and show the same pixels at every present outside the text cells whose text
# changed (the build's cosmetic_proof tool, next to the program, says how cells are judged).
# Prints one line per script and setting; fails when any run differs.
#
#   bench/cosmetic_proof.sh BUILD/holvikiituri --language=en [--palette=NAME ...]
set -eu
[ $# -ge 2 ] || { echo "usage: $0 BUILD/holvikiituri SETTING..." >&2; exit 2; }
tool=$(cd "$(dirname "$1")" && pwd)/cosmetic_proof
shift
src=$(cd "$(dirname "$0")/.." && pwd)
settings=""
for s in "$@"; do settings="$settings --setting $s"; done
# shellcheck disable=SC2086 # one word per setting
HK_SOURCE_DIR=$src "$tool" $settings "$src"/tests/replays/*.script "$src"/tests/e2e/scripts/*.script
