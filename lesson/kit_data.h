#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A program that every lesson folder gets a copy of.
struct KitProgram {
    std::string name;
    std::string bytes;
};

// What the launcher brings to every lesson folder, found from the place of the launcher
// itself, so the build tree and any install prefix work alike.
struct KitData {
    std::filesystem::path programFolder; // where the launcher and the lesson's programs are
    std::string readme;                  // LEGGIMI.txt
    std::string starterHosts;            // the lmhosts a learner starts from
    std::vector<KitProgram> programs;    // for comandi/, where the system needs them there
};

// Nothing, after saying on stderr what is missing, when the data cannot be read.
std::optional<KitData> loadKitData();
