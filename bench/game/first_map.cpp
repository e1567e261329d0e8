// Starts a program, and prints the milliseconds from its start to the first window mapped
// on the X display, then its resident memory in KiB once it has settled, and the part of
// that which is the program's own (anonymous pages, not library code or mapped files).
// Run it on an X server without a window manager, so the program's own map request is what
// maps.
//   first_map SETTLE_MS PROGRAM [ARGUMENT...]

#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A "Name:   123 kB" line of /proc/PID/status, in KiB.
long statusKiB(pid_t pid, const std::string& name)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name, 0) == 0) return std::strtol(line.c_str() + name.size(), nullptr, 10);
    }
    return -1;
}

// Waits up to timeoutMs for a MapNotify; true when one came.
bool waitForMap(xcb_connection_t* connection, int timeoutMs)
{
    const double deadline = nowMs() + timeoutMs;
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (nowMs() < deadline) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
            std::free(event);
            if (mapped) return true;
        }
        if (xcb_connection_has_error(connection)) return false;
        poll(&fd, 1, 5);
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: first_map SETTLE_MS PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const int settleMs = std::atoi(argv[1]);
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "first_map: cannot open the X display; is DISPLAY set?\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }
    if (!waitForMap(connection, 20000)) {
        std::fprintf(stderr, "first_map: %s mapped no window within 20 s\n", argv[2]);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return 1;
    }
    const double mapped = nowMs();
    usleep(static_cast<useconds_t>(settleMs) * 1000);
    const long resident = statusKiB(child, "VmRSS:");
    const long own = statusKiB(child, "RssAnon:");
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    std::printf("%.2f %ld %ld\n", mapped - start, resident, own);
    return 0;
}
