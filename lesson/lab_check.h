#pragma once

#include "report_format.h"

#include <filesystem>

// controlla --aula: the class check of every computer of the list, run there through SSH,
// in one report: its rows in the list's order of computers, one row for each computer that
// could not be checked and why, and the count for the whole lab. Returns 0 only when every
// computer answered and every learner is done; 2 for a list that is no list.
int checkLab(const std::filesystem::path& list, ReportFormat format, int connectSeconds);

// azzera --aula: the reset of every learner's folder on every computer of the list, each
// computer's lines under its name. Returns 0 only when every computer did it all.
int resetLab(const std::filesystem::path& list, int connectSeconds);
