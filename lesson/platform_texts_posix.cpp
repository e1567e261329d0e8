/*
 * Supplies the launcher's wording for POSIX systems: terminal phrases, slash-ended folders, and
 * commands prefixed with sudo for root.
 */
#include "platform_texts.h"

const PlatformTexts kPlatformTexts = {
    "apri un terminale",
    "~/",
    "prepara se serve e apre un terminale in comandi/",
    "Lanciato da root sulla cartella di uno studente, lavora con i diritti\n"
    "dello studente. ",
    "Controlla come root, per esempio: sudo ",
};

std::string wholeClassHint()
{
    return "Per controllare tutta la classe: sudo grix-lezione controlla --classe";
}
