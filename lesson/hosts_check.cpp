#include "hosts_check.h"

#include "folder.h"
#include "hosts_diagnosis.h"
#include "lesson_layout.h"
#include "messages.h"
#include "preload_entry.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Enough of the file to explain any mistake at its start.
constexpr std::size_t kDiagnosedBytes = 65536;

std::string readPrefix(int fd, bool& whole)
{
    std::string bytes(kDiagnosedBytes + 1, '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        ssize_t got =
            ::pread(fd, bytes.data() + filled, bytes.size() - filled, static_cast<off_t>(filled));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    whole = filled <= kDiagnosedBytes;
    bytes.resize(std::min(filled, kDiagnosedBytes));
    return bytes;
}

// The hosts file is read as the reload tool reads it, through a link if it is one.
Verdict checkHostsFile(const Folder& windows, const fs::path& folder)
{
    const std::string reset = "Rimettilo con: grix-lezione azzera " + shellQuoted(folder);
    const std::string name(LessonPaths::kHosts);
    struct stat info {};
    if (::fstatat(windows.handle(), name.c_str(), &info, 0) != 0) {
        if (errno == ENOENT) return {false, true, "manca il file windows/lmhosts", reset};
        return {false, true, "non posso leggere windows/lmhosts (" + reasonText(errno) + ")", ""};
    }
    if (S_ISDIR(info.st_mode)) {
        return {false, true, "windows/lmhosts è una cartella, non un file",
                "Spostala altrove, poi rimetti il file con: grix-lezione azzera " +
                    shellQuoted(folder)};
    }
    // A pipe or a device could keep the check waiting for ever.
    if (!S_ISREG(info.st_mode))
        return {false, true, "windows/lmhosts non è un file normale", reset};

    int fd = ::openat(windows.handle(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return {false, true, "non posso leggere windows/lmhosts (" + reasonText(errno) + ")", ""};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {false, true, "windows/lmhosts non è un file normale", reset};
    }
    const bool inPlace = preload::beginsWithPreloadEntry([fd](char* buffer, std::size_t size) {
        ssize_t got;
        do
            got = ::read(fd, buffer, size);
        while (got < 0 && errno == EINTR);
        return static_cast<std::ptrdiff_t>(got);
    });
    Verdict verdict{inPlace, true, "", ""};
    if (!inPlace) {
        bool whole = true;
        const std::string prefix = readPrefix(fd, whole);
        Diagnosis diagnosis = diagnoseHosts(prefix, whole);
        verdict.what = std::move(diagnosis.what);
        verdict.hint = std::move(diagnosis.hint);
    }
    ::close(fd);
    return verdict;
}

Verdict folderProblem(const fs::path& path, const fs::path& folder, const std::error_code& error)
{
    if (error == std::errc::too_many_symbolic_link_levels) {
        return {false, true, shown(path) + " è un collegamento simbolico, non una cartella",
                "La lezione vuole cartelle vere: sposta il collegamento e rifai grix-lezione "
                "prepara " +
                    shellQuoted(folder)};
    }
    if (error == std::errc::not_a_directory)
        return {false, true, shown(path) + " non è una cartella", ""};
    // Learners' homes are often closed to other users: that is not a missing folder.
    if (error == std::errc::permission_denied) {
        return {false, true,
                "non posso entrare nella cartella " + shown(path) + " (" + reasonText(error) + ")",
                "Controlla come root, per esempio: sudo grix-lezione controlla " +
                    shellQuoted(folder)};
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
        if (folder.native().find('*') != std::string::npos) {
            return {false, false, "la cartella " + shown(folder) + " non esiste",
                    "Per controllare tutta la classe: sudo grix-lezione controlla --classe"};
        }
        return {false, false, "la cartella " + shown(folder) + " non esiste",
                "Preparala con: grix-lezione prepara " + shellQuoted(folder)};
    }
    if (!root) return folderProblem(folder, folder, error);
    const std::optional<Folder> windows = openSubfolder(*root, LessonPaths::kWindows, false, error);
    if (!windows && error == std::errc::no_such_file_or_directory) {
        return {false, true, "manca il file windows/lmhosts",
                "Rimettilo con: grix-lezione azzera " + shellQuoted(folder)};
    }
    if (!windows) return folderProblem(folder / LessonPaths::kWindows, folder, error);
    return checkHostsFile(*windows, folder);
}
