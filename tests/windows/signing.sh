#!/usr/bin/env bash
# The signing of ./scripts/package-windows with a throwaway self-signed certificate: a
# program and the MSI come out signed by it (osslsigncode verify, trusting that certificate
# alone), the signed program still runs as before under Wine, and a wrong password leaves
# the file unsigned, with a message.
#   signing.sh PROJECT_DIR PROGRAM.exe KIT.msi WINE_TOOL WORK
set -eu

project=$1 program=$2 msi=$3 wine_tool=$4 work=$5

# shellcheck source=tests/lib/expect.sh
. "$(dirname "$0")/../lib/expect.sh"

rm -rf "$work"
mkdir -p "$work"
cd "$work"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Laboratorio di prova Grix" \
    -addext extendedKeyUsage=codeSigning -keyout key.pem -out certificate.pem 2>/dev/null
printf 'una password di prova\n' >password.txt
openssl pkcs12 -export -inkey key.pem -in certificate.pem -passout file:password.txt -out lab.pfx

verify() { # FILE
    osslsigncode verify -CAfile certificate.pem -in "$1" 2>&1
}

cp "$program" program.exe
cp "$msi" kit.msi
verify program.exe >/dev/null && fail "osslsigncode verify accepts the unsigned program"

. "$project/scripts/lib/sign-windows.sh"
GRIX_SIGN_PFX=lab.pfx GRIX_SIGN_PASSWORD_FILE=password.txt
grix_check_signing || fail "the signing settings were refused"
grix_sign_windows program.exe kit.msi || fail "signing failed"
for file in program.exe kit.msi; do
    report=$(verify "$file") || fail "$file does not verify:"$'\n'"$report"
    case "$report" in
    *"Subject: /CN=Laboratorio di prova Grix"*"Signature verification: ok"*) ;;
    *) fail "$file is not signed by the lab's certificate:"$'\n'"$report" ;;
    esac
done

# The same words and status from the signed program as from the one built.
expected_status=0
expected=$("$wine_tool" "$program" </dev/null) || expected_status=$?
status=0
output=$("$wine_tool" program.exe </dev/null) || status=$?
[ "$output" = "$expected" ] && [ "$status" -eq "$expected_status" ] ||
    fail "the signed program answers differently (status $status): $output"

cp "$program" unsigned.exe
printf 'una password sbagliata\n' >wrong.txt
GRIX_SIGN_PASSWORD_FILE=wrong.txt
message=$(grix_sign_windows unsigned.exe 2>&1) && fail "signing with a wrong password succeeded"
cmp -s "$program" unsigned.exe || fail "a failed signing changed the program"
[[ $message == *"La firma di unsigned.exe non è riuscita"* ]] || fail "no message for the failed signing: $message"
echo "The program and the MSI are signed and verify; a wrong password signs nothing."
