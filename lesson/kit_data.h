#pragma once

#include <filesystem>
#include <optional>
#include <string>

// What the launcher brings to every lesson folder, found from the place of the launcher
// itself, so the build tree and any install prefix work alike.
struct KitData {
    std::filesystem::path programFolder; // where the launcher and the lesson's programs are
    std::string readme;                  // LEGGIMI.txt
    std::string starterHosts;            // the lmhosts a learner starts from
};

// Nothing, after saying on stderr what is missing, when the data cannot be read.
std::optional<KitData> loadKitData();
