#pragma once

// Time and peak memory of other programs (lextool, the peers), each run as a
// process of its own.
#include <optional>
#include <string>

namespace lexbench {

// Text as one argument of /bin/sh.
std::string Quoted(const std::string& Text);

struct TProcessFigures {
    double Seconds;
    double PeakBytes;
};

// Runs Command under /bin/sh; throws when it fails. A process's peak memory
// counts what it had before exec, so a child of a big benchmark would show
// the benchmark's own size: the command runs under a fresh copy of this
// program, started small, which measures it and prints the figures.
TProcessFigures RunProcess(const std::string& Command);

// For main before anything else: when this program was started as that
// measuring copy, measures the command and gives the exit code.
std::optional<int> RunAsMeasuringCopy(int Argc, char** Argv);

} // namespace lexbench
