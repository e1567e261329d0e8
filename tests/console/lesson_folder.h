#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

// A new empty folder for a test, named from the pattern (ending in XXXXXX), in
// GRIX_TEST_SCRATCH where that is set, in the system's temporary folder otherwise. The Wine
// tests set it to a folder of the build: where /tmp is a mount point of its own (a tmpfs,
// as Debian 13 has it), Windows programs see it as a volume mounted in a folder, and the
// launcher opens no such folder.
std::filesystem::path newScratchFolder(const std::string& pattern);

// How the hosts file ../windows/lmhosts is laid out for one case.
struct Hosts {
    enum class Kind { Missing, File, Directory, Link, Fifo, FifoWrittenLate, Terminal };
    Kind kind = Kind::Missing;
    std::string content; // the bytes of a File, FifoWrittenLate or Terminal, a Link's target

    static Hosts missing() { return {}; }
    static Hosts file(std::string bytes) { return {Kind::File, std::move(bytes)}; }
    static Hosts directory() { return {Kind::Directory, {}}; }
    static Hosts linkTo(std::string target) { return {Kind::Link, std::move(target)}; }
    static Hosts fifo() { return {Kind::Fifo, {}}; }
    // A named pipe whose writer is there from the start but writes the bytes only this
    // long after the tool has opened the pipe, then closes it.
    static Hosts fifoWrittenLate(std::string bytes)
    {
        return {Kind::FifoWrittenLate, std::move(bytes)};
    }
    static constexpr std::chrono::milliseconds kLateWriterDelay{200};
    // A link to a terminal on which the bytes have been typed already (Ctrl-D is "\x04").
    static Hosts terminal(std::string typed) { return {Kind::Terminal, std::move(typed)}; }
};

// A scratch lesson: an empty working folder with windows/ beside it, removed afterwards.
class LessonFolder {
public:
    explicit LessonFolder(const Hosts& hosts = Hosts::missing());
    ~LessonFolder();
    LessonFolder(const LessonFolder&) = delete;
    LessonFolder& operator=(const LessonFolder&) = delete;

    const std::filesystem::path& workingFolder() const { return work; }
    std::filesystem::path hostsPath() const { return root / "windows" / "lmhosts"; }

private:
    void startLateWriter(const std::string& bytes);

    std::filesystem::path root;
    std::filesystem::path work;
    std::thread lateWriter;
    int terminalMaster = -1;
};
