/*
 * Runs one fixed command on all the computers of a lab list and turns their answers into a class
 * report or a reset log. Both entry points read the list, send the command through
 * askEveryComputer and then go through the answers in the list's order. checkLab accepts an answer
 * only if rowsOf can read it as a complete table; resetLab goes by the exit status and passes the
 * output on line by line. In both, whyNoReport puts a failed answer into words, and the result is
 * an exit status: 0 for full success, 1 for a partial one, 2 when nothing could be asked.
 */
#include "lab_check.h"

#include "lab_list.h"
#include "messages.h"
#include "remote_run.h"

#include <charconv>
#include <iostream>
#include <optional>

namespace fs = std::filesystem;

namespace {

// What each computer runs: the kit's own words, nothing from the list or from an answer. A
// teacher's account goes through sudo without a password (the guide's sudoers rule allows
// exactly these command lines); root runs the kit itself.
std::string asRoot(std::string_view command)
{
    const std::string line(command);
    // With -n sudo fails at once instead of waiting for a password nobody can type; whyNoReport
    // recognises the message it leaves.
    return "if [ \"$(id -u)\" = 0 ]; then exec " + line + "; else exec sudo -n " + line + "; fi";
}
constexpr std::string_view kCheckCommand = "grix-lezione controlla --classe --formato tsv";
constexpr std::string_view kResetCommand = "grix-lezione azzera --classe --si";

// The exit statuses of the shell on the other side for a program it cannot find or run.
constexpr int kNotFound = 127;
constexpr int kNotRunnable = 126;
// The SSH client's own status when it could not connect or log in.
constexpr int kSshFailed = 255;
// Used both ways: what checkLab and resetLab return when the computers cannot be asked, and what a
// remote kit returns for options it does not accept.
constexpr int kBadCall = 2;

// Only 1 takes the singular: "1 studente", but "0 studenti".
std::string counted(std::size_t number, std::string_view one, std::string_view many)
{
    return std::to_string(number) + " " + std::string(number == 1 ? one : many);
}

bool has(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// The first line someone else's program wrote, as a terminal may show it, not too long.
std::string firstLine(std::string_view text)
{
    constexpr std::size_t kLongest = 200;
    while (!text.empty() && (text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    // Without a line end find_first_of gives npos and substr keeps the whole text. The cut to 200
    // bytes comes before `shown`.
    text = text.substr(0, text.find_first_of("\r\n"));
    return shown(text.substr(0, kLongest));
}

// Why the SSH client could not log in, from what it says (its messages are not translated).
std::string whySshFailed(const RemoteAnswer& answer)
{
    const std::string_view err = answer.err;
    if (has(err, "Permission denied")) {
        // The client lists in brackets the methods the server accepts. "Permission denied
        // (publickey,password)" means that a key was possible but refused; "Permission denied
        // (password)" means that no key would do. Without brackets the list is empty and counts as
        // the second case.
        const std::size_t open = err.find('(', err.find("Permission denied"));
        const std::string_view methods =
            open == std::string_view::npos ? std::string_view() : err.substr(open);
        if (!has(methods.substr(0, methods.find(')')), "publickey"))
            return "chiede una password: accetta solo l'accesso con password, e il controllo non "
                   "ne chiede";
        return "ha rifiutato la chiave: copiatela sul computer con ssh-copy-id";
    }
    if (has(err, "Host key verification failed") || has(err, "IDENTIFICATION HAS CHANGED"))
        return "la sua chiave di computer non è tra quelle conosciute (o è cambiata): "
               "collegatevi una volta con ssh per controllarla";
    if (has(err, "Could not resolve hostname")) return "irraggiungibile: nome sconosciuto";
    if (has(err, "Connection refused"))
        return "irraggiungibile: nessun server SSH in ascolto (spento o senza openssh-server?)";
    if (has(err, "timed out") || has(err, "No route to host") || has(err, "unreachable"))
        return "irraggiungibile: non risponde (spento o fuori rete?)";
    if (has(err, "Connection closed") || has(err, "Connection reset"))
        return "ha chiuso il collegamento prima di rispondere";
    return "ssh non riesce a collegarsi: " + firstLine(err);
}

// Why a computer gave no report the launcher can read, from how its answer ended.
std::string whyNoReport(const RemoteAnswer& answer, int connectSeconds)
{
    // The order matters, because one message can fit several tests. "sudo: grix-lezione: command
    // not found" mentions sudo but means a missing kit, so that test comes before both sudo tests,
    // and the one for a password comes before the general one.
    if (answer.stalled) {
        return "ha smesso di rispondere (nessuna risposta completa in " +
               std::to_string(connectSeconds + kAnswerSeconds) + " secondi)";
    }
    if (answer.tooLong) return "ha risposto con troppi dati per essere un controllo";
    if (answer.status == kSshFailed) return whySshFailed(answer);
    if (has(answer.err, "grix-lezione") &&
        (answer.status == kNotFound || has(answer.err, "not found")))
        return "il kit Grix non è installato (manca grix-lezione)";
    if (has(answer.err, "sudo:") && has(answer.err, "password"))
        return "sudo chiede una password: manca la regola di sudoers per grix-lezione (vedi la "
               "guida)";
    if (has(answer.err, "sudo")) return "sudo non permette il controllo: " + firstLine(answer.err);
    if (answer.status == kNotFound || answer.status == kNotRunnable)
        return "il kit Grix non è installato (manca grix-lezione)";
    if (answer.status == kBadCall && has(answer.err, "--formato"))
        return "il kit è troppo vecchio per rispondere in questo formato: aggiornatelo";
    if (!answer.err.empty()) return "risposta non valida: " + firstLine(answer.err);
    return "risposta non valida";
}

std::vector<std::string_view> cells(std::string_view line)
{
    // Empty cells are kept, so positions stay fixed: "a\t\tb" gives three cells, and an empty line
    // gives one empty cell.
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t tab = line.find('\t');
        parts.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return parts;
        line.remove_prefix(tab + 1);
    }
}

// The rows of a computer's table, under the list's name for it; nothing when the answer is
// not that table. What another computer wrote is shown again, as a learner's bytes are.
std::optional<std::vector<ReportRow>> rowsOf(const RemoteAnswer& answer, const std::string& name)
{
    // Status 1 is accepted as well as 0, since a check can end with 1 and still have a full table.
    // The final '\n' shows that the last row is whole, and it also guarantees that each search for
    // a line end in the loop below finds one.
    if ((answer.status != 0 && answer.status != 1) || !answer.out.starts_with(kTsvHeader) ||
        !answer.out.ends_with('\n'))
        return std::nullopt;
    std::string_view rest = std::string_view(answer.out).substr(kTsvHeader.size());
    std::vector<ReportRow> rows;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::vector<std::string_view> row = cells(rest.substr(0, end));
        rest.remove_prefix(end + 1);
        // One bad row rejects the whole answer, so a damaged table is never counted in part. The
        // second cell is not used: the list's own name stands in its place.
        if (row.size() != 7 || row[0] != "1" || row[2].empty()) return std::nullopt;
        const std::optional<LearnerState> state = stateNamed(row[4]);
        std::size_t line = 0;
        if (!row[6].empty()) {
            // The number must fill the cell: "12x" stops early and a number too large gives an
            // error, and both reject the answer. An empty cell leaves the line at 0.
            const auto [stop, error] =
                std::from_chars(row[6].data(), row[6].data() + row[6].size(), line);
            if (error != std::errc() || stop != row[6].data() + row[6].size()) return std::nullopt;
        }
        if (!state) return std::nullopt;
        rows.push_back({name, shown(row[2]), shown(row[3]), *state, shown(row[5]), line});
    }
    return rows;
}

std::optional<std::vector<RemoteAnswer>> askEveryComputer(const std::vector<LabComputer>& computers,
                                                          std::string_view command,
                                                          int connectSeconds)
{
    // The names keep the list's order, because both callers match answer i with computer i.
    std::vector<std::string> names;
    for (const LabComputer& computer : computers)
        names.push_back(computer.name);
    return runOnComputers(names, asRoot(command), connectSeconds);
}

} // namespace

int checkLab(const fs::path& list, ReportFormat format, int connectSeconds)
{
    const std::optional<std::vector<LabComputer>> computers = readLabList(list);
    if (!computers) return kBadCall;
    const std::optional<std::vector<RemoteAnswer>> answers =
        askEveryComputer(*computers, kCheckCommand, connectSeconds);
    if (!answers) return kBadCall;

    // Printed only once the list is read and the answers are in, so the earlier returns leave no
    // half-begun report.
    std::cout << reportStart(format);
    std::size_t rowsWritten = 0;
    std::size_t learners = 0;
    std::size_t done = 0;
    std::size_t answered = 0;
    for (std::size_t i = 0; i < computers->size(); ++i) {
        const std::string& name = (*computers)[i].name;
        std::optional<std::vector<ReportRow>> rows = rowsOf((*answers)[i], name);
        if (!rows) {
            // A computer without a usable answer still gets one row, with the reason in it, so it
            // does not vanish from the report.
            rows = {{name, "", "", LearnerState::NotChecked,
                     "non controllato, " + whyNoReport((*answers)[i], connectSeconds), 0}};
        } else {
            ++answered;
        }
        for (const ReportRow& row : *rows) {
            // The count runs across all computers, so the flag is true for the first row of the
            // whole report, not for the first of each computer.
            std::cout << reportRow(format, row, rowsWritten++ == 0, true);
            // The row made up for an unchecked computer has no account, so it is printed but not
            // counted as a learner.
            if (row.account.empty()) continue;
            ++learners;
            if (row.state == LearnerState::Done) ++done;
        }
    }
    const std::string summary = "Passo 2 fatto da " + counted(done, "studente", "studenti") +
                                " su " + std::to_string(learners) +
                                "; computer controllati: " + std::to_string(answered) + " su " +
                                std::to_string(computers->size()) + ".";
    std::cout << reportEnd(format, done, learners, summary);
    // An unchecked computer rules out success even if the learners seen are all done: 12 of 12
    // learners with 3 of 4 computers gives 1. No learners at all, with every computer answering,
    // gives 0.
    return done == learners && answered == computers->size() ? 0 : 1;
}

int resetLab(const fs::path& list, int connectSeconds)
{
    const std::optional<std::vector<LabComputer>> computers = readLabList(list);
    if (!computers) return kBadCall;
    const std::optional<std::vector<RemoteAnswer>> answers =
        askEveryComputer(*computers, kResetCommand, connectSeconds);
    if (!answers) return kBadCall;

    std::size_t reset = 0;
    for (std::size_t i = 0; i < computers->size(); ++i) {
        const std::string& name = (*computers)[i].name;
        const RemoteAnswer& answer = (*answers)[i];
        // A kit that answered says what it did on stdout, even when it failed somewhere.
        const bool ran = !answer.stalled && !answer.tooLong &&
                         (answer.status == 0 || answer.status == 1) && !answer.out.empty();
        if (!ran) {
            std::cout << name << ": non azzerato, " << whyNoReport(answer, connectSeconds) << "\n";
            continue;
        }
        // Standard output comes first, then the errors, each line under the computer's name so
        // that the log stays readable when several computers write.
        for (std::string_view rest : {std::string_view(answer.out), std::string_view(answer.err)}) {
            while (!rest.empty()) {
                const std::size_t end = rest.find('\n');
                std::cout << name << ": " << shown(rest.substr(0, end)) << "\n";
                // A last line without a line end is printed too, and then the rest is emptied;
                // adding 1 to npos would give 0 and the loop would never end.
                rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
            }
        }
        // A computer that ended with 1 has had its lines printed but does not count as reset, so
        // the final status becomes 1.
        if (answer.status == 0) ++reset;
    }
    std::cout << "File lmhosts iniziale a posto su " << counted(reset, "computer", "computer")
              << " su " << computers->size() << ".\n";
    return reset == computers->size() ? 0 : 1;
}
