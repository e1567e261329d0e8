#include "folder_access.h"

#include "lesson_layout.h"
#include "messages.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool ownedByMe(const struct stat& info)
{
    return info.st_uid == ::geteuid();
}

void complainOwner(std::string_view what, const fs::path& path, uid_t owner, const fs::path& folder,
                   std::string_view verb)
{
    const std::string name = userName(owner);
    std::string text = std::string(what) + " " + path.string() + " appartiene all'utente " + name;
    if (::geteuid() == 0) {
        text += ": lancia il comando come " + name + ", per esempio: runuser -u " + name +
                " -- grix-lezione " + std::string(verb) + " " + shellQuoted(folder);
    } else if (what == "la cartella") {
        text += ", non a te: scegli una cartella tua, per esempio ~/lezione-grix.";
    } else {
        text += ", non a te: chiedi a chi amministra il computer di renderlo tuo.";
    }
    complain(text);
}

// An existing folder of the lesson: a folder, mine, writable. Missing is fine.
bool mayChangeFolder(const fs::path& path, const fs::path& folder, std::string_view verb)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return true;
        complain("non posso usare la cartella " + path.string() + ": " + reasonText(errno) + ".");
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        complain(path.string() + " esiste ma non è una cartella.");
        return false;
    }
    if (!ownedByMe(info)) {
        complainOwner("la cartella", path, info.st_uid, folder, verb);
        return false;
    }
    if (::access(path.c_str(), W_OK | X_OK) != 0) {
        complain("non hai il permesso di scrivere nella cartella " + path.string() + ".");
        return false;
    }
    return true;
}

// An existing file of the lesson (the link itself, if it is one) must be mine.
bool mayChangeFile(const fs::path& path, const fs::path& folder, std::string_view verb)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return true;
    if (ownedByMe(info)) return true;
    complainOwner("il file", path, info.st_uid, folder, verb);
    return false;
}

// A folder still to be made: its nearest existing ancestor must let me make it.
bool mayMakeFolder(const fs::path& folder, std::string_view verb)
{
    fs::path ancestor = folder.parent_path();
    struct stat info {};
    int found = ::stat(ancestor.c_str(), &info);
    while (found != 0 && errno == ENOENT && ancestor != ancestor.root_path()) {
        ancestor = ancestor.parent_path();
        found = ::stat(ancestor.c_str(), &info);
    }
    if (found != 0) {
        complain("non posso creare la cartella " + folder.string() + ": " + reasonText(errno) +
                 ".");
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        complain("non posso creare la cartella " + folder.string() + ": " + ancestor.string() +
                 " non è una cartella.");
        return false;
    }
    if (::access(ancestor.c_str(), W_OK | X_OK) != 0) {
        complain("non hai il permesso di creare la cartella " + folder.string() + " dentro " +
                 ancestor.string() + ".");
        return false;
    }
    // Root would leave the learner a folder they cannot write in.
    if (::geteuid() == 0 && !ownedByMe(info)) {
        complainOwner("la cartella", ancestor, info.st_uid, folder, verb);
        return false;
    }
    return true;
}

} // namespace

bool mayChangeLesson(const fs::path& folder, std::string_view verb)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 && errno == ENOENT) return mayMakeFolder(folder, verb);

    const LessonPaths lesson(folder);
    for (const fs::path& part : {lesson.folder, lesson.commands, lesson.windows}) {
        if (!mayChangeFolder(part, folder, verb)) return false;
    }
    for (const fs::path& file : {lesson.readme, lesson.hosts}) {
        if (!mayChangeFile(file, folder, verb)) return false;
    }
    return true;
}
