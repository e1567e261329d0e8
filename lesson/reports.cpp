/*
 * Checks or resets the lesson folders of one or many learners and reports the outcome. Work on a
 * folder goes through runAs or runEachAs, which are given the folder and a Reader built by
 * readerFor. checkMany hands each row to a worker as plain words, which checkedRow turns back into
 * a target, a format and a position. A status of 0 means done throughout, and the totals and the
 * exit status are counted from these.
 */
#include "reports.h"

#include "caller.h"
#include "computer_name.h"
#include "hosts_check.h"
#include "lesson_layout.h"
#include "messages.h"
#include "path_text.h"
#include "worker_starter.h"

#include <algorithm>
#include <iostream>
#include <optional>

namespace fs = std::filesystem;

namespace {

std::string counted(std::size_t number, std::string_view one, std::string_view many)
{
    // 1 gives "1 studente"; 0 and 3 give "0 studenti" and "3 studenti".
    return std::to_string(number) + " " + std::string(number == 1 ? one : many);
}

std::string lineStart(const Target& target)
{
    return target.owner + " (" + shown(target.folder) + "): ";
}

bool isThere(const fs::path& folder)
{
    std::error_code error;
    // Only a folder that does not exist counts as missing; one that fails to open for another
    // reason counts as there, so it is not reported as unprepared.
    return openFolder(folder, error) || error != std::errc::no_such_file_or_directory;
}

// The target's line when its work could not end; false once the output is lost, when the
// run is over.
bool unfinishedLine(const std::string& unfinished)
{
    if (!unfinished.empty()) complain("non ho potuto finire: " + unfinished);
    return !outputLost();
}

// In the work for the target: why its folder is not its learner's, when root works there as
// another user, the folder's owner (an account whose home is a classmate's).
std::optional<std::string> someoneElses(const Target& target)
{
    const std::optional<ActingUser> user = workingFor();
    // Nothing to object when no other user is being acted for, or when that user is the learner.
    if (!user || user->uid == target.user.uid) return std::nullopt;
    return "la cartella appartiene all'utente " + user->name + ", non a " + target.owner;
}

// The words of a row of the check, for a worker that knows only words.
enum RowWord { kFolder, kComputer, kOwner, kOwnerUid, kFormat, kFirst };

// One learner's row of the check, made by a worker from the words: 0 when step 2 is done.
int checkedRow(const std::vector<std::string>& words)
{
    // The words stand in the order of RowWord, which the list in checkMany must follow. Only the
    // uid of the user is rebuilt, as someoneElses compares nothing else.
    const Target target{words[kOwner],
                        pathFromText(words[kFolder]),
                        {static_cast<std::uint32_t>(std::stoul(words[kOwnerUid])), 0, {}}};
    const auto format = static_cast<ReportFormat>(std::stoi(words[kFormat]));
    // Asked before the check, so a classmate's folder is never judged as this learner's work.
    if (const std::optional<std::string> why = someoneElses(target)) {
        std::cout << reportRow(format,
                               {words[kComputer], target.owner, shown(target.folder),
                                LearnerState::NotChecked, *why, 0},
                               words[kFirst] == "1", false);
        return 1;
    }
    const Verdict verdict = checkLesson(target.folder);
    std::cout << reportRow(format, learnerRow(words[kComputer], target, verdict),
                           words[kFirst] == "1", false);
    // 1 covers both "not done" and "not prepared"; the row itself tells them apart.
    return verdict.done ? 0 : 1;
}

// The row of a learner whose check could not end, in its place.
void uncheckedRow(const std::vector<std::string>& words, const std::string& why)
{
    // Keeps the position word too: if the first learner's check fails, this row must still come
    // without a leading comma in JSON.
    std::cout << reportRow(static_cast<ReportFormat>(std::stoi(words[kFormat])),
                           {words[kComputer], words[kOwner], shown(pathFromText(words[kFolder])),
                            LearnerState::NotChecked, "non ho potuto finire: " + why, 0},
                           words[kFirst] == "1", false);
}

} // namespace

Reader readerFor(const Target& target, bool inList)
{
    // The owner's name is given only when the work is done as another user, the line start only
    // for lists.
    return {worksAsAnother(target.user) ? target.owner : std::string(),
            inList ? lineStart(target) : std::string()};
}

