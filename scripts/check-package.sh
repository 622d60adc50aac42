#!/usr/bin/env bash
# Builds the Debian package from an existing build folder (default build/test-gcc, the test
# script's unsanitised build), installs its files with dpkg into a scratch root and checks it: the
# files it must hold and no others (the four programs, the udev rule, the room service's systemd
# unit and system user, a man page per program, the desktop entry, the icon, the metainfo, the
# completion, the copyright and changelog), the unit installed but not enabled, lintian without
# errors, the desktop entry, the AppStream metainfo, and each installed program's --version (the
# project's version, the package's) and --help. Then checks that cmake --install puts the same
# files under a prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test-gcc}
cmake --build "$build" -j "$(nproc)" --target quelvox quelvox-cli quelvox-sim quelvoxd man_pages package_changelog
if grep -q '^CMAKE_PROJECT_NAME' "$build/CMakeCache.txt" && [ -f "$build/CPackConfig.cmake" ]; then :; else
  echo "no CPack configuration in $build"; exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null)
deb=$(ls "$scratch"/out/quelvox_*_amd64.deb)
version=$(dpkg-deb -f "$deb" Version)
echo "package: $(basename "$deb") (version $version)"

root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The scratch root has no other packages (the dependencies are the machine's) and no shell to run
# the maintainer script in: dpkg unpacks the files, and the script is checked on its own below.
dpkg --root="$root" --log=/dev/null --force-depends --force-not-root --unpack "$deb" \
  >"$scratch/dpkg.txt" 2>&1 || { cat "$scratch/dpkg.txt"; exit 1; }

programs="quelvox quelvox-cli quelvox-sim quelvoxd"
app=org.quelvox.Quelvox
{
  for p in $programs; do echo "./bin/$p"; echo "./share/man/man1/$p.1.gz"; done
  echo ./lib/udev/rules.d/70-quelvox.rules
  echo ./lib/systemd/system/quelvoxd.service
  echo ./lib/sysusers.d/quelvox.conf
  echo "./share/applications/$app.desktop"
  echo "./share/icons/hicolor/scalable/apps/$app.svg"
  echo "./share/metainfo/$app.metainfo.xml"
  echo ./share/bash-completion/completions/quelvox-cli
  echo ./share/doc/quelvox/copyright
  echo ./share/doc/quelvox/changelog.gz
} | sort >"$scratch/expected.files"
(cd "$root/usr" && find . -type f | sort) >"$scratch/package.files"
diff -u "$scratch/expected.files" "$scratch/package.files" \
  || { echo "the package does not hold the files it should (- missing, + not expected)"; exit 1; }
[ -z "$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr ! -name var)" ] \
  || { echo "the package installs outside /usr: $(cd "$root" && ls)"; exit 1; }

# The USB device for the logged-in user, before 73-seat-late.rules applies the tag.
rule=$root/usr/lib/udev/rules.d/70-quelvox.rules
grep -Eq '^SUBSYSTEM=="hidraw", ATTRS\{idVendor\}=="0483", ATTRS\{idProduct\}=="6914", TAG\+="uaccess"$' \
  "$rule" || { echo "the udev rule does not give 0483:6914 to the seat's user"; exit 1; }
# The unit runs the installed program as its own user; nothing enables it (no link in a .wants
# folder, no maintainer script that enables or starts it).
unit=$root/usr/lib/systemd/system/quelvoxd.service
grep -q '^ExecStart=/usr/bin/quelvoxd ' "$unit" || { echo "the unit does not run /usr/bin/quelvoxd"; exit 1; }
# What the postinst does, done in the scratch root: the sysusers file makes the unit's user.
user=$(sed -n 's/^User=//p' "$unit")
mkdir -p "$root/etc"
systemd-sysusers --root="$root" "$root/usr/lib/sysusers.d/quelvox.conf" >/dev/null
grep -q "^$user:" "$root/etc/passwd" || { echo "the sysusers file does not make the unit's user '$user'"; exit 1; }
dpkg-deb -e "$deb" "$scratch/control"
for script in "$scratch"/control/preinst "$scratch"/control/postinst "$scratch"/control/prerm \
  "$scratch"/control/postrm; do
  [ -f "$script" ] || continue
  sh -n "$script"
  if grep -v '^[[:space:]]*#' "$script" | grep -Eq 'systemctl|deb-systemd-(helper|invoke)|invoke-rc.d'; then
    echo "$(basename "$script") enables or starts a service"; exit 1
  fi
done
grep -q 'systemd-sysusers quelvox.conf' "$scratch/control/postinst" \
  || { echo "the postinst does not make the service's user"; exit 1; }

lintian --fail-on error --suppress-tags-from-file /dev/null "$deb" | tee "$scratch/lintian.txt"
desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
grep -q "release version=\"$version\"" "$root"/usr/share/metainfo/*.metainfo.xml \
  || { echo "metainfo release is not $version"; exit 1; }
for p in "$root"/usr/bin/*; do
  name=$(basename "$p")
  got=$(QT_QPA_PLATFORM=offscreen "$p" --version)
  [ "$got" = "$name $version" ] || { echo "$name --version says '$got', not '$name $version'"; exit 1; }
  QT_QPA_PLATFORM=offscreen "$p" --help >/dev/null || { echo "$name --help failed"; exit 1; }
  [ -f "$root/usr/share/man/man1/$name.1.gz" ] || { echo "no man page for $name"; exit 1; }
done

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
(cd "$prefix" && find . -type f | sort) >"$scratch/install.files"
diff -u "$scratch/package.files" "$scratch/install.files" \
  || { echo "cmake --install and the package hold different files"; exit 1; }
bash -n "$root/usr/share/bash-completion/completions/quelvox-cli"
echo "package checks passed"
