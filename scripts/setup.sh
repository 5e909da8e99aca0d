# Shared by scripts/run and scripts/test: installs the Debian packages Vorlix needs when they are
# missing, then configures and builds. Sourced, not run.

VORLIX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VORLIX_BUILD=${VORLIX_BUILD:-$VORLIX_ROOT/build}

VORLIX_PACKAGES=(
    g++ cmake make pkg-config clang libclang-rt-14-dev
    libxcb-keysyms1-dev libxcb-xtest0-dev libxcb-damage0-dev
    qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libgl-dev libqt6opengl6-dev qt6-qpa-plugins
    libgtest-dev libgmock-dev libbenchmark-dev libpugixml-dev libexpat1-dev
    xvfb xauth icewm xdotool xclip x11-utils imagemagick fonts-dejavu-core python3 procps
    libreoffice-writer-nogui
    chromium firefox-esr
    dpkg-dev lintian desktop-file-utils appstream libxml2-utils shared-mime-info man-db file
)

vorlix_install_packages() {
    local missing=()
    local p
    for p in "${VORLIX_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Arguments go to the configure step (e.g. -DVORLIX_BUILD_TESTS=OFF).
vorlix_build() {
    cmake -S "$VORLIX_ROOT" -B "$VORLIX_BUILD" "$@"
    cmake --build "$VORLIX_BUILD" -j "$(nproc)"
}

# The unit tests once more, built with AddressSanitizer and UndefinedBehaviorSanitizer.
vorlix_build_sanitized() {
    cmake -S "$VORLIX_ROOT" -B "$VORLIX_BUILD-asan" -DVORLIX_SANITIZE=address,undefined \
        -DVORLIX_BUILD_TESTS=ON -DVORLIX_BUILD_BENCH=OFF -DVORLIX_WERROR=ON
    cmake --build "$VORLIX_BUILD-asan" -j "$(nproc)"
}

# The fuzz targets need clang and a build folder of their own.
vorlix_build_fuzzers() {
    CC=clang CXX=clang++ cmake -S "$VORLIX_ROOT" -B "$VORLIX_BUILD-fuzz" -DVORLIX_BUILD_FUZZ=ON \
        -DVORLIX_BUILD_TESTS=OFF -DVORLIX_BUILD_BENCH=OFF -DVORLIX_WERROR=ON
    cmake --build "$VORLIX_BUILD-fuzz" -j "$(nproc)" --target vorlix_fuzzers
}
