#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, FreeType, SDL2_ttf, SDL2_mixer, Box2D) with
# Emscripten, from Debian's source packages of the machine's own release, into a cache outside the
# repository. Each library is built once per source version; later runs reuse it.
#
#   web/build_libs.sh CACHE_DIR      prints nothing but progress; the prefix is CACHE_DIR/prefix
#
# The sources come through apt's own source fetch, which checks them against the release's signed
# index. It is given a source index of its own (and its own lists folder), so the machine's package
# sources and lists are never changed.
set -euo pipefail

cache=$(realpath -m "$1")
jobs=${PINFALL_WEB_JOBS:-2}
prefix=$cache/prefix
apt_root=$cache/apt
mkdir -p "$prefix" "$apt_root/lists/partial" "$apt_root/archives/partial" "$cache/src" "$cache/build"

# Source package names, in build order (SDL2_ttf needs FreeType, SDL2_mixer and SDL2_ttf need SDL2).
packages=(libsdl2 freetype libsdl2-ttf libsdl2-mixer box2d)

apt_opts=(-o "Dir::Etc::SourceList=$apt_root/sources.list" -o "Dir::Etc::SourceParts=-"
          -o "Dir::State::Lists=$apt_root/lists" -o "Dir::Cache=$apt_root/cache"
          -o "Dir::Cache::Archives=$apt_root/archives" -o "APT::Sandbox::User=$(id -un)")

# deb-src entries for the archives the machine already uses for its release (the release itself,
# its updates and its security suite), read from apt's own index list.
write_source_index() {
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:?}")
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  local opts=""
  [ -f "$keyring" ] && opts="[signed-by=$keyring] "
  apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' |
    sort -u | awk -v c="$codename" -v o="$opts" \
      '$2 == c || $2 == c "-updates" || $2 == c "-security" { print "deb-src " o $1 " " $2 " " $3 }' \
      > "$apt_root/sources.list.new"
  if [ ! -s "$apt_root/sources.list.new" ]; then
    echo "web: the machine's package sources name no archive for '$codename'" >&2
    exit 1
  fi
  mv "$apt_root/sources.list.new" "$apt_root/sources.list"
}

# The newest source version of a package in the private index.
source_version() {
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -V | tail -1
}

# awk reads the whole banner: a reader that stops after the first line breaks emcc's pipe, and
# emcc then fails the build when the machine is slow enough for it to notice.
emscripten_version=$(emcc --version | awk 'NR == 1 && match($0, /[0-9][0-9.]*[0-9]/) { print substr($0, RSTART, RLENGTH) }')
recipe=$(sha256sum "$0" | cut -c1-16)
stamp_of() { echo "$cache/build/$1.done"; }
wanted_stamp() { echo "$1 $2 emscripten $emscripten_version recipe $recipe"; }

# True when every library is already built from this recipe (then nothing is fetched).
all_built() {
  for p in "${packages[@]}"; do
    local s
    s=$(stamp_of "$p")
    [ -f "$s" ] && grep -q " recipe $recipe\$" "$s" || return 1
  done
}

fetch() {  # fetch PACKAGE -> prints the unpacked source folder
  local p=$1 version dir
  version=$(source_version "$p")
  [ -n "$version" ] || { echo "web: no source package '$p' in the release's index" >&2; exit 1; }
  dir=$cache/src/$p-$version
  if [ ! -d "$dir" ]; then
    local work=$cache/src/.fetch-$p
    rm -rf "$work" && mkdir -p "$work"
    (cd "$work" && apt-get "${apt_opts[@]}" source -qq "$p=$version" >"$work.log" 2>&1) ||
      { cat "$work.log" >&2; exit 1; }
    local unpacked
    unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d -print -quit)
    [ -n "$unpacked" ] || { echo "web: apt-get source $p unpacked nothing" >&2; exit 1; }
    mv "$unpacked" "$dir"
    rm -rf "$work"
  fi
  echo "$version $dir"
}

cmake_build() {  # cmake_build NAME SOURCE_DIR [cmake options]
  local name=$1 src=$2
  shift 2
  local b=$cache/build/$name
  rm -rf "$b"
  emcmake cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$b.log" 2>&1 || { tail -30 "$b.log" >&2; exit 1; }
  cmake --build "$b" -j"$jobs" >>"$b.log" 2>&1 || { tail -30 "$b.log" >&2; exit 1; }
  cmake --install "$b" >>"$b.log" 2>&1 || { tail -30 "$b.log" >&2; exit 1; }
}

build_one() {  # build_one PACKAGE SOURCE_DIR
  case "$1" in
    libsdl2)
      cmake_build "$1" "$2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF ;;
    freetype)
      cmake_build "$1" "$2" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON ;;
    libsdl2-ttf)
      cmake_build "$1" "$2" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF ;;
    libsdl2-mixer)
      # The game makes its sounds itself: the mixer needs no decoder.
      cmake_build "$1" "$2" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_OPUS=OFF \
        -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
        -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF ;;
    box2d)
      cmake_build "$1" "$2" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
        -DBOX2D_BUILD_DOCS=OFF ;;
  esac
}

if all_built; then exit 0; fi

write_source_index
echo "web: reading the release's source index" >&2
apt-get "${apt_opts[@]}" update -qq >&2

for p in "${packages[@]}"; do
  read -r version dir < <(fetch "$p")
  want=$(wanted_stamp "$p" "$version")
  if [ -f "$(stamp_of "$p")" ] && [ "$(cat "$(stamp_of "$p")")" = "$want" ]; then continue; fi
  echo "web: building $p $version with Emscripten" >&2
  start=$SECONDS
  build_one "$p" "$dir"
  echo "$want" > "$(stamp_of "$p")"
  echo "web: $p built in $((SECONDS - start)) s" >&2
done

# nlohmann-json is header-only: Debian's package provides it (the browser build sees only it,
# not the rest of the machine's headers).
mkdir -p "$prefix/include"
ln -sfn /usr/include/nlohmann "$prefix/include/nlohmann"
