#include "ProcessFigures.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lexbench {

namespace {

constexpr std::string_view MeasureOption = "--run-measured";

TProcessFigures RunMeasured(const std::string& Command) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", Command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        throw std::runtime_error("Failed: " + Command);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return {elapsed.count(), usage.ru_maxrss * 1024.0};
}

} // namespace

std::string Quoted(const std::string& Text) {
    std::string quoted = "'";
    for (const char c : Text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

TProcessFigures RunProcess(const std::string& Command) {
    const std::string launcher = "/proc/" + std::to_string(getpid()) + "/exe";
    FILE* pipe =
        popen((launcher + " " + std::string(MeasureOption) + " " + Quoted(Command)).c_str(), "r");
    TProcessFigures figures{};
    const bool read = pipe && fscanf(pipe, "%lf %lf", &figures.Seconds, &figures.PeakBytes) == 2;
    if (!pipe || pclose(pipe) != 0 || !read) throw std::runtime_error("Failed: " + Command);
    return figures;
}

std::optional<int> RunAsMeasuringCopy(int Argc, char** Argv) {
    if (Argc != 3 || Argv[1] != MeasureOption) return std::nullopt;
    try {
        const TProcessFigures figures = RunMeasured(Argv[2]);
        std::printf("%f %f\n", figures.Seconds, figures.PeakBytes);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

} // namespace lexbench
