/*
 * Makes, opens and renews a learner's lesson folder, and puts its starting hosts file back.
 * openForChange opens the folder and its two subfolders, refusing those that are not the user's
 * own or not writable. lockedForChange adds a lock and clears scratch files, and both
 * prepareLesson and resetHosts go through it before they touch a file. Files are compared with the
 * kit's bytes first, so a file that already matches is not rewritten. The step that fails writes
 * the complaint itself, and its callers just pass the failure on.
 */
#include "lesson_layout.h"

#include "command_quoting.h"
#include "home_folder.h"
#include "messages.h"
#include "path_text.h"
#include "platform_texts.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Gives the candidate names for the saved copy, numbered from 1: the first is
// "LEGGIMI-vecchio.txt", the second "LEGGIMI-vecchio-2.txt". renewReadme passes it to
// replaceKeepingOld as the source of names to try.
std::string oldReadmeName(int number)
{
    return number == 1 ? "LEGGIMI-vecchio.txt"
                       : "LEGGIMI-vecchio-" + std::to_string(number) + ".txt";
}

std::string oldHostsName(int number)
{
    return number == 1 ? "lmhosts-vecchio" : "lmhosts-vecchio-" + std::to_string(number);
}

// "non hai" to the learner, "anna non ha" to the teacher about anna.
std::string hasNot()
{
    return reader().learner.empty() ? "non hai" : reader().learner + " non ha";
}

// Chooses the message by the error that the failed opening left. For a link it names what
// linkInPath finds, since the link may be a folder higher up and not the last name of the path.
void complainNotUsable(const fs::path& path, const std::error_code& error)
{
    if (error == std::errc::too_many_symbolic_link_levels) {
        complain(shown(linkInPath(path)) +
                 " è un collegamento simbolico: la lezione vuole una cartella vera.");
    } else if (error == std::errc::not_a_directory) {
        complain(shown(path) + " esiste ma non è una cartella.");
    } else {
        complain("non posso usare la cartella " + shown(path) + ": " + reasonText(error) + ".");
    }
}

// Has three endings. When the messages are about a named learner, it says that learner cannot
// change the folder and, if root owns it, how to hand it over. Otherwise the user is sent to
// whoever runs the computer when the folder is the usual one or lies inside it, and is told to
// choose another folder in the remaining cases.
void complainNotOwn(const Folder& folder)
{
    const std::string owner = ownerName(folder);
    const std::string path = shown(folder.path());
    if (!reader().learner.empty()) {
        const std::string learner = reader().learner;
        complain("la cartella " + path + " appartiene all'utente " + owner + ": " + learner +
                 " non può cambiarla" +
                 (owner == "root"
                      ? ". Per dargliela: " + rootHint("chown -R " + commandQuoted(learner) + ": " +
                                                       commandQuoted(folder.path()))
                      : std::string(".")));
        return;
    }
    const std::string usual = std::string(kPlatformTexts.homeFolder) + "lezione-grix";
    const std::optional<fs::path> home = homeFolder();
    // The usual folder itself is not the learner's to choose again.
    if (home && isWithin(folder.path(), *home / "lezione-grix")) {
        complain("la cartella " + path + " appartiene all'utente " + owner +
                 ", non a te: chiedi a chi gestisce il computer di dartela.");
        return;
    }
    complain("la cartella " + path + " appartiene all'utente " + owner +
             ", non a te: scegli una cartella tua, per esempio " + usual + ".");
}

// A folder of the lesson must be the user's own, and writable.
bool isMineToChange(const Folder& folder)
{
    // Ownership comes before the write permission: a folder of someone else's that happens to be
    // writable is still refused, and the message gives the owner as the reason.
    if (!isOwnFolder(folder)) {
        complainNotOwn(folder);
        return false;
    }
    if (!mayWriteIn(folder)) {
        complain(hasNot() + " il permesso di scrivere nella cartella " + shown(folder.path()) +
                 ".");
        return false;
    }
    return true;
}

