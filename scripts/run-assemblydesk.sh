#!/usr/bin/env bash
# Starts assemblydesk from build/bin, on the same database as backoffice (build/bin/data/jxc.db).
set -euo pipefail
cd "$(dirname "$0")/.."
exec ./build/bin/assemblydesk "$@"
