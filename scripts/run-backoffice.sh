#!/usr/bin/env bash
# Starts backoffice from build/bin; its database is build/bin/data/jxc.db, made on first start.
set -euo pipefail
cd "$(dirname "$0")/.."
exec ./build/bin/backoffice "$@"
