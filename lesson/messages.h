#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

// Who reads the lines of the work on one folder. By default the person who runs the
// launcher, about their own folder. When root works on a learner's folder as the learner,
// the lines speak to the teacher and name the learner (`learner`); in a list of folders
// every line starts with the learner and the folder (`linePrefix`) and goes to stdout,
// errors included, so that the list stays one list.
struct Reader {
    std::string learner;
    std::string linePrefix;
};
const Reader& reader();

// Sets the reader for as long as it lives.
class ReaderScope {
public:
    explicit ReaderScope(Reader reader);
    ~ReaderScope();
    ReaderScope(const ReaderScope&) = delete;
    ReaderScope& operator=(const ReaderScope&) = delete;

private:
    Reader previous;
};

// Says why the launcher stops: on stderr in one line after the program's name, or in a list
// as a line of the list.
void complain(std::string_view text);

// A line about what the launcher did, on stdout (in a list after its prefix, its first
// word in lower case to follow it).
void tell(std::string_view line);

// Remembers who started the launcher, before any switch to a learner's ids: the hints are
// for the shell the launcher was typed in.
void rememberCaller();
bool callerHasEveryRight();

// A command line of the launcher for a hint, pasted as it stands in the caller's shell.
std::string launcherHint(std::string_view verb, const std::filesystem::path& folder);
// Any other command for a hint, with the words the caller's shell needs for a command that
// only root may run.
std::string rootHint(std::string_view command);

// Why an operation failed, in a few Italian words.
std::string reasonText(const std::error_code& error);
std::string reasonText(int errnoValue);

// Bytes that came from a learner (a folder's name, a line of a file) as they can be shown on
// a terminal: controls, the direction marks and other bidirectional controls and broken
// UTF-8 become \xHH, so nothing acts on the terminal, splits a line or turns it round.
std::string shown(std::string_view bytes);
std::string shown(const std::string& bytes);
std::string shown(const char* bytes);
std::string shown(const std::filesystem::path& path);

// Flushes standard output and says whether a write to it has failed (here or in a child
// process working for a user, which notes it), with the first failure's errno, 0 if none.
bool outputLost();
int outputLostReason();
void noteOutputLost(int errnoValue);

// Flushes standard output; when anything written there was lost (a full disk, a closed
// pipe) says so on stderr and gives status 1, else `status`.
int withOutputChecked(int status);
