// Time from a program's start to the mapping of its first top-level window, on the X display that
// DISPLAY names (a virtual one in the benchmarks). The programs take turns, so a busy moment of the
// machine falls on both. Each program is ended once its window is mapped.
//   qel_window_map_time <runs> <program> [<program> ...]
// Prints the median, minimum and maximum of each, and each program's median against the last one's.
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

double fMedian(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Milliseconds from the start of program to its first mapped top-level window; nothing when no
// window came within the limit or the program could not start.
std::optional<double> fStartToMap(xcb_connection_t* x, const std::string& program) {
    const TClock::time_point start = TClock::now();
    pid_t child = -1;
    char* args[] = {const_cast<char*>(program.c_str()), nullptr};
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, args, environ) != 0) return std::nullopt;

    std::optional<double> mapped;
    const TClock::time_point end = start + std::chrono::seconds(20);
    pollfd wait{xcb_get_file_descriptor(x), POLLIN, 0};
    while (!mapped && TClock::now() < end) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(x), &std::free);
        if (!event) {
            poll(&wait, 1, 10);
            continue;
        }
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
        // Menus and tooltips bypass the window manager; the program's window does not.
        if (!map->override_redirect)
            mapped = std::chrono::duration<double, std::milli>(TClock::now() - start).count();
    }
    kill(child, SIGTERM);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    // Late events of this program must not count for the next one.
    xcb_flush(x);
    while (xcb_generic_event_t* late = xcb_poll_for_event(x))
        std::free(late);
    return mapped;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <runs> <program> [<program> ...]\n", argv[0]);
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    const std::vector<std::string> programs(argv + 2, argv + argc);

    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "%s: no X display (DISPLAY)\n", argv[0]);
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    std::vector<std::vector<double>> times(programs.size());
    for (int run = 0; run < runs; ++run)
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const std::optional<double> ms = fStartToMap(x, programs[i]);
            if (!ms) {
                std::fprintf(stderr, "%s: %s mapped no window\n", argv[0], programs[i].c_str());
                xcb_disconnect(x);
                return 1;
            }
            times[i].push_back(*ms);
        }
    xcb_disconnect(x);

    const double floor = fMedian(times.back());
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const auto [low, high] = std::minmax_element(times[i].begin(), times[i].end());
        std::printf("%-40s start to mapped window: median %6.1f ms (%.1f-%.1f, %d runs), %.2fx the last\n",
                    programs[i].c_str(), fMedian(times[i]), *low, *high, runs, fMedian(times[i]) / floor);
    }
    return 0;
}
