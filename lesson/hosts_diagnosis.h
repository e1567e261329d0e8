#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What a teacher is told about a hosts file whose beginning is not the preload entry.
struct Diagnosis {
    std::string what; // the mistake, to follow "Passo 2 non ancora fatto: "
    std::string hint; // how to put it right, one sentence
    // The line of the file it is about; 0 for the file as a whole.
    std::size_t line = 0;
};

// The mistake seen in the first bytes of a hosts file that fails the reload's rule; `whole`
// when they are the whole file.
Diagnosis diagnoseHosts(std::string_view bytes, bool whole);
