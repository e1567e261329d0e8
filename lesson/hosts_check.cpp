#include "hosts_check.h"

#include "hosts_diagnosis.h"
#include "lesson_layout.h"
#include "messages.h"
#include "preload_entry.h"

#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Enough of the file to explain any mistake at its start.
constexpr std::size_t kDiagnosedBytes = 65536;

std::string readPrefix(int fd)
{
    std::string bytes(kDiagnosedBytes, '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        ssize_t got =
            ::pread(fd, bytes.data() + filled, bytes.size() - filled, static_cast<off_t>(filled));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

Verdict checkHostsFile(const fs::path& folder, const fs::path& hosts)
{
    const std::string reset = "Rimettilo con: grix-lezione azzera " + shellQuoted(folder);
    struct stat info {};
    if (::stat(hosts.c_str(), &info) != 0) {
        if (errno == ENOENT) return {false, "manca il file windows/lmhosts", reset};
        return {false, "non posso leggere windows/lmhosts (" + reasonText(errno) + ")", ""};
    }
    if (S_ISDIR(info.st_mode)) {
        return {false, "windows/lmhosts è una cartella, non un file",
                "Spostala altrove, poi rimetti il file con: grix-lezione azzera " +
                    shellQuoted(folder)};
    }
    // A pipe or a device could keep the check waiting for ever.
    if (!S_ISREG(info.st_mode)) return {false, "windows/lmhosts non è un file normale", reset};

    int fd = ::open(hosts.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {false, "non posso leggere windows/lmhosts (" + reasonText(errno) + ")", ""};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {false, "windows/lmhosts non è un file normale", reset};
    }
    const bool inPlace = preload::beginsWithPreloadEntry([fd](char* buffer, std::size_t size) {
        ssize_t got;
        do
            got = ::read(fd, buffer, size);
        while (got < 0 && errno == EINTR);
        return static_cast<std::ptrdiff_t>(got);
    });
    Verdict verdict{inPlace, "", ""};
    if (!inPlace) {
        Diagnosis diagnosis = diagnoseHosts(readPrefix(fd));
        verdict.what = std::move(diagnosis.what);
        verdict.hint = std::move(diagnosis.hint);
    }
    ::close(fd);
    return verdict;
}

std::string ownerOf(const fs::path& folder)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return "?";
    return userName(info.st_uid);
}

} // namespace

Verdict checkLesson(const fs::path& folder)
{
    // Learners' homes are often closed to other users: that is not a missing folder.
    auto closed = [&folder](int error) {
        return Verdict{
            false,
            "non posso entrare nella cartella " + folder.string() + " (" + reasonText(error) + ")",
            "Controlla come root, per esempio: sudo grix-lezione controlla " + shellQuoted(folder)};
    };
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        if (errno != ENOENT) return closed(errno);
        return {false, "la cartella " + folder.string() + " non esiste",
                "Preparala con: grix-lezione prepara " + shellQuoted(folder)};
    }
    if (!S_ISDIR(info.st_mode)) return {false, folder.string() + " non è una cartella", ""};
    if (::access(folder.c_str(), X_OK) != 0) return closed(errno);
    return checkHostsFile(folder, LessonPaths(folder).hosts);
}

int reportChecks(const std::vector<fs::path>& folders)
{
    if (folders.size() == 1) {
        const Verdict verdict = checkLesson(folders.front());
        if (verdict.done) {
            std::cout << "Passo 2 fatto: il file windows/lmhosts comincia con la voce giusta.\n";
            return 0;
        }
        std::cout << "Passo 2 non ancora fatto: " << verdict.what << ".\n";
        if (!verdict.hint.empty()) std::cout << verdict.hint << "\n";
        return 1;
    }

    std::size_t done = 0;
    for (const fs::path& folder : folders) {
        const Verdict verdict = checkLesson(folder);
        std::cout << ownerOf(folder) << " (" << folder.string() << "): ";
        if (verdict.done) {
            ++done;
            std::cout << "fatto\n";
        } else {
            std::cout << "non ancora, " << verdict.what << "\n";
        }
    }
    std::cout << "Passo 2 fatto in " << done << (done == 1 ? " cartella" : " cartelle") << " su "
              << folders.size() << ".\n";
    return done == folders.size() ? 0 : 1;
}
