#include "kit_data.h"

#include "file_bytes.h"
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

    std::optional<std::string> readme = readWholeFile(data / "LEGGIMI.txt", error);
    std::optional<std::string> hosts =
        readme ? readWholeFile(data / "lmhosts", error) : std::nullopt;
    if (!readme || !hosts) {
        complain("mancano i file della lezione (LEGGIMI.txt e lmhosts) nella cartella " +
                 data.string() + " (" + reasonText(error) + "): reinstalla il kit.");
        return std::nullopt;
    }
    kit.readme = std::move(*readme);
    kit.starterHosts = std::move(*hosts);
    return kit;
}
