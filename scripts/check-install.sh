#!/usr/bin/env bash
# Installs a built .deb with apt-get, checks the installed program's hardening, starts it the way its
# desktop entry does from a directory outside the source tree, walks headless to the first stopping point
# (panel 12), checks that the next start resumes there, and removes and purges the package again, checking
# that nothing of it is left. Needs root (or sudo), and hardening-check (devscripts).
# Usage: scripts/check-install.sh PATH/mentorel_*.deb
set -euo pipefail
deb=$(realpath "$1")
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
fail() {
  echo "install check: $*" >&2
  exit 1
}

# apt-get takes a local package only as a path with a slash in it.
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb"
trap '"${sudo_cmd[@]}" apt-get purge -y -qq mentorel >/dev/null 2>&1 || true' EXIT

# Every protection of Debian's build flags. Control-flow protection is not asked for: Debian 12's C start
# files carry no CET marks, so no program linked there can be marked as having it.
hardening-check --nocfprotection /usr/bin/mentorel

desktop=/usr/share/applications/com.tavrinox.mentorel.desktop
[ -f "$desktop" ] || fail "no desktop entry at $desktop"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ "$(command -v "${exec_line%% *}")" = /usr/bin/mentorel ] || fail "the desktop entry runs '$exec_line'"
appstreamcli validate --no-net /usr/share/metainfo/com.tavrinox.mentorel.metainfo.xml

away=$(mktemp -d)
cd "$away"
[ "$(/usr/bin/mentorel --version)" = "mentorel $(dpkg-query -W -f='${Version}' mentorel)" ] ||
  fail "--version does not match the package"
walk="tap Canvas/FirstLaunchChooser/English"
for i in $(seq 0 11); do walk+=$'\n'"tap Canvas/Tutorial/$i/Forward"; done
walk+=$'\n'"state"$'\n'"quit"
# The desktop entry's command with no display: it says so and runs headless on standard input.
out=$(printf '%s\n' "$walk" | env -u DISPLAY -u WAYLAND_DISPLAY HOME="$away/home" XDG_DATA_HOME= \
  "$exec_line" 2>"$away/err")
grep -q '"dialogue": 12' <<<"$out" || fail "the walk did not reach panel 12: $out $(cat "$away/err")"
[ -f "$away/home/.local/share/mentorel/prefs.sqlite" ] || fail "no store in the home directory"
again=$(printf 'state\nquit\n' | /usr/bin/mentorel --headless --data-dir "$away/home/.local/share/mentorel" 2>/dev/null)
grep -q '"dialogue": 12' <<<"$again" || fail "the next start did not resume at panel 12: $again"
cd /
rm -rf "$away"

"${sudo_cmd[@]}" apt-get remove -y -qq mentorel
for left in /usr/bin/mentorel /usr/share/mentorel "$desktop" /usr/share/man/man1/mentorel.1.gz \
  /usr/share/doc/mentorel; do
  [ ! -e "$left" ] || fail "$left is still there after removal"
done
# Removed, a package from a file is no longer known to apt-get: dpkg purges what may be left of it.
"${sudo_cmd[@]}" dpkg --purge mentorel
trap - EXIT
status=$(dpkg-query -W -f='${db:Status-Status}' mentorel 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = not-installed ] || fail "dpkg still knows mentorel after purging ($status)"
echo "install check: installed, walked, removed and purged $(basename "$deb")"
