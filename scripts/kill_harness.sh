#!/usr/bin/env bash
# At least 1,000 SIGKILLs at random moments of a scripted loop of deliveries, boosters, settings
# changes and new games; after each, the store must open with every group whole (see
# scripts/kill_harness.py). Not part of CI. Usage: scripts/kill_harness.sh [KILLS] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 scripts/kill_harness.py --kills "${1:-1000}" --game "${2:-build}/loosecargo"