// The lesson folder, made with any missing folders above it when asked.
std::optional<Folder> openLessonFolder(const fs::path& folder, bool makeMissing)
{
    std::error_code error;
    std::optional<Folder> opened = openFolder(folder, error);
    // Only a missing folder that may be made goes on to the steps below. A missing folder when
    // makeMissing is false, like any other error, is reported here.
    if (opened || error != std::errc::no_such_file_or_directory || !makeMissing) {
        if (!opened) complainNotUsable(folder, error);
        return opened;
    }
    // The nearest folder that exists, and the names to make under it, from the innermost.
    fs::path existing = folder;
    std::vector<std::string> missing;
    std::optional<Folder> at;
    // Climbs one name at a time until a folder opens. For /home/anna/a/b with only /home/anna
    // there, existing ends as /home/anna and missing holds "b", "a", so its back is the outermost
    // folder to make. An error other than a missing folder, or a path with no name left to take
    // off, stops the climb with `at` empty.
    while (!at && error == std::errc::no_such_file_or_directory) {
        std::optional<LastName> last = lastNameOf(existing);
        if (!last) break;
        existing = std::move(last->above);
        missing.push_back(std::move(last->name));
        at = openFolder(existing, error);
    }
    if (!at) {
        complain("non posso creare la cartella " + shown(folder) + ": " + reasonText(error) + ".");
        return std::nullopt;
    }
    // Only the write permission is asked of the folder found, not ownership: it lies above the
    // lesson's and may belong to someone else. openForChange checks the owner of the lesson folder
    // itself once it is open.
    if (!mayWriteIn(*at)) {
        // A folder above the lesson's is missing (a home never made): that is the news.
        const fs::path outermost = existing / missing.back();
        complain(missing.size() == 1
                     ? hasNot() + " il permesso di creare la cartella " + shown(folder) +
                           " dentro " + shown(existing) + "."
                     : "la cartella " + shown(outermost) + " non esiste, e " + hasNot() +
                           " il permesso di crearla dentro " + shown(existing) + ".");
        return std::nullopt;
    }
    // Backwards, from the outermost name to the innermost, because each folder is opened inside
    // the one just made. If one fails, those made before it stay.
    for (auto name = missing.rbegin(); name != missing.rend(); ++name) {
        at = openSubfolder(*at, *name, true, error);
        if (!at) {
            complain("non riesco a creare la cartella " + shown(folder) + ": " + reasonText(error) +
                     ".");
            return std::nullopt;
        }
    }
    return at;
}

// Opens one of the two folders inside the lesson folder, with the same demands on owner and
// permission as the lesson folder itself. Nothing comes back only after a complaint has been
// written.
std::optional<Folder> openPart(const Folder& root, std::string_view name, bool makeMissing)
{
    std::error_code error;
    std::optional<Folder> part = openSubfolder(root, name, makeMissing, error);
    if (!part) {
        // Made or not, a folder that is there but cannot be opened is no failure to make it.
        if (makeMissing && error != std::errc::too_many_symbolic_link_levels &&
            error != std::errc::not_a_directory && entryKind(root, name) == EntryKind::Missing) {
            complain("non riesco a creare la cartella " + shown(root.path() / name) + ": " +
                     reasonText(error) + ".");
        } else if (error == std::errc::permission_denied) {
            // Closed by its owner (chmod 000, say), who may open it again.
            complain("non posso aprire la cartella " + shown(root.path() / name) + ": " +
                     reasonText(error) + ". Si riapre con: chmod u+rwx " +
                     commandQuoted(root.path() / name));
        } else {
            complainNotUsable(root.path() / name, error);
        }
        return std::nullopt;
    }
    if (!isMineToChange(*part)) return std::nullopt;
    return part;
}

