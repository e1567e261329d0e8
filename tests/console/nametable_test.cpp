/*
 * Checks the tool's exact answers to its command line: the connection list without arguments, the
 * name table for "-A" with the server's address, and a usage text or a refusal otherwise. Each row
 * of kCases goes through checkToolCase, and the expected texts are compared whole, so a changed
 * blank or newline fails a row.
 */
#include "test_settings.h"
#include "tool_case.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kAddress = TEST_SERVER_ADDRESS;

const std::string kConnections = "\nConnessioni attive\n\n"
                                 "  Proto  Indirizzo locale         Indirizzo remoto"
                                 "             Stato\n\n";

// The pieces are joined at compile time, so TEST_AUTHOR_EMAIL must be a string literal and not a
// variable.
const std::string kUsage =
    "\n\nVisualizza statistiche su protocollo e connessioni di rete TCP/IP correnti.\n\n"
    "Grixstat [-A] [IP]\n\n"
    "  -A            Visualizza tutte le connessioni e le porte di ascolto.\n"
    "                Visualizza le statistiche Ethernet.\n"
    "\n\nProgramma creato da... Dalvorin <" TEST_AUTHOR_EMAIL ">\n";

const std::string kRefusal = "\nNon sono abilitato a fare altre funzioni :)\n";

const std::string kNameTable = "\n\n"
                               " Name                Type        Status\n"
                               "---------------------------------------------\n"
                               "SERVER         <00>  UNIQUE      Registered\n"
                               "MEDIA SPAZIO   <00>  GROUP       Registered\n"
                               "SERVER         <03>  UNIQUE      Registered\n"
                               "SERVER         <20>  UNIQUE      Registered\n"
                               "MEDIA SPAZIO   <1E>  GROUP       Registered\n"
                               "\n";

// Rows that stop after the expected text take ToolCase's defaults for the rest. The rows with the
// exact address expect status 1 and a 1000 ms pause, even when further arguments follow or the
// reader is gone. The near misses differ from it by one character, as substr does by dropping the
// last one, so a comparison by prefix or by numeric value would be caught. Hosts{} equals
// Hosts::missing(), since kind starts as Missing.
const ToolCase kCases[] = {
    {"NoArguments", {}, kConnections},
    {"LowerCaseOption", {"-a", kAddress}, kUsage},
    {"EmptyOption", {""}, kUsage},
    {"OtherOption", {"-n"}, kUsage},
    {"OptionWithTrailingBlank", {"-A ", kAddress}, kUsage},
    {"OptionAlone", {"-A"}, kRefusal},
    {"ServerAddress", {"-A", kAddress}, kNameTable, 1, 1000},
    {"ServerAddressThenMore", {"-A", kAddress, "-A", "x"}, kNameTable, 1, 1000},
    {"AddressWithTrailingBlank", {"-A", kAddress + " "}, kRefusal},
    {"AddressWithLeadingBlank", {"-A", " " + kAddress}, kRefusal},
    {"AddressWithLeadingZero", {"-A", "0" + kAddress}, kRefusal},
    {"AddressCutShort", {"-A", kAddress.substr(0, kAddress.size() - 1)}, kRefusal},
    {"EmptyAddress", {"-A", ""}, kRefusal},
    {"ServerName", {"-A", "SERVER"}, kRefusal},

    {"EmptyArgumentVector", {}, kConnections, 1, 0, Hosts::missing(), Start::WithEmptyArgv},
    {"ReaderGone", {}, "", 1, 0, Hosts::missing(), Start::WithReaderGone},
    {"ReaderGoneDuringUsage", {"-a"}, "", 1, 0, Hosts::missing(), Start::WithReaderGone},
    {"ReaderGoneBeforeTable", {"-A", kAddress}, "", 1, 1000, Hosts{}, Start::WithReaderGone},
};

class NameTable : public testing::TestWithParam<ToolCase> {};

TEST_P(NameTable, AnswersExactly)
{
    checkToolCase(TOOL_PATH, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Grixstat, NameTable, testing::ValuesIn(kCases), caseName);

} // namespace
