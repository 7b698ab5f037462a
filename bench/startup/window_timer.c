/* Starts a program and reports, in one line, how long it took from the start
 * until its first top-level window was mapped on the X server, and its peak
 * resident memory at that moment:  "<milliseconds> <peak kB>".
 * With --close it then closes that window as the window manager's close box
 * does (WM_DELETE_WINDOW) and adds how long the process took to end:
 * "<milliseconds> <peak kB> <exit milliseconds>".
 *
 * Usage: window_timer [--close] PROGRAM [ARGS...]   (DISPLAY must be set)
 *
 * Whole process, as a user sees it: the clock starts before fork and stops
 * when the X server reports the map, so dynamic loading, plugin loading and
 * everything the program does before showing its window count. */
#define _GNU_SOURCE
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

static long peak_kb(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* file = fopen(path, "r");
    if (!file)
        return -1;
    char line[256];
    long kb = -1;
    while (fgets(line, sizeof line, file)) {
        if (strncmp(line, "VmHWM:", 6) == 0) {
            kb = strtol(line + 6, NULL, 10);
            break;
        }
    }
    fclose(file);
    return kb;
}

static xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t result = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return result;
}

int main(int argc, char** argv) {
    int first = 1;
    int close_it = 0;
    if (argc > 1 && strcmp(argv[1], "--close") == 0) {
        close_it = 1;
        first = 2;
    }
    if (argc <= first) {
        fprintf(stderr, "usage: window_timer [--close] PROGRAM [ARGS...]\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "window_timer: cannot connect to the X server\n");
        return 2;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    const double start = now_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[first], argv + first);
        _exit(127);
    }
    xcb_window_t mapped = XCB_WINDOW_NONE;
    double mapped_at = 0;
    xcb_generic_event_t* event;
    while (mapped == XCB_WINDOW_NONE && (event = xcb_wait_for_event(c)) != NULL) {
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const xcb_map_notify_event_t* map = (const xcb_map_notify_event_t*)event;
            if (!map->override_redirect && map->event == screen->root) {
                mapped = map->window;
                mapped_at = now_ms();
            }
        }
        free(event);
    }
    const long kb = peak_kb(pid);
    if (mapped == XCB_WINDOW_NONE) {
        fprintf(stderr, "window_timer: no window was mapped\n");
        kill(pid, SIGKILL);
        waitpid(pid, NULL, 0);
        return 1;
    }
    if (!close_it) {
        kill(pid, SIGKILL);
        waitpid(pid, NULL, 0);
        printf("%.1f %ld\n", mapped_at - start, kb);
        return 0;
    }
    /* Let the program finish its start (the first paint, timers of zero
     * delay) before closing, as a user could not click any sooner. */
    usleep(500 * 1000);
    xcb_client_message_event_t message;
    memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = mapped;
    message.type = atom(c, "WM_PROTOCOLS");
    message.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    const double closed_at = now_ms();
    xcb_send_event(c, 0, mapped, XCB_EVENT_MASK_NO_EVENT, (const char*)&message);
    xcb_flush(c);
    int status = 0;
    waitpid(pid, &status, 0);
    const double ended_at = now_ms();
    printf("%.1f %ld %.1f\n", mapped_at - start, kb, ended_at - closed_at);
    xcb_disconnect(c);
    return 0;
}
