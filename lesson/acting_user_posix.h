#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// What acting_user_posix.cpp gives the other POSIX files of the launcher, beside what
// acting_user.h gives every system.

// The login name of a user, or their number when the system knows no name for it.
std::string userName(uid_t uid);

// Before starting another program from a process that works for a user with root's real
// user id: the user's ids wholly, for good, so the program gets no more than the user has.
void leaveRootForGood();

// How long one folder's work may take: far beyond any lesson folder's, and beyond the wait
// for another launcher's lock. A slower child is ended and the teacher told.
constexpr int kFolderSeconds = 15;

// How often a worker that has not answered yet is looked at (stopped, or past its time).
constexpr int kLookMs = 100;

// Why a folder's work did not end, for its line: its worker was stopped, or ended first (from
// its wait status), or was still at work after its time.
std::string stoppedWhy(int waitStatus);

// A stop that the terminal's job control makes (Ctrl-Z, a background read or write): it stops
// the whole run, which goes on when continued, and is no reason to give up on a worker.
bool isJobStop(int waitStatus);
std::string endedWhy(int waitStatus);
std::string tooSlowWhy(int seconds);

// The rights a worker takes: those of the folder's controller as it is opened now.
struct WorkerRights {
    uid_t uid = 0;
    gid_t group = 0;
    std::vector<gid_t> groups;
    bool known = false; // the account database lists the user: its home and login go along
    std::string home;
    std::string login;
    std::string shownName;
};

// The part of the folder's path that was opened, which the work must meet again.
struct OpenedPart {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    bool set = false;
};

// Whose the folder is comes from what is opened now, and the work must meet that same
// folder (or the same part above one still to be made) when it opens the path again.
WorkerRights rightsFor(const std::filesystem::path& folder, OpenedPart& opened);

// Starts a worker with the user's rights and waits for it: its status, or 1 with
// `unfinished` saying why; `lost` gets the errno of its lost output.
int startWorker(const WorkerRights& rights, const std::function<int()>& work,
                std::string& unfinished, int& lost);

// For a process that works for one user after another, as root: keeps of root's rights only
// those to change ids, for good (false when the system refuses).
bool keepOnlyIdChanges();

// In such a process: does the work with the user's ids and groups, as a worker started for
// it would, with no capability in effect (the two that change ids stay permitted, for the next
// user), and flushes what it wrote; then takes root's effective id back, or ends the process.
// The work's status, or 1 when the rights could not be taken.
int workHereAs(const WorkerRights& rights, const std::function<int()>& work);

// The socket to the process that starts the workers, as this process holds it, or -1: no
// worker may keep it (worker_starter_posix.cpp).
int workerStarterSocket();
