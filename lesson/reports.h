#pragma once

#include "hosts_check.h"
#include "kit_data.h"
#include "messages.h"
#include "report_format.h"
#include "targets.h"

#include <filesystem>
#include <vector>

// What a list of folders is: the ones given, or those of the whole class.
enum class Listing { Folders, Class };

// Who reads the lines of the work on the target's folder: the teacher when the work runs
// with the learner's rights; with a prefix that names the learner and the folder in a list.
Reader readerFor(const Target& target, bool inList = false);

// controlla for one folder: the verdict in detail. Returns 0 when step 2 is done.
int checkOne(const Target& target);

// controlla for several folders (or one, in a format for programs): one row each and a
// count. Returns 0 when step 2 is done in every folder.
int checkMany(const std::vector<Target>& targets, Listing listing, ReportFormat format);

// A learner's row, made from the verdict on their folder.
ReportRow learnerRow(const std::string& computer, const Target& target, const Verdict& verdict);

// azzera for several folders, each as its owner; folders never prepared are left alone.
// Returns 0 when every prepared folder has the starter file.
int resetMany(const std::vector<Target>& targets, const KitData& kit);
