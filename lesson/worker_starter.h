#pragma once

#include "messages.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// A class's folders worked on one after the other, each as runAs would (acting_user.h),
// from plain data (worker_starter_posix.cpp, worker_starter_windows.cpp).

// Work that can be handed to another process of this program as plain data: one of its
// functions and the words it takes. The work of a class is given so, to the workers that
// WorkerStarter starts.
struct PlainWork {
    int (*run)(const std::vector<std::string>& words);
    std::vector<std::string> words;
};

// One folder's plain work among many: who reads its lines, and the line that takes the
// work's place when it could not end (from the work's words and why).
struct FolderWork {
    std::filesystem::path folder;
    Reader reader;
    PlainWork work;
    void (*unfinishedLine)(const std::vector<std::string>& words, const std::string& why);
};

// Does the work of each of `count` folders (`workFor` gives the i-th, when it is needed) as
// runAs does, in order, every line in its place, and gives their statuses. Once the output
// is lost the rest is left undone (status 1).
std::vector<int> runEachAs(std::size_t count,
                           const std::function<FolderWork(std::size_t)>& workFor);

// While it lives, on POSIX systems as root, runEachAs hands its folders on to a small process
// started here, before the class is read. That process starts one more, which works on the
// folders one after the other, taking each folder's user's rights for its work and root's
// back between them (workHereAs, acting_user_posix.h), and watches it as runAs watches a
// worker: past a folder's time, stopped or ended, it is ended, the folder gets its line and
// another one takes the rest. A process started per folder would cost more than the work.
// What the work writes comes back with its answer and the starter writes it, so a reader
// that keeps the output waiting (a pager) counts against no folder's time. Both take turns
// on one processor; the launcher opens the next folders meanwhile, on the others. Nothing
// else changes, nor anywhere else.
class WorkerStarter {
public:
    WorkerStarter();
    ~WorkerStarter();
    WorkerStarter(const WorkerStarter&) = delete;
    WorkerStarter& operator=(const WorkerStarter&) = delete;
};
