#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What one computer gave back to a command run there through the SSH client.
struct RemoteAnswer {
    std::string out;
    std::string err;
    int status = -1;      // the client's exit status; -1 when it did not exit by itself
    bool stalled = false; // stopped at its deadline: it stopped answering
    bool tooLong = false; // stopped because it said far more than any report
};

// Runs the fixed `command` on each computer through the system's OpenSSH client, without a
// password or a question (batch mode), a bounded number at once, each within
// `connectSeconds` to connect and a few seconds more to answer. On a terminal, says on
// stderr how many have answered. The answers come in the order of the computers. Nothing,
// after saying why, where there is no client to run (remote_run_posix.cpp,
// remote_run_windows.cpp).
std::optional<std::vector<RemoteAnswer>> runOnComputers(const std::vector<std::string>& computers,
                                                        std::string_view command,
                                                        int connectSeconds);

// How long a computer has, after connecting, to give its whole answer.
inline constexpr int kAnswerSeconds = 5;
