#!/usr/bin/env bash
# Builds the Debian package from an existing build folder (default build/test-gcc, the test
# script's unsanitised build), installs it with dpkg into a scratch root and checks it: lintian
# without errors, the desktop entry, the AppStream metainfo, and each installed program's
# --version (the project's version, the package's) and --help. Then checks that cmake --install
# puts the same files under a prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test-gcc}
cmake --build "$build" -j "$(nproc)" --target quelvox quelvox-cli quelvox-sim man_pages package_changelog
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
# The scratch root has no other packages: the dependencies are the machine's.
dpkg --root="$root" --log=/dev/null --force-depends --force-not-root -i "$deb" \
  >"$scratch/dpkg.txt" 2>&1 || { cat "$scratch/dpkg.txt"; exit 1; }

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
(cd "$root/usr" && find . -type f | sort) >"$scratch/package.files"
(cd "$prefix" && find . -type f | sort) >"$scratch/install.files"
diff -u "$scratch/package.files" "$scratch/install.files" \
  || { echo "cmake --install and the package hold different files"; exit 1; }
bash -n "$root/usr/share/bash-completion/completions/quelvox-cli"
echo "package checks passed"
