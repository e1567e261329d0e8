/*
 * Turns check results into text, a tab-separated table or a JSON document. The caller writes
 * reportStart, then reportRow for each row, then reportEnd; the JSON is well formed only when all
 * three are joined in that order. The functions keep no state, so the caller says which row is
 * first. State names come from one table, read in both directions.
 */
#include "report_format.h"

#include <utility>

namespace {

// Written at the front of each table row and once at the top of the JSON.
constexpr std::string_view kVersion = "1";

constexpr std::pair<LearnerState, std::string_view> kStateNames[] = {
    {LearnerState::Done, "fatto"},
    {LearnerState::NotDone, "non-fatto"},
    {LearnerState::NotPrepared, "non-preparata"},
    {LearnerState::NotChecked, "non-controllabile"},
};

// Rows hold shown text, which has no tab or line break; a stray one still cannot split a
// cell.
std::string tsvCell(std::string_view text)
{
    // One space for each such character, so the row keeps its seven columns.
    std::string cell;
    for (const char c : text)
        cell += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
    return cell;
}

std::string jsonString(std::string_view text)
{
    constexpr char kDigits[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20) {
            quoted += "\\u00";
            quoted += kDigits[byte >> 4];
            quoted += kDigits[byte & 0xF];
        } else {
            // Bytes of UTF-8 letters are 0x80 or more and pass unchanged.
            quoted += c;
        }
    }
    return quoted + "\"";
}

} // namespace

std::optional<ReportFormat> reportFormatNamed(std::string_view name)
{
    if (name == "testo") return ReportFormat::Text;
    if (name == "tsv") return ReportFormat::Tsv;
    if (name == "json") return ReportFormat::Json;
    return std::nullopt;
}

std::string_view stateName(LearnerState state)
{
    for (const auto& [each, name] : kStateNames) {
        if (each == state) return name;
    }
    // Reached only by a value that is not in the table.
    return {};
}

std::optional<LearnerState> stateNamed(std::string_view name)
{
    for (const auto& [state, each] : kStateNames) {
        if (each == name) return state;
    }
    return std::nullopt;
}

std::string textLine(const ReportRow& row)
{
    // Without an account the row is about a whole computer, so there is no learner to name.
    if (row.account.empty()) return row.reason;
    return row.account + " (" + row.folder + "): " + row.reason;
}

std::string reportStart(ReportFormat format)
{
    switch (format) {
    case ReportFormat::Text:
        return {};
    case ReportFormat::Tsv:
        return std::string(kTsvHeader);
    case ReportFormat::Json:
        // Leaves the array and the object open for reportEnd to close.
        return "{\"versione\": " + std::string(kVersion) + ", \"righe\": [";
    }
    return {};
}

std::string reportRow(ReportFormat format, const ReportRow& row, bool first, bool withComputer)
{
    const std::string line = row.line == 0 ? std::string() : std::to_string(row.line);
    switch (format) {
    case ReportFormat::Text:
        // withComputer matters only here; the other two formats carry the computer in every row.
        return (withComputer ? row.computer + ": " : std::string()) + textLine(row) + "\n";
    case ReportFormat::Tsv:
        return std::string(kVersion) + "\t" + tsvCell(row.computer) + "\t" + tsvCell(row.account) +
               "\t" + tsvCell(row.folder) + "\t" + std::string(stateName(row.state)) + "\t" +
               tsvCell(row.reason) + "\t" + line + "\n";
    case ReportFormat::Json:
        // The comma goes before each row but the first, so nobody needs to know which row is the
        // last.
        return std::string(first ? "\n" : ",\n") + "  {\"computer\": " + jsonString(row.computer) +
               ", \"account\": " + jsonString(row.account) +
               ", \"cartella\": " + jsonString(row.folder) +
               ", \"stato\": " + jsonString(stateName(row.state)) +
               ", \"motivo\": " + jsonString(row.reason) +
               ", \"riga\": " + (line.empty() ? "null" : line) + "}";
    }
    return {};
}

std::string reportEnd(ReportFormat format, std::size_t done, std::size_t learners,
                      std::string_view summary)
{
    switch (format) {
    case ReportFormat::Text:
        return std::string(summary) + "\n";
    case ReportFormat::Tsv:
        return {};
    case ReportFormat::Json:
        // With no rows the array still closes properly, as an empty one.
        return "\n], \"fatti\": " + std::to_string(done) +
               ", \"studenti\": " + std::to_string(learners) +
               ", \"riepilogo\": " + jsonString(summary) + "}\n";
    }
    return {};
}
