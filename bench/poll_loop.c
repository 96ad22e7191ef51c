/* The least a poll can cost: fetch the address over one socket, read to the
 * end of the connection into a buffer that is reused, and compare the body's
 * length with the last one. The yardstick for the program's CPU per poll.
 * Usage: poll_loop <IPv4 address> <port> <request target> <polls> [period ms]
 * With a period it sleeps that long between polls, as a poller does: each
 * poll then starts with caches that other work has had time to take over,
 * where back to back they stay warm. Prints the CPU seconds per poll
 * (user + system) and the body length. */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

/* The kernel's CPU clock for this process, user and system time together, in nanoseconds. */
static double cpuSeconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

/* The body's length, or -1 when the fetch failed. */
static long fetchLength(const struct sockaddr_in* server, const char* request, char** buffer,
                        size_t* capacity) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    if (connect(fd, (const struct sockaddr*)server, sizeof *server) != 0 ||
        write(fd, request, strlen(request)) != (ssize_t)strlen(request)) {
        close(fd);
        return -1;
    }
    size_t used = 0;
    for (;;) {
        if (*capacity - used < 65536) {
            *capacity = *capacity * 2 + 65536;
            *buffer = realloc(*buffer, *capacity);
            if (!*buffer) abort();
        }
        ssize_t n = read(fd, *buffer + used, *capacity - used);
        if (n <= 0) break;
        used += (size_t)n;
    }
    close(fd);
    const char* end = memmem(*buffer, used, "\r\n\r\n", 4);
    return end ? (long)(used - (size_t)(end + 4 - *buffer)) : -1;
}

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        fprintf(stderr,
                "usage: poll_loop <IPv4 address> <port> <request target> <polls> [period ms]\n");
        return 2;
    }
    struct sockaddr_in server;
    memset(&server, 0, sizeof server);
    server.sin_family = AF_INET;
    server.sin_port = htons((unsigned short)atoi(argv[2]));
    if (inet_pton(AF_INET, argv[1], &server.sin_addr) != 1) return 2;
    char request[1024];
    snprintf(request, sizeof request, "GET %s HTTP/1.0\r\nHost: %s:%s\r\n\r\n", argv[3], argv[1],
             argv[2]);
    const int polls = atoi(argv[4]);
    const long periodMs = argc == 6 ? atol(argv[5]) : 0;
    const struct timespec period = {periodMs / 1000, (periodMs % 1000) * 1000000L};

    char* buffer = NULL;
    size_t capacity = 0;
    long last = -1, changes = 0;
    const double start = cpuSeconds();
    for (int i = 0; i < polls; ++i) {
        long length = fetchLength(&server, request, &buffer, &capacity);
        if (length < 0) return 1;
        if (length != last) ++changes;
        last = length;
        if (periodMs > 0) nanosleep(&period, NULL);
    }
    const double perPoll = (cpuSeconds() - start) / polls;
    printf("%.6f %ld %ld\n", perPoll, last, changes);
    free(buffer);
    return 0;
}
