/* Times two commands side by side: each round runs both once, in alternating order, with
 * stdout on /dev/null, and measures each from spawn to exit. The first WARMUP rounds are
 * not counted. Prints four numbers: the median time of the first and of the second in
 * microseconds, the median of the rounds' ratios first/second, and the median of the
 * rounds' differences first - second in microseconds.
 *   paired ROUNDS WARMUP -- FIRST [ARGS...] -- SECOND [ARGS...]
 */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double runOnce(char** argv, posix_spawn_file_actions_t* actions)
{
    struct timespec start, end;
    pid_t child;
    int status;
    clock_gettime(CLOCK_MONOTONIC, &start);
    if (posix_spawn(&child, argv[0], actions, NULL, argv, environ) != 0) {
        fprintf(stderr, "paired: cannot start %s\n", argv[0]);
        exit(2);
    }
    while (waitpid(child, &status, 0) < 0) {
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    return (double)(end.tv_sec - start.tv_sec) * 1e6 + (double)(end.tv_nsec - start.tv_nsec) / 1e3;
}

static int compareDoubles(const void* a, const void* b)
{
    double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static double median(double* values, int count)
{
    qsort(values, (size_t)count, sizeof *values, compareDoubles);
    return count % 2 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
}

int main(int argc, char** argv)
{
    if (argc < 6 || strcmp(argv[3], "--") != 0) {
        fprintf(stderr, "usage: paired ROUNDS WARMUP -- FIRST [ARGS...] -- SECOND [ARGS...]\n");
        return 2;
    }
    int rounds = atoi(argv[1]);
    int warmUpRounds = atoi(argv[2]);
    char** first = argv + 4;
    char** second = NULL;
    for (int i = 4; i < argc; ++i) {
        if (strcmp(argv[i], "--") == 0) {
            argv[i] = NULL;
            second = argv + i + 1;
            break;
        }
    }
    if (rounds < 1 || warmUpRounds < 0 || second == NULL || second[0] == NULL) {
        fprintf(stderr, "paired: need ROUNDS >= 1, WARMUP >= 0 and two commands\n");
        return 2;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    double* firstTimes = malloc(sizeof(double) * (size_t)rounds);
    double* secondTimes = malloc(sizeof(double) * (size_t)rounds);
    double* ratios = malloc(sizeof(double) * (size_t)rounds);
    double* differences = malloc(sizeof(double) * (size_t)rounds);
    for (int round = -warmUpRounds; round < rounds; ++round) {
        double a, b;
        if ((round + warmUpRounds) % 2 == 0) {
            a = runOnce(first, &actions);
            b = runOnce(second, &actions);
        } else {
            b = runOnce(second, &actions);
            a = runOnce(first, &actions);
        }
        if (round < 0) continue;
        firstTimes[round] = a;
        secondTimes[round] = b;
        ratios[round] = a / b;
        differences[round] = a - b;
    }
    printf("%.1f %.1f %.3f %.1f\n", median(firstTimes, rounds), median(secondTimes, rounds),
           median(ratios, rounds), median(differences, rounds));
    return 0;
}
