#!/usr/bin/env bash
# The game window's part of bench/run: it builds and runs in a tree of its own.
set -eu
exec "$(dirname "$0")/game/run" all
