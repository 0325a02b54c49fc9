#!/usr/bin/env bash
# Installs the browser test's npm packages (Tests/Web/package.json, pinned by its lock file) into
# build/web-test, once: again only when the lock file changes.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$root/build/web-test
if [ -d "$out/node_modules" ] && cmp -s "$root/Tests/Web/package-lock.json" "$out/package-lock.json"; then
  exit 0
fi
mkdir -p "$out"
cp "$root/Tests/Web/package.json" "$root/Tests/Web/package-lock.json" "$out/"
npm ci --prefix "$out" --no-audit --no-fund --loglevel=error
