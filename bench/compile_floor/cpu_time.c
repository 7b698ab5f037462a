/* Runs a command and prints the CPU time (user + system) it used, in
 * milliseconds with microsecond resolution: "<ms>". Exits with the command's
 * exit status.
 *
 * Usage: cpu_time PROGRAM [ARGS...] */
#define _GNU_SOURCE
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: cpu_time PROGRAM [ARGS...]\n");
        return 2;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid)
        return 2;
    const double ms = (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                      (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    printf("%.2f\n", ms);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
