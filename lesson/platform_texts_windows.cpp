/*
 * Supplies the launcher's wording for Windows: Command Prompt phrases, backslash-ended folders,
 * and administrator hints in place of sudo.
 */
#include "platform_texts.h"

#include "caller.h"

const PlatformTexts kPlatformTexts = {
    "apri il Prompt dei comandi",
    "%USERPROFILE%\\",
    "prepara se serve e apre il Prompt dei comandi in comandi\\",
    "Lanciato da un amministratore sulla cartella di uno studente, lavora con\n"
    "i propri diritti e rifiuta collegamenti e giunzioni in tutto il percorso.\n",
    "Controlla da amministratore, per esempio: ",
};

std::string wholeClassHint()
{
    // Built at each call, since launcherCommand() works out the command to show.
    return "Per controllare tutta la classe, da un Prompt dei comandi aperto come "
           "amministratore: " +
           launcherCommand() + " controlla --classe";
}
