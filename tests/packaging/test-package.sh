#!/usr/bin/env bash
# The Debian package as an installer uses it: built, checked (lintian, desktop-file-validate,
# appstreamcli), installed with dpkg, started offscreen for a fresh user whose data folder
# holds the Jet files, then purged without leaving anything behind.
# Exits 77 (skipped) where dpkg cannot be used.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [[ $(id -u) -ne 0 ]] || ! command -v dpkg >/dev/null || ! command -v lintian >/dev/null; then
  echo "SKIP: installing a package needs root, dpkg and lintian" >&2
  exit 77
fi
if dpkg-query -W -f='${Status}' velmora-vovarid 2>/dev/null | grep -q "ok installed"; then
  echo "SKIP: velmora-vovarid is installed on this machine; not touching it" >&2
  exit 77
fi

# The package of the build folder ctest runs from (scripts/package builds first).
if [[ -n ${VELMORA_BUILD:-} ]]; then
  (cd "$VELMORA_BUILD" && cpack -G DEB >/dev/null)
  deb=$(ls -t "$VELMORA_BUILD"/velmora-vovarid_*.deb | head -1)
else
  deb=$(scripts/package 2>/dev/null)
fi
echo "package: $deb"
lintian --fail-on error "$deb"
desktop-file-validate packaging/tr.velmora.Vovarid.desktop
appstreamcli validate --no-net packaging/tr.velmora.Vovarid.metainfo.xml

home=$(mktemp -d)
pid=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null || true
  dpkg --purge velmora-vovarid >/dev/null 2>&1 || true
  rm -rf "$home"
}
trap cleanup EXIT

dpkg -i "$deb"
files=$(dpkg -L velmora-vovarid)
velmora-vovarid --version | grep -q "Velmora Vovarid"

# A fresh user: the catalogue's Jet files in the data folder, a Desktop, no settings. The
# station starts as root (kiosk set-ups log in as root) and as an ordinary user; each keeps
# its catalogue in its own data folder, never in the package's folder.
start_station() { # home, then the command that runs the station as its user
  local home=$1; shift
  local data="$home/.local/share/Velmora Vovarid"
  mkdir -p "$data" "$home/Desktop"
  cp tests/data/small/Stok.Mdb tests/data/small/Cari.Mdb "$data/"
  local runtime
  runtime=$(mktemp -d -p "$home")
  chmod 700 "$runtime"
  chown -R --reference="$home" "$home"
  "$@" env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$runtime" \
    QT_QPA_PLATFORM=offscreen velmora-vovarid >"$home/station.log" 2>&1 &
  pid=$!
  # The window is up once its first activation has stored the salesperson.
  for _ in $(seq 300); do
    grep -q "^Eleman=" "$home/.config/Velmora Vovarid.ini" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || { cat "$home/station.log"; echo "the station ended" >&2; exit 1; }
    sleep 0.1
  done
  grep -q "^Eleman=" "$home/.config/Velmora Vovarid.ini"
  test -s "$data/Stok.db" && test -s "$data/Cari.db"
  echo "catalogue imported into $data; window up"
  grep -q '^Exec="/usr/bin/velmora-vovarid"$' "$home/Desktop/Velmora Vovarid.desktop"
  kill "$pid"; wait "$pid" 2>/dev/null || true; pid=
  local strays
  strays=$(comm -13 <(sort <<<"$files") <(find /usr/lib/velmora-vovarid | sort))
  if [[ -n $strays ]]; then echo "written into the package's folder: $strays" >&2; exit 1; fi
}
start_station "$home"
user_home=$(mktemp -d)
chown nobody:nogroup "$user_home"
start_station "$user_home" setpriv --reuid=nobody --regid=nogroup --clear-groups
rm -rf "$user_home"

# Start at login, and back.
env -i PATH=/usr/bin:/bin HOME="$home" velmora-vovarid --autostart
grep -q '^Exec="/usr/bin/velmora-vovarid"$' "$home/.config/autostart/velmora-vovarid.desktop"
env -i PATH=/usr/bin:/bin HOME="$home" velmora-vovarid --no-autostart
test ! -e "$home/.config/autostart/velmora-vovarid.desktop"

dpkg --purge velmora-vovarid
left=0
while IFS= read -r path; do
  if [[ -f $path || -L $path ]]; then echo "left behind: $path" >&2; left=1; fi
done <<<"$files"
for dir in /usr/lib/velmora-vovarid /usr/share/doc/velmora-vovarid /opt/velmora-vovarid; do
  if [[ -e $dir ]]; then echo "left behind: $dir" >&2; left=1; fi
done
if ls /etc | grep -qi velmora; then echo "left behind in /etc" >&2; left=1; fi
exit $left