int checkOne(const Target& target)
{
    // Stays in force until runAs has returned.
    const ReaderScope scope(readerFor(target));
    return runAs(target.folder, [&] {
        const Verdict verdict = checkLesson(target.folder);
        if (verdict.done) {
            std::cout << "Passo 2 fatto: il file windows/lmhosts comincia con la voce giusta.\n";
            return 0;
        }
        std::cout << "Passo 2 non ancora fatto: " << verdict.what << ".\n";
        if (!verdict.hint.empty()) std::cout << verdict.hint << "\n";
        return 1;
    });
}

ReportRow learnerRow(const std::string& computer, const Target& target, const Verdict& verdict)
{
    // Starts as a finished row and is corrected below when the verdict says otherwise.
    ReportRow row{computer, target.owner, shown(target.folder), LearnerState::Done, "fatto", 0};
    // Tested first, so an unprepared folder gets its own state instead of "not done".
    if (!verdict.prepared) {
        row.state = LearnerState::NotPrepared;
        row.reason = "cartella non preparata";
    } else if (!verdict.done) {
        row.state = LearnerState::NotDone;
        row.reason = "non ancora, " + verdict.what;
        // Only an unfinished lesson carries a line number; the other states keep 0.
        row.line = verdict.line;
    }
    return row;
}

int checkMany(const std::vector<Target>& targets, Listing listing, ReportFormat format)
{
    // Looked up once, so all rows name the computer alike.
    const std::string computer = thisComputerName();
    std::cout << reportStart(format);
    const std::vector<int> statuses = runEachAs(targets.size(), [&](std::size_t i) {
        // to_string turns the comparison into "1" for the first target and "0" for the rest, which
        // is what checkedRow and uncheckedRow compare with.
        const Target& target = targets[i];
        // A line of the list for what goes wrong, in text; stderr keeps a table whole.
        return FolderWork{
            target.folder,
            readerFor(target, format == ReportFormat::Text),
            {checkedRow,
             {pathText(target.folder), computer, target.owner, std::to_string(target.user.uid),
              std::to_string(static_cast<int>(format)), std::to_string(i == 0)}},
            uncheckedRow};
    });
    // With the output lost there is no point in an ending, and the run counts as failed.
    if (outputLost()) return 1;
    // Statuses 0, 1, 0 give 2, and for a class the summary "Passo 2 fatto da 2 studenti su 3."
    const auto done = static_cast<std::size_t>(std::count(statuses.begin(), statuses.end(), 0));
    const std::string summary =
        "Passo 2 fatto " +
        (listing == Listing::Class ? "da " + counted(done, "studente", "studenti")
                                   : "in " + counted(done, "cartella", "cartelle")) +
        " su " + std::to_string(targets.size()) + ".";
    std::cout << reportEnd(format, done, targets.size(), summary);
    // An empty list counts as success, 0 of 0.
    return done == targets.size() ? 0 : 1;
}

int resetMany(const std::vector<Target>& targets, const KitData& kit)
{
    // Folders left alone (status 2) enter neither count. Of five targets, one missing, one failing
    // and three reset give "3 cartelle su 4" and exit status 1.
    std::size_t prepared = 0;
    std::size_t reset = 0;
    for (const Target& target : targets) {
        const ReaderScope scope(readerFor(target, true));
        std::string unfinished;
        const int status = runAs(
            target.folder,
            [&] {
                // Comes before anything is written, so root does not reset a folder that belongs
                // to another learner.
                if (const std::optional<std::string> why = someoneElses(target)) {
                    tell(*why + ": la lascio com'è");
                    return 2;
                }
                if (isThere(target.folder)) return resetHosts(target.folder, kit, true);
                tell("cartella non preparata, la lascio com'è");
                return 2;
            },
            unfinished);
        // Stops at once when the output is lost, leaving the remaining folders untouched.
        if (!unfinishedLine(unfinished)) return 1;
        if (status != 2) ++prepared;
        if (status == 0) ++reset;
    }
    std::cout << "File lmhosts iniziale a posto in " << counted(reset, "cartella", "cartelle")
              << " su " << prepared << ".\n";
    // Compared with the prepared folders, not all targets: missing ones do not make the run fail.
    return reset == prepared ? 0 : 1;
}
