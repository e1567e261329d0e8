#include "lesson_layout.h"

#include "file_bytes.h"
#include "folder_access.h"
#include "messages.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool makeFolder(const fs::path& path)
{
    std::error_code error;
    fs::create_directories(path, error);
    if (!error) return true;
    complain("non riesco a creare la cartella " + path.string() + ": " + reasonText(error) + ".");
    return false;
}

bool isThere(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

// The first free name for an old LEGGIMI.txt: LEGGIMI-vecchio.txt, LEGGIMI-vecchio-2.txt...
fs::path freeNameForOldReadme(const fs::path& commands)
{
    fs::path name = commands / "LEGGIMI-vecchio.txt";
    for (int number = 2; isThere(name); ++number)
        name = commands / ("LEGGIMI-vecchio-" + std::to_string(number) + ".txt");
    return name;
}

// Writes the kit's LEGGIMI.txt; one that differs is kept under a free name, which `kept`
// receives.
bool renewReadme(const LessonPaths& lesson, const KitData& kit, fs::path& kept)
{
    if (holdsExactly(lesson.readme, kit.readme)) return true;
    std::error_code error;
    if (isThere(lesson.readme)) {
        kept = freeNameForOldReadme(lesson.commands);
        fs::rename(lesson.readme, kept, error);
        if (error) {
            complain("non riesco a mettere da parte " + lesson.readme.string() + ": " +
                     reasonText(error) + ".");
            return false;
        }
    }
    error = writeNewFile(lesson.readme, kit.readme);
    if (!error) return true;
    complain("non riesco a scrivere " + lesson.readme.string() + ": " + reasonText(error) + ".");
    return false;
}

bool answeredYes()
{
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    std::transform(answer.begin(), answer.end(), answer.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return answer == "s" || answer == "si" || answer == "sì";
}

} // namespace

bool prepareLesson(const fs::path& folder, const KitData& kit, std::string_view verb)
{
    const LessonPaths lesson(folder);
    if (!mayChangeLesson(folder, verb)) return false;
    if (!makeFolder(lesson.commands) || !makeFolder(lesson.windows)) return false;

    fs::path oldReadme;
    if (!renewReadme(lesson, kit, oldReadme)) return false;

    bool keptHosts = isThere(lesson.hosts);
    if (!keptHosts) {
        std::error_code error = writeNewFile(lesson.hosts, kit.starterHosts);
        if (error == std::errc::file_exists) {
            keptHosts = true;
        } else if (error) {
            complain("non riesco a scrivere " + lesson.hosts.string() + ": " + reasonText(error) +
                     ".");
            return false;
        }
    }

    std::cout << "Cartella della lezione pronta: " << folder.string() << "\n";
    if (!oldReadme.empty()) {
        std::cout << "LEGGIMI.txt era diverso da quello del kit: ho messo quello nuovo e salvato "
                     "il vecchio come "
                  << oldReadme.string() << ".\n";
    }
    if (keptHosts && !holdsExactly(lesson.hosts, kit.starterHosts)) {
        std::cout << "Il file " << lesson.hosts.string()
                  << " era già stato modificato e l'ho lasciato com'è (per rimettere quello "
                     "iniziale: grix-lezione azzera "
                  << shellQuoted(folder) << ").\n";
    }
    return true;
}

int resetHosts(const fs::path& folder, const KitData& kit, bool confirmed)
{
    const LessonPaths lesson(folder);
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        complain("la cartella " + folder.string() + " non esiste: preparala con grix-lezione " +
                 "prepara " + shellQuoted(folder) + ".");
        return 1;
    }
    if (!mayChangeLesson(folder, "azzera") || !makeFolder(lesson.windows)) return 1;

    if (holdsExactly(lesson.hosts, kit.starterHosts)) {
        std::cout << "Il file " << lesson.hosts.string() << " è già quello iniziale.\n";
        return 0;
    }
    if (fs::symlink_status(lesson.hosts, error).type() == fs::file_type::directory) {
        complain(lesson.hosts.string() + " è una cartella, non un file: non la tocco; spostala " +
                 "altrove e riprova.");
        return 1;
    }
    if (isThere(lesson.hosts) && !confirmed && ::isatty(STDIN_FILENO)) {
        std::cerr << "Il file " << lesson.hosts.string()
                  << " è stato modificato: se rimetto quello iniziale, le modifiche si perdono. "
                     "Lo rimetto? [s/N] "
                  << std::flush;
        if (!answeredYes()) {
            std::cout << "Non ho cambiato niente.\n";
            return 1;
        }
    }
    error = replaceFile(lesson.hosts, kit.starterHosts);
    if (error) {
        complain("non riesco a rimettere " + lesson.hosts.string() + ": " + reasonText(error) +
                 ".");
        return 1;
    }
    std::cout << "Ho rimesso il file lmhosts iniziale in " << lesson.hosts.string() << ".\n";
    return 0;
}
