# shellcheck shell=bash
# The end of ./scripts/play, once the build is done: lays out the lesson folder with the
# build's launcher, then opens a shell in its comandi/ with the build's programs on PATH or,
# without a terminal, prints the one command line that does it. Sourced by scripts/play.

# grix_enter_lesson BIN_FOLDER LESSON_FOLDER
grix_enter_lesson() {
    local bin=$1 lesson=$2 said status=0
    said=$("$bin/grix-lezione" prepara "$lesson") || status=$?
    # The launcher's own "open a terminal" line leaves bin/ off PATH: ours below replaces it.
    if [ -n "$said" ]; then
        printf '%s\n' "$said" | grep -vi 'un terminale' || true
    fi
    [ "$status" -eq 0 ] || return "$status"

    if [ ! -t 0 ]; then
        echo "Per giocare apri un terminale e scrivi:"
        # %q quotes any name, quotes and odd bytes included, so the line pastes as it is.
        # shellcheck disable=SC2016 # $PATH is for the shell the line is pasted into
        printf '    cd %q && PATH=%q:"$PATH" bash\n' "$lesson/comandi" "$bin"
        return 0
    fi
    cd "$lesson/comandi" || return
    echo
    echo "Benvenuto nella lezione Grix. Comincia da LEGGIMI.txt: less LEGGIMI.txt (q per uscire)."
    echo "Per modificare un file usa nano: nano ../windows/lmhosts (Ctrl+O salva, Ctrl+X esce)."
    echo "Per finire scrivi: exit"
    echo
    PATH="$bin:$PATH" exec bash -i
}
