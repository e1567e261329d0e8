#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The forms a check's report takes: the lines a teacher reads, or a table and a document
// that other programs read. The same rows make all three, so a reason reads alike in each.
enum class ReportFormat { Text, Tsv, Json };

// The format a name of --formato stands for.
std::optional<ReportFormat> reportFormatNamed(std::string_view name);

enum class LearnerState { Done, NotDone, NotPrepared, NotChecked };

// The state as it is written in the table and the document, and back.
std::string_view stateName(LearnerState state);
std::optional<LearnerState> stateNamed(std::string_view name);

// One learner's result, or one computer that could not be checked (no account then). Every
// text is already shown as a terminal may show it.
struct ReportRow {
    std::string computer;
    std::string account;
    std::string folder;
    LearnerState state = LearnerState::NotDone;
    std::string reason;   // the words after "account (folder): " of the text line
    std::size_t line = 0; // the hosts file's line the reason is about; 0 for none
};

// The text line of a row, without the computer's name in front.
std::string textLine(const ReportRow& row);

// What comes before the rows, a row (`first` for the first one), and what ends the report:
// the text's closing line is `summary`, which the document carries too with the counts.
std::string reportStart(ReportFormat format);
std::string reportRow(ReportFormat format, const ReportRow& row, bool first, bool withComputer);
std::string reportEnd(ReportFormat format, std::size_t done, std::size_t learners,
                      std::string_view summary);

// The table's header line, which names the version of its columns.
inline constexpr std::string_view kTsvHeader =
    "versione\tcomputer\taccount\tcartella\tstato\tmotivo\triga\n";
