# shellcheck shell=bash
# The Wine environment and session every Windows test runs in: the console tools' shared
# session (tests/windows), each game window's own (game/win32/tests), and the launcher of
# single programs.

# The prefix, no Wine messages mixed into what a test reads, no offer to install Mono or
# Gecko, and a UTF-8 locale: Wine turns programs' output into the bytes of the locale's
# character set, and with none set (a bare CI shell) an accented letter in a path came out
# as two other characters. Nothing outside the prefix: no menu builder, which would write
# the prefix's Start menu and file types into the desktop's menus in $HOME, and the
# session's own files (Debian's Wine keeps them in $TMPDIR) inside the prefix. Debian 13's
# Wine 10 aborts ("free(): invalid pointer") whenever TMPDIR is set: there the session's
# files go to a folder of Wine's own in /tmp.
grix_wine_environment() {
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
    export LC_ALL=C.UTF-8
    case $(wine --version 2>/dev/null) in
        wine-[1-9][0-9].*) unset TMPDIR ;;
        *)
            export TMPDIR=$1/tmp
            mkdir -p "$TMPDIR"
            ;;
    esac
}

# Starts the session in $WINEPREFIX. Wine's own background programs keep the standard
# streams of whoever starts them, so they are started here with none: a test that reads a
# program's output to its end does not wait for them. On failure says why and returns 1.
grix_start_wine_session() {
    local tool
    for tool in wine wineserver wineboot; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "$tool is missing: apt-get install wine wine64" >&2
            return 1
        fi
    done
    mkdir -p "$WINEPREFIX"
    # A session left over from a run that was cut short would keep the new one out.
    grix_stop_wine_session
    wineserver -w </dev/null >/dev/null 2>&1 || true
    if ! wineserver -p </dev/null >/dev/null 2>&1; then
        echo "wineserver could not start for the Wine prefix $WINEPREFIX" >&2
        return 1
    fi
    if ! wineboot -i </dev/null >/dev/null 2>&1; then
        echo "wineboot could not prepare the Wine prefix $WINEPREFIX" >&2
        return 1
    fi
}

# Stops the session and waits until its server has gone.
grix_stop_wine_session() {
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
}
