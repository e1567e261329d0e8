#include "kit_data.h"

#include "folder.h"
#include "kit_place.h"
#include "messages.h"

namespace fs = std::filesystem;

std::optional<KitData> loadKitData()
{
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        complain("non trovo la cartella del programma stesso (/proc/self/exe: " +
                 reasonText(error) + ").");
        return std::nullopt;
    }
    KitData kit;
    kit.programFolder = program.parent_path();
    const fs::path data = (kit.programFolder / DataFromProgram).lexically_normal();

    constexpr std::size_t kLargest = 1 << 20;
    const std::optional<Folder> folder = openFolder(data, error);
    std::optional<std::string> readme =
        folder ? readFileIn(*folder, "LEGGIMI.txt", true, kLargest, error) : std::nullopt;
    std::optional<std::string> hosts =
        readme ? readFileIn(*folder, "lmhosts", true, kLargest, error) : std::nullopt;
    if (!readme || !hosts) {
        complain("mancano i file della lezione (LEGGIMI.txt e lmhosts) nella cartella " +
                 shown(data) + " (" + reasonText(error) + "): reinstalla il kit.");
        return std::nullopt;
    }
    kit.readme = std::move(*readme);
    kit.starterHosts = std::move(*hosts);
    return kit;
}
