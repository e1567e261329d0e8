/*
 * Compares the complete output of the tool at TOOL_PATH with fixed Italian texts. Each row of the
 * table pairs a command line with one expected text, and the parameterized test hands the rows one
 * at a time to checkToolCase, which runs the tool and does the comparing. The strings are built at
 * start-up in the order written, so kSucceeded must stay above the texts that append it, and all
 * of them above the table that copies them.
 */
#include "test_settings.h"
#include "tool_case.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kSucceeded = "Esecuzione comando riuscita.\n";
const std::string kRefusal = "\nNon ho tutte queste funzioni. Leggi il file LEGGIMI.txt";
// Like kRefusal, this ends without a newline and without kSucceeded; the comparison is exact, so
// adding either would fail the rows that use it.
const std::string kNoNetwork =
    "\nErrore 3545: Impossibile attivare o disattivare la rete da una finestra di\nMS-DOS.";

const std::string kHelp =
    "Per ulteriori informazioni su uno specifico comando NET\n"
    "Microsoft, digitare il nome del comando seguito da /?\n"
    "(ad esempio, NET VIEW /?).\n\n"
    "NET CONFIG   Visualizza le impostazioni correnti del gruppo di lavoro.\n"
    "NET DIAG     Esegue Microsoft Network Diagnostics per\n"
    "             la visualizzazione delle informazioni diagnostiche della rete.\n"
    "NET HELP     Visualizza informazioni sui comandi e\n"
    "             sui messaggi di errore.\n"
    "NET INIT     Carica i driver del protocollo e della scheda di rete senza\n"
    "             effettuare il binding a Protocol Manager.\n"
    "NET LOGOFF   Interrompe la connessione tra il computer e le\n"
    "             risorse condivise.\n"
    "NET LOGON    Identifica l'utente come membro del gruppo di lavoro.\n"
    "NET PASSWORD Modifica la password di accesso.\n"
    "NET PRINT    Visualizza informazioni sulle code di stampa\n"
    "             e controlla i processi di stampa.\n"
    "NET START    Avvia i servizi.\n"
    "NET STOP     Arresta i servizi.\n"
    "NET TIME     Visualizza l'ora attuale o sincronizza l'orologio del computer\n"
    "             con il server di riferimento orario di Microsoft Windows per\n"
    "             Workgroup, Windows NT, Windows 95 o NetWare.\n"
    "NET USE      Connette o disconnette da una risorsa\n"
    "             condivisa oppure visualizza informazioni sulle\n"
    "             connessioni.\n"
    "NET VER      Visualizza il tipo e il numero di versione del redirector\n"
    "             del gruppo di lavoro in uso.\n"
    "NET VIEW     Visualizza un elenco dei computer che condividono\n"
    "             risorse oppure un elenco di risorse condivise\n"
    "             su un computer specifico.\n"
    "\nProgramma creato da Dalvorin <" TEST_AUTHOR_EMAIL ">\n" +
    kSucceeded;

const std::string kShares = "\nCondivisione Tipo         Commento\n"
                            "------------------------------------\n"
                            "COLORI                    Stampa\n"
                            "DISCO SERVER              Disco\n"
                            "LPT1                      Stampa\n" +
                            kSucceeded;

// Rows that stop after the expected text take ToolCase's defaults, so status 1 is expected even of
// answers that end in kSucceeded. An empty list passes no argument and expects the help, while
// {""} passes one empty argument and expects the refusal. The last rows must spell out status,
// pause and hosts to reach the start mode. With the reader gone the output is "", so the status is
// what tells: a tool killed by SIGPIPE would give -1 instead of 1.
const ToolCase kCases[] = {
    {"NoArguments", {}, kHelp},
    {"ViewAlone", {"view"}, kNoNetwork},
    {"UpperCaseViewAlone", {"VIEW"}, kRefusal},
    {"OtherSubcommand", {"use"}, kRefusal},
    {"EmptyArgument", {""}, kRefusal},
    {"ViewServer", {"view", "\\\\SERVER"}, kShares},
    {"UpperCaseViewServer", {"VIEW", "\\\\SERVER"}, kRefusal},
    {"OtherSubcommandServer", {"use", "\\\\SERVER"}, kRefusal},
    {"ServerWithoutBackslashes", {"view", "SERVER"}, kNoNetwork},
    {"ServerInLowerCase", {"view", "\\\\server"}, kNoNetwork},
    {"ServerWithOneBackslash", {"view", "\\SERVER"}, kNoNetwork},
    {"ServerWithTrailingBlank", {"view", "\\\\SERVER "}, kNoNetwork},
    {"SharePath", {"view", "\\\\SERVER\\DISCO SERVER"}, kNoNetwork},
    {"ThreeArguments", {"view", "\\\\SERVER", "/all"}, ""},
    {"ThreeEmptyArguments", {"", "", ""}, ""},

    {"EmptyArgumentVector", {}, kHelp, 1, 0, Hosts::missing(), Start::WithEmptyArgv},
    {"ReaderGoneDuringHelp", {}, "", 1, 0, Hosts::missing(), Start::WithReaderGone},
    {"ReaderGoneDuringShares", {"view", "\\\\SERVER"}, "", 1, 0, Hosts{}, Start::WithReaderGone},
};

class Shares : public testing::TestWithParam<ToolCase> {};

TEST_P(Shares, AnswersExactly)
{
    checkToolCase(TOOL_PATH, GetParam());
}

// caseName puts the row's name into the test's name, as in
// Grixnet/Shares.AnswersExactly/ViewServer, so names must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Grixnet, Shares, testing::ValuesIn(kCases), caseName);

} // namespace
