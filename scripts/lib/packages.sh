# shellcheck shell=bash
# shellcheck disable=SC2034 # the lists are read by the scripts that source this file
# Installs the Debian packages named, those that are missing only. Sourced by the scripts.

# The packages that every build needs, and those the game window adds.
GRIX_BUILD_PACKAGES="cmake g++ make"
GRIX_GAME_PACKAGES="qt6-base-dev libxcb1-dev libfontconfig-dev fonts-dejavu-core qt6-translations-l10n"
# What the learner's shell from ./scripts/play offers: a pager for LEGGIMI.txt and a plain
# editor for lmhosts, which a minimal system lacks.
GRIX_LEARNER_PACKAGES="less nano"
# The Windows kit: its cross compiler and the MSI's builder (wixl, with msitools' msibuild
# and msiinfo); the signer, for a lab that signs its kit; Wine to test the programs, a
# throwaway certificate to test the signing, and a terminal (script) for Wine's console.
GRIX_WINDOWS_BUILD_PACKAGES="g++-mingw-w64-x86-64 wixl msitools"
GRIX_WINDOWS_SIGN_PACKAGES="osslsigncode"
GRIX_WINDOWS_TEST_PACKAGES="wine wine64 $GRIX_WINDOWS_SIGN_PACKAGES openssl bsdutils"
# The lab test: one SSH server per computer of a lab on the loopback, the client that
# reaches them, sudo for the teacher's account that goes through the kit's sudo rule, and
# the Python that drives the test and reads its reports.
GRIX_LAB_TEST_PACKAGES="openssh-server openssh-client sudo python3"
# clang with its sanitizer and libFuzzer runtimes, and the symbolizer for readable reports.
# Unversioned names: Debian 12 and 13 both have them, each for its own clang.
GRIX_SANITIZE_PACKAGES="clang libclang-rt-dev llvm"

grix_missing_packages() {
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            printf '%s ' "$package"
    done
}

# Desktops the game's error box is played on, with their panels: only what they need to run
# (their recommended packages would more than double the download).
GRIX_DESKTOP_PACKAGES="xfwm4 xfce4-panel marco mate-panel mate-settings-daemon-common icewm fluxbox"

# grix_install_packages [--no-install-recommends] PACKAGE...
grix_install_packages() {
    local missing only=""
    if [ "${1:-}" = "--no-install-recommends" ]; then
        only=$1
        shift
    fi
    if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
        echo "This script installs its packages with apt-get (Debian 12 or 13). On another system install" >&2
        echo "these by hand, then run it again: $*" >&2
        exit 1
    fi
    missing=$(grix_missing_packages "$@")
    [ -n "$missing" ] || return 0

    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "Missing packages: $missing" >&2
            echo "Install them as root with: apt-get install -y $missing" >&2
            exit 1
        fi
        sudo="sudo"
    fi
    echo "Installing missing packages: $missing"
    if ! $sudo apt-get update -q; then
        echo "Could not read the package lists (apt-get update failed)." >&2
        echo "Check the network and the apt sources, then run this again." >&2
        exit 1
    fi
    local unknown
    # shellcheck disable=SC2086 # one word per package
    unknown=$(grix_unknown_packages $missing)
    if [ -n "$unknown" ]; then
        echo "This release has no package called: $unknown" >&2
        echo "It may call it otherwise (apt-cache search NAME); install it by hand, then run this again." >&2
        exit 1
    fi
    # shellcheck disable=SC2086 # one word per package
    if ! DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q $only $missing; then
        echo "Could not install: $missing" >&2
        echo "Check the network and the apt sources, or install them by hand: apt-get install -y $missing" >&2
        exit 1
    fi
    case " $missing " in
    *" openssh-server "*) grix_keep_ssh_server_off "$sudo" ;;
    esac
}

# Installing openssh-server starts the machine's own SSH server and has it start at every
# boot. The tests start servers of their own on the loopback and need only the program, so
# a server that these scripts installed is stopped and left off, as the machine had it.
grix_keep_ssh_server_off() {
    local sudo=$1
    echo "Stopping the SSH server that openssh-server started: the tests start their own."
    if [ -d /run/systemd/system ]; then
        $sudo systemctl disable --now ssh.service ssh.socket >/dev/null 2>&1 || true
    elif command -v update-rc.d >/dev/null 2>&1; then
        $sudo invoke-rc.d ssh stop >/dev/null 2>&1 || true
        $sudo update-rc.d ssh disable >/dev/null 2>&1 || true
    fi
}

# The names among those given that the package lists do not know.
grix_unknown_packages() {
    local package
    for package in "$@"; do
        apt-cache show --no-all-versions "$package" >/dev/null 2>&1 || printf '%s ' "$package"
    done
}

# What ./scripts/package and the package test add: dpkg-shlibdeps and file for CPack's
# .deb, and the checkers of the package, its desktop entries and its metainfo.
GRIX_PACKAGE_PACKAGES="dpkg-dev file lintian desktop-file-utils appstream"
