#!/usr/bin/env bash
# Runs a test command that needs outside programs, after checking that each is installed.
#
#    withPeers.sh PROGRAM... -- COMMAND [ARGUMENT...]
#
# A missing program skips the test (exit status 77, the tests' SKIP_RETURN_CODE), or fails it when
# VL2_REQUIRE_PEERS is set (CI sets it: a peer dropped from scripts/install-deps cannot pass
# unnoticed).
set -u
missing=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
   command -v "$1" > /dev/null || missing+=("$1")
   shift
done
shift
if [ ${#missing[@]} -gt 0 ]; then
   if [ -n "${VL2_REQUIRE_PEERS:-}" ] && [ "${VL2_REQUIRE_PEERS}" != "0" ]; then
      echo "withPeers: ${missing[*]} not installed, and VL2_REQUIRE_PEERS is set (scripts/install-deps installs it)" >&2
      exit 1
   fi
   echo "withPeers: ${missing[*]} not installed (scripts/install-deps installs it): skipped" >&2
   exit 77
fi
exec "$@"
