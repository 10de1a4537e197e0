#!/usr/bin/env bash
# Runs the end-to-end test under Wine on the demo data of tools/e2e: HTTPS server on localhost
# trusted through a test certificate authority, the fake helper as powershell.exe and as
# winget.exe, the user's settings pointing at the server. The first case runs with the server
# up; the second after it was stopped, so the program must fall back to its cache. Pictures of
# the display are saved when the test asks for them; it and the program's logs are kept in
# ARTIFACT_DIR.
#
#   run_e2e_tests.sh <e2e_tests.exe> <fake-helper.exe> <artifact dir>
#
# Needs the Wine environment of tools/wine-env (WINEPREFIX, DISPLAY) and root (unshare, mount).
set -uo pipefail
exe=$1
fake=$2
artifacts=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

[[ -n "${WINEPREFIX:-}" && -n "${DISPLAY:-}" ]] || { echo "run_e2e_tests: start tools/wine-env first" >&2; exit 1; }
# shellcheck source=tools/wine-env
source "$root/tools/wine-env"
# shellcheck source=tools/e2e/demo-env
source "$root/tools/e2e/demo-env"

work=$(mktemp -d)
watcher=
cleanup() {
  [[ -n "$watcher" ]] && kill "$watcher" 2>/dev/null
  demo_stop
  mkdir -p "$artifacts"
  cp "$work"/*.log "$artifacts/" 2>/dev/null
  # What the stand-ins were asked: a helper run that never started leaves no record.
  rm -rf "$artifacts/helper-calls"
  mkdir -p "$artifacts/helper-calls"
  cp "$work"/helper/*.args "$artifacts/helper-calls/" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

demo_start "$work" "$fake" || exit 1
demo_user_folder "$work/local" "$fake"
mkdir -p "$artifacts"
rm -f "$artifacts"/*.png

# Takes the pictures the test asks for (the request names the picture): the update window and
# every step of the tutorial.
(
  while true; do
    if [[ -f "$work/screenshot.request" ]]; then
      name=$(tr -cd 'a-z0-9-' <"$work/screenshot.request")
      rm -f "$work/screenshot.request"
      wine_env_screenshot "$artifacts/${name:-screenshot}.png"
      touch "$work/screenshot.done"
    fi
    sleep 0.2
  done
) &
watcher=$!

export KORVANE_E2E_WORK=$work
export KORVANE_E2E_PROJECTS_URL=$DEMO_PROJECTS_URL
status=0
demo_wine "$exe" --gtest_filter=EndToEnd.FirstRunListsInstallsAndQuits </dev/null || status=1
demo_stop_server
demo_wine "$exe" --gtest_filter=EndToEnd.SecondRunWithoutServerUsesTheCache </dev/null || status=1
# Clicks on the tutorial page's buttons (disabled until the document handles pointer input).
demo_wine "$exe" --gtest_filter='EndToEnd.*TutorialButtons*' </dev/null || status=1
ls "$artifacts"/*.png >/dev/null 2>&1 && echo "run_e2e_tests: screenshots saved to $artifacts"
exit $status