// The end of the input counts as a no, as does an empty line or a longer phrase: after lowering
// the case, the answer must be exactly one of the three words.
bool answeredYes()
{
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    // The parameter is unsigned char because tolower is undefined for negative values, which the
    // bytes of an accented letter would be where char is signed.
    std::transform(answer.begin(), answer.end(), answer.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return answer == "s" || answer == "si" || answer == "sì";
}

void complainCannot(std::string_view what, const fs::path& path, const std::error_code& error)
{
    complain("non riesco a " + std::string(what) + " " + shown(path) + ": " + reasonText(error) +
             "; non ho cambiato niente.");
}

// Writes the kit's LEGGIMI.txt; one that differs is kept under a free name, which `kept`
// receives.
bool renewReadme(const Folder& commands, const KitData& kit, std::string& kept)
{
    const fs::path path = commands.path() / LessonPaths::kReadme;
    // A file that already matches ends the work here with `kept` still empty, which is how
    // prepareLesson knows there is no saved copy to mention.
    if (holdsExactly(commands, LessonPaths::kReadme, kit.readme)) return true;
    if (entryKind(commands, LessonPaths::kReadme) == EntryKind::Folder) {
        complain(shown(path) + " è una cartella, non un file: spostala altrove e riprova.");
        return false;
    }
    // A missing file is simply created. Anything else that is not a folder goes through
    // replaceKeepingOld, which fills `kept` with the name of the copy.
    std::error_code error =
        entryKind(commands, LessonPaths::kReadme) == EntryKind::Missing
            ? createFile(commands, LessonPaths::kReadme, kit.readme)
            : replaceKeepingOld(commands, LessonPaths::kReadme, kit.readme, oldReadmeName, kept);
    if (!error) return true;
    complainCannot("scrivere", path, error);
    return false;
}

// The kit's programs in comandi/, where they are missing or differ from the kit's (a link
// in their place is replaced, never followed).
bool renewPrograms(const Folder& commands, const KitData& kit)
{
    for (const KitProgram& program : kit.programs) {
        if (holdsExactly(commands, program.name, program.bytes)) continue;
        const EntryKind kind = entryKind(commands, program.name);
        // Unlike LEGGIMI.txt, a program that differs is replaced without a copy of the old one. A
        // folder, or any other kind of entry in its place, is left alone and reported as an
        // invalid argument.
        std::error_code error = kind == EntryKind::Missing
                                    ? createFile(commands, program.name, program.bytes)
                                : kind == EntryKind::File || kind == EntryKind::Link
                                    ? replaceFile(commands, program.name, program.bytes)
                                    : std::make_error_code(std::errc::invalid_argument);
        if (error) {
            complainCannot("scrivere", commands.path() / program.name, error);
            return false;
        }
    }
    return true;
}

// The lesson folder, locked against another launcher at work on it, with an interrupted
// run's scratch files gone.
std::optional<OpenLesson> lockedForChange(const fs::path& folder, bool makeMissing,
                                          std::optional<FolderLock>& lock)
{
    // The lock is taken on the opened root, so the folders have to exist first: with makeMissing
    // they are made before the lock is held.
    std::optional<OpenLesson> lesson = openForChange(folder, makeMissing);
    if (!lesson) return std::nullopt;
    // The lock lives in the caller's variable, so it stays held after this function returns, until
    // prepareLesson or resetHosts has finished its own work.
    lock.emplace(lesson->root);
    if (!lock->held()) {
        complain("un altro grix-lezione sta lavorando sulla cartella " + shown(folder) +
                 ": riprova tra poco.");
        return std::nullopt;
    }
    // Only after the lock is held: before that, the scratch files could belong to a launcher still
    // writing them.
    removeScratchFiles(lesson->commands);
    removeScratchFiles(lesson->windows);
    return lesson;
}

} // namespace

// Compares the paths as text, without looking at the disk or following links. Against /a/b, the
// path /a/b/c gives "c" and /a/b itself gives ".", both within; /a/bc gives "../bc", which is not.
// A relative path against an absolute one gives an empty result and counts as outside.
bool isWithin(const fs::path& path, const fs::path& folder)
{
    const fs::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
    return !relative.empty() && *relative.begin() != "..";
}

bool confirmedOnTerminal(const std::string& question)
{
    // The question goes to stderr, so it does not mix with results when stdout is sent to a file.
    std::cerr << question << " [s/N] " << std::flush;
    return answeredYes();
}

// Opens the root first, then the two folders inside it, and stops at the first that fails. With
// makeMissing, folders made before the failure are not removed.
std::optional<OpenLesson> openForChange(const fs::path& folder, bool makeMissing)
{
    std::optional<Folder> root = openLessonFolder(folder, makeMissing);
    if (!root || !isMineToChange(*root)) return std::nullopt;
    std::optional<Folder> commands = openPart(*root, LessonPaths::kCommands, makeMissing);
    if (!commands) return std::nullopt;
    std::optional<Folder> windows = openPart(*root, LessonPaths::kWindows, makeMissing);
    if (!windows) return std::nullopt;
    return OpenLesson{std::move(*root), std::move(*commands), std::move(*windows)};
}

