# shellcheck shell=bash
# Signs the Windows kit's programs and MSI with a lab's code-signing certificate, using
# Debian's osslsigncode. Sourced by scripts/package-windows and by the signing test. Set:
#   GRIX_SIGN_PFX            the certificate with its private key, as a .pfx (PKCS#12) file
#   GRIX_SIGN_PASSWORD_FILE  a file whose first line is the .pfx's password; unset when it
#                            has none (the password never appears on a command line)
#   GRIX_SIGN_TIMESTAMP_URL  optional: a time-stamping server (RFC 3161), so that the
#                            signatures stay valid after the certificate expires

grix_signing_requested() {
    [ -n "${GRIX_SIGN_PFX:-}" ]
}

# Says what is wrong with the signing settings, before anything is built.
grix_check_signing() {
    if [ ! -r "$GRIX_SIGN_PFX" ]; then
        echo "Non riesco a leggere il certificato per la firma GRIX_SIGN_PFX=$GRIX_SIGN_PFX:" >&2
        echo "serve un file .pfx con il certificato e la sua chiave privata." >&2
        return 1
    fi
    if [ -n "${GRIX_SIGN_PASSWORD_FILE:-}" ] && [ ! -r "$GRIX_SIGN_PASSWORD_FILE" ]; then
        echo "Non riesco a leggere il file della password GRIX_SIGN_PASSWORD_FILE=$GRIX_SIGN_PASSWORD_FILE." >&2
        return 1
    fi
}

# Signs each file in place (SHA-256). A file that cannot be signed is left as it was.
grix_sign_windows() { # FILE...
    local file
    local options=(-pkcs12 "$GRIX_SIGN_PFX" -h sha256 -n Grix)
    [ -z "${GRIX_SIGN_PASSWORD_FILE:-}" ] || options+=(-readpass "$GRIX_SIGN_PASSWORD_FILE")
    [ -z "${GRIX_SIGN_TIMESTAMP_URL:-}" ] || options+=(-ts "$GRIX_SIGN_TIMESTAMP_URL")
    for file in "$@"; do
        rm -f "$file.signed"
        if ! osslsigncode sign "${options[@]}" -in "$file" -out "$file.signed" >/dev/null; then
            rm -f "$file.signed"
            echo "La firma di $file non è riuscita: controlla il certificato ($GRIX_SIGN_PFX)" >&2
            echo "e la sua password (GRIX_SIGN_PASSWORD_FILE)${GRIX_SIGN_TIMESTAMP_URL:+, e che il server $GRIX_SIGN_TIMESTAMP_URL risponda}." >&2
            return 1
        fi
        mv "$file.signed" "$file"
    done
}
