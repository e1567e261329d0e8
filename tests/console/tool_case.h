#pragma once

#include "lesson_folder.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

// One row of a tool's table: a command line and a hosts file, and what must come of them.
struct ToolCase {
    std::string name;
    std::vector<std::string> args;
    std::string expected;
    int status = 1;
    int pauseMs = 0;
    Hosts hosts = Hosts::missing();
    Start start = Start::Normally; // WithReaderGone rows expect "": nobody reads it
};

inline void PrintTo(const ToolCase& row, std::ostream* os)
{
    *os << row.name;
}

// Pauses this long are not sat through in the tables: the case checks that the output is
// there and that the tool is still waiting, then stops it.
constexpr int kLongPauseMs = 100000;

// Runs the tool in a fresh lesson folder and checks stdout, stderr, status and the pause.
void checkToolCase(const std::filesystem::path& tool, const ToolCase& row);

std::string caseName(const testing::TestParamInfo<ToolCase>& info);