bool prepareLesson(const fs::path& folder, const KitData& kit)
{
    const LessonPaths paths(folder);
    std::optional<FolderLock> lock;
    const std::optional<OpenLesson> lesson = lockedForChange(folder, true, lock);
    if (!lesson) return false;

    std::string oldReadme;
    if (!renewReadme(lesson->commands, kit, oldReadme)) return false;
    if (!renewPrograms(lesson->commands, kit)) return false;

    // The kind is read before the file is created and used again below: a file made just now still
    // counts as Missing there, so it is not reported as one the learner had changed.
    const EntryKind hosts = entryKind(lesson->windows, LessonPaths::kHosts);
    if (hosts == EntryKind::Missing) {
        if (std::error_code error =
                createFile(lesson->windows, LessonPaths::kHosts, kit.starterHosts)) {
            complainCannot("scrivere", paths.hosts, error);
            return false;
        }
    }

    tell("Cartella della lezione pronta: " + shown(folder));
    if (!oldReadme.empty()) {
        tell("LEGGIMI.txt era diverso da quello del kit: ho messo quello nuovo e salvato il "
             "vecchio come " +
             shown(paths.commands / oldReadme) + ".");
    }
    if (hosts != EntryKind::Missing &&
        !holdsExactly(lesson->windows, LessonPaths::kHosts, kit.starterHosts)) {
        tell("Il file " + shown(paths.hosts) +
             " era già stato modificato e l'ho lasciato com'è (per rimettere quello iniziale: " +
             launcherHint("azzera", folder) + ").");
    }
    return true;
}

int resetHosts(const fs::path& folder, const KitData& kit, bool confirmed)
{
    const LessonPaths paths(folder);
    std::error_code error;
    // This check has to come before lockedForChange, which is told to make what is missing:
    // without it, resetting a folder that does not exist would create it. In a folder that does
    // exist, a missing subfolder is made again.
    if (!openFolder(folder, error) && error == std::errc::no_such_file_or_directory) {
        complain("la cartella " + shown(folder) +
                 " non esiste: preparala con: " + launcherHint("prepara", folder));
        return 1;
    }
    std::optional<FolderLock> lock;
    const std::optional<OpenLesson> lesson = lockedForChange(folder, true, lock);
    if (!lesson) return 1;

    const Folder& windows = lesson->windows;
    // False for a missing file as well as for a changed one; the kind read below tells the two
    // apart.
    if (holdsExactly(windows, LessonPaths::kHosts, kit.starterHosts)) {
        tell("Il file " + shown(paths.hosts) + " è già quello iniziale.");
        return 0;
    }
    const EntryKind hosts = entryKind(windows, LessonPaths::kHosts);
    if (hosts == EntryKind::Folder) {
        complain(shown(paths.hosts) + " è una cartella, non un file: non la tocco; spostala " +
                 "altrove e riprova.");
        return 1;
    }
    // A missing file has nothing to lose, so it is put back without asking. The lock stays held
    // while the question waits for its answer.
    if (hosts != EntryKind::Missing && !confirmed &&
        !confirmedOnTerminal("Il file " + shown(paths.hosts) +
                             " è stato modificato. Lo rimetto come all'inizio? Quello di adesso "
                             "resta in una copia accanto.")) {
        tell("Non ho cambiato niente.");
        return 1;
    }
    std::string kept;
    // createFile leaves `kept` empty, and the closing message then says nothing of an earlier
    // file.
    error = hosts == EntryKind::Missing ? createFile(windows, LessonPaths::kHosts, kit.starterHosts)
                                        : replaceKeepingOld(windows, LessonPaths::kHosts,
                                                            kit.starterHosts, oldHostsName, kept);
    if (error) {
        complainCannot("rimettere", paths.hosts, error);
        return 1;
    }
    tell("Ho rimesso il file lmhosts iniziale in " + shown(paths.hosts) +
         (kept.empty() ? std::string() : "; quello di prima è in " + shown(paths.windows / kept)) +
         ".");
    return 0;
}
