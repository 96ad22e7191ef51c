/* Starts a program and prints, the moment its tray icon is embedded and
 * viewable, "PID SECONDS" (from just before the fork). Events wake the scan,
 * so the figure is not blurred by polling. Then waits for its input to close
 * and ends the program. Usage: tray_watch CLASSNAME PROGRAM */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static int ignore_errors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0; /* windows vanish between the listing and the question */
}

/* Looks for a small viewable window of the class that is not a top-level window. */
static int found(Display* d, Window w, Window root, const char* name, int depth) {
    Window r, parent, *children = NULL;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &r, &parent, &children, &n)) return 0;
    int hit = 0;
    for (unsigned int i = 0; i < n && !hit; i++) {
        Window c = children[i];
        XSelectInput(d, c, SubstructureNotifyMask | StructureNotifyMask);
        XClassHint hint = {0};
        if (depth > 0 && XGetClassHint(d, c, &hint)) {
            XWindowAttributes a;
            if (strcmp(hint.res_name, name) == 0 && XGetWindowAttributes(d, c, &a) &&
                a.map_state == IsViewable && a.width <= 40 && a.height <= 40 && w != root) {
                hit = 1;
            }
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        if (!hit) hit = found(d, c, root, name, depth + 1);
    }
    if (children) XFree(children);
    return hit;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: tray_watch CLASSNAME PROGRAM\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) return 2;
    XSetErrorHandler(ignore_errors);
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    found(d, root, root, argv[1], 0);
    XSync(d, False);

    double start = now();
    pid_t pid = fork();
    if (pid == 0) {
        execl(argv[2], argv[2], (char*)NULL);
        _exit(127);
    }
    int seen = 0;
    while (!seen && now() - start < 20.0) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
        }
        seen = found(d, root, root, argv[1], 0);
        if (seen) break;
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(d), &fds);
        struct timeval step = {0, 20000};
        select(ConnectionNumber(d) + 1, &fds, NULL, NULL, &step);
    }
    if (seen) {
        printf("%d %.4f\n", (int)pid, now() - start);
    } else {
        printf("%d none\n", (int)pid);
    }
    fflush(stdout);
    char buffer[64];
    while (read(0, buffer, sizeof buffer) > 0) {
    }
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
    return seen ? 0 : 1;
}
