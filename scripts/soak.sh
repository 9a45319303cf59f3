#!/usr/bin/env bash
# 200 levels in a row under the sanitizer build with deliveries, failures, retries, ad skips,
# boosters and scene changes; memory must stay flat after the first levels (scripts/soak.py).
# Not part of CI. Usage: scripts/soak.sh [LEVELS] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 scripts/soak.py --levels "${1:-200}" --game "${2:-build-asan}/loosecargo"
