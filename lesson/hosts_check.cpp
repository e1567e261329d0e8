#include "hosts_check.h"

#include "command_quoting.h"
#include "folder.h"
#include "hosts_diagnosis.h"
#include "lesson_layout.h"
#include "messages.h"
#include "path_text.h"
#include "platform_texts.h"
#include "preload_entry.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// Enough of the file to explain any mistake at its start.
constexpr std::size_t kDiagnosedBytes = 65536;
// The most of the file the check reads before the entry.
constexpr std::size_t kCheckedBytes = 1 << 20;

// Grown as read: a lesson's file is a few lines.
std::string readPrefix(FileReader& file, bool& whole)
{
    std::string bytes;
    char chunk[4096];
    while (bytes.size() <= kDiagnosedBytes) {
        const std::ptrdiff_t got = file.readAt(
            bytes.size(), chunk, std::min(sizeof chunk, kDiagnosedBytes + 1 - bytes.size()));
        if (got <= 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    whole = bytes.size() <= kDiagnosedBytes;
    bytes.resize(std::min(bytes.size(), kDiagnosedBytes));
    return bytes;
}

// The hosts file is read as the reload tool reads it, through a link if it is one.
Verdict checkHostsFile(const Folder& windows, const fs::path& folder)
{
    const std::string reset = "Rimettilo con: " + launcherHint("azzera", folder);
    std::error_code error;
    std::optional<FileReader> file = openFileIn(windows, LessonPaths::kHosts, true, error);
    if (!file) {
        if (error == std::errc::no_such_file_or_directory) {
            // The editor's classic slip: saved as a text file, the name got .txt at its end.
            const std::string saved = std::string(LessonPaths::kHosts) + ".txt";
            if (entryKind(windows, saved) == EntryKind::File) {
                const LessonPaths paths(folder);
                return {false, true,
                        "manca il file windows/lmhosts, ma c'è windows/" + saved +
                            ": l'editor ha aggiunto .txt al nome",
                        "Togli il .txt con: " + renameCommand(paths.windows / saved, paths.hosts)};
            }
            return {false, true, "manca il file windows/lmhosts", reset};
        }
        if (error == std::errc::is_a_directory) {
            return {false, true, "windows/lmhosts è una cartella, non un file",
                    "Spostala altrove, poi rimetti il file con: " + launcherHint("azzera", folder)};
        }
        // A pipe or a device could keep the check waiting for ever.
        if (error == std::errc::invalid_argument)
            return {false, true, "windows/lmhosts non è un file normale", reset};
        return {false, true, "non posso leggere windows/lmhosts (" + reasonText(error) + ")", ""};
    }
    // Blanks before the entry are read up to a bound: far more of them than any lesson file
    // holds cannot slow the check down, and get the diagnosis of a file that begins so.
    std::size_t given = 0;
    const bool inPlace =
        preload::beginsWithPreloadEntry([&file, &given](char* buffer, std::size_t size) {
            const std::ptrdiff_t got =
                given < kCheckedBytes ? file->read(buffer, std::min(size, kCheckedBytes - given))
                                      : 0;
            if (got > 0) given += static_cast<std::size_t>(got);
            return got;
        });
    Verdict verdict{inPlace, true, "", ""};
    if (!inPlace) {
        bool whole = true;
        const std::string prefix = readPrefix(*file, whole);
        Diagnosis diagnosis = diagnoseHosts(prefix, whole);
        verdict.what = std::move(diagnosis.what);
        verdict.hint = std::move(diagnosis.hint);
        verdict.line = diagnosis.line;
    }
    return verdict;
}

Verdict folderProblem(const fs::path& path, const fs::path& folder, const std::error_code& error)
{
    if (error == std::errc::too_many_symbolic_link_levels) {
        return {false, true,
                shown(linkInPath(path)) + " è un collegamento simbolico, non una cartella",
                "La lezione vuole cartelle vere: sposta il collegamento e rifai " +
                    launcherHint("prepara", folder)};
    }
    if (error == std::errc::not_a_directory)
        return {false, true, shown(path) + " non è una cartella", ""};
    // Learners' homes are often closed to other users: that is not a missing folder.
    if (error == std::errc::permission_denied && !reader().learner.empty()) {
        // Root has already tried with the learner's rights: asking for root would not help.
        return {false, true,
                reader().learner + " non può entrare nella cartella " + shown(path) + " (" +
                    reasonText(error) + ")",
                "Se l'ha chiusa " + reader().learner +
                    ", si riapre con: " + rootHint("chmod u+rwx " + commandQuoted(path))};
    }
    if (error == std::errc::permission_denied) {
        return {false, true,
                "non posso entrare nella cartella " + shown(path) + " (" + reasonText(error) + ")",
                std::string(kPlatformTexts.askAdministrator) + launcherHint("controlla", folder)};
    }
    return {false, true,
            "non posso aprire la cartella " + shown(path) + " (" + reasonText(error) + ")", ""};
}

} // namespace

Verdict checkLesson(const fs::path& folder)
{
    std::error_code error;
    const std::optional<Folder> root = openFolder(folder, error);
    if (!root && error == std::errc::no_such_file_or_directory) {
        // A pattern the teacher's shell could not expand: it cannot see into private homes.
        if (pathText(folder).find('*') != std::string::npos) {
            return {false, false, "la cartella " + shown(folder) + " non esiste", wholeClassHint()};
        }
        return {false, false, "la cartella " + shown(folder) + " non esiste",
                "Preparala con: " + launcherHint("prepara", folder)};
    }
    if (!root) return folderProblem(folder, folder, error);
    const std::optional<Folder> windows = openSubfolder(*root, LessonPaths::kWindows, false, error);
    if (!windows && error == std::errc::no_such_file_or_directory) {
        return {false, true, "manca il file windows/lmhosts",
                "Rimettilo con: " + launcherHint("azzera", folder)};
    }
    if (!windows) return folderProblem(folder / LessonPaths::kWindows, folder, error);
    return checkHostsFile(*windows, folder);
}
