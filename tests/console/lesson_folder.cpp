#include "lesson_folder.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

LessonFolder::LessonFolder(const Hosts& hosts)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "grix-lesson-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    work = root / "comandi";
    std::filesystem::create_directory(work);
    std::filesystem::create_directory(root / "windows");

    switch (hosts.kind) {
    case Hosts::Kind::Missing:
        break;
    case Hosts::Kind::File:
        std::ofstream(hostsPath(), std::ios::binary) << hosts.content;
        break;
    case Hosts::Kind::Directory:
        std::filesystem::create_directory(hostsPath());
        break;
    case Hosts::Kind::Link:
        std::filesystem::create_symlink(hosts.content, hostsPath());
        break;
    case Hosts::Kind::Fifo:
        if (::mkfifo(hostsPath().c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
        break;
    }
}

LessonFolder::~LessonFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}
