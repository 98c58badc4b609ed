// Translators' files against the tools of their own projects on the same
// messages: lextool's po-import and po-export against msgcat reading and
// writing the PO file, ts-import and ts-export against lconvert doing the
// same with the TS file, all as processes (wall time, each one's peak
// memory); and, in this process, our PO reader against gettext's library.
// LEXBENCH_MESSAGES sets the number of messages (default 1,000,000).
#include "ProcessFigures.h"
#include "RatioReporter.h"
#include "interchange/InterchangeFormats.h"
#include "interchange/PoFormat.h"
#include "runtime/RuntimeModules.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

int Messages() {
    const char* text = std::getenv("LEXBENCH_MESSAGES");
    return text && std::atoi(text) > 0 ? std::atoi(text) : 1'000'000;
}

struct Files {
    fs::path Folder;
    fs::path Lexicon, Po, Ts;
};

Files& Work() {
    static Files files;
    return files;
}

std::map<std::string, double>& PeakBytes() {
    static std::map<std::string, double> peaks;
    return peaks;
}

// N keys of 12-49 characters, a German value each: one lexicon, one PO and
// one TS file of the same messages, a tenth of them with a context.
void MakeFiles(int Count) {
    Files& files = Work();
    std::ofstream lexicon(files.Lexicon, std::ios::binary);
    std::ofstream po(files.Po, std::ios::binary);
    std::ofstream ts(files.Ts, std::ios::binary);
    lexicon << "\"LexKey\",\"CodePage\",\"SeqNo\",\"DisplayValue\",\"CatalogID\",\r\n";
    po << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
          "\"Language: de\\n\"\n\n";
    ts << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
          "<TS version=\"2.1\" language=\"de_DE\">\n<context>\n<name>Lex</name>\n";
    const char* words[] = {"File", "Open", "Save", "Close", "Edit", "View", "Help", "Tools"};
    unsigned seed = 20261212;
    for (int n = 0; n < Count; ++n) {
        std::string key;
        seed = seed * 1103515245 + 12345;
        const size_t length = 12 + (seed >> 16) % 38;
        for (unsigned w = seed; key.size() < length; w = w * 7 + 3)
            key += std::string(words[w % 8]) + " ";
        key = key.substr(0, length) + std::to_string(n);
        const std::string value = "Wert " + key;
        lexicon << '"' << key << "\",\"1252\",\"0\",\"" << value << "\",,\r\n";
        po << "#: main.c:" << n << "\nmsgid \"" << key << "\"\nmsgstr \"" << value << "\"\n\n";
        ts << "<message><source>" << key << "</source><translation>" << value
           << "</translation></message>\n";
    }
    ts << "</context>\n</TS>\n";
}

std::string LexTool(const std::string& Arguments) {
    return std::string(LEXBENCH_LEXTOOL) + " " + Arguments + " > /dev/null";
}

void Process(benchmark::State& State, const std::string& Name, const std::string& Command) {
    for (auto _ : State) {
        const lexbench::TProcessFigures figures = lexbench::RunProcess(Command);
        PeakBytes()[Name] = std::max(PeakBytes()[Name], figures.PeakBytes);
        State.SetIterationTime(figures.Seconds);
    }
    State.SetItemsProcessed(State.iterations() * Messages());
}

void ReadPoOurs(benchmark::State& State) {
    const std::string bytes = [] {
        std::stringstream text;
        text << std::ifstream(Work().Po, std::ios::binary).rdbuf();
        return text.str();
    }();
    for (auto _ : State)
        benchmark::DoNotOptimize(lex::ReadPo(bytes).Units.size());
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(bytes.size()));
}

void ReadPoLibrary(benchmark::State& State) {
    std::stringstream text;
    text << std::ifstream(Work().Po, std::ios::binary).rdbuf();
    const std::string bytes = text.str();
    for (auto _ : State)
        benchmark::DoNotOptimize(lex::ReadPoWithLibrary(bytes).Units.size());
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(bytes.size()));
}

void PrintTable(const lexbench::RatioReporter& R) {
    R.Print("\n%d messages; ratio = peer's time / lextool's (goal >= 5), memory = lextool's "
            "peak / the translator's file (goal <= 3)\n",
            Messages());
    R.Print("%-28s %9s %9s   goal\n", "", "ratio", "memory");
    const double poSize = static_cast<double>(fs::file_size(Work().Po));
    const double tsSize = static_cast<double>(fs::file_size(Work().Ts));
    for (const auto& [ours, peer, size] :
         {std::tuple{"po-import", "msgcat", poSize}, std::tuple{"po-export", "msgcat", poSize},
          std::tuple{"ts-import", "lconvert", tsSize},
          std::tuple{"ts-export", "lconvert", tsSize}}) {
        const double ratio = R.TimeRatio(peer, ours);
        const double memory = PeakBytes()[ours] / size;
        R.Print("%-28s %9.2f %9.2f   %s\n", (std::string(ours) + " vs " + peer).c_str(), ratio,
                memory, lexbench::GoalMark(ratio >= 5 && memory <= 3));
    }
    R.Print("%-28s %9.2f\n", "PO read: library / ours",
            R.TimeRatio("po read/library", "po read/ours"));
}

} // namespace

int main(int argc, char** argv) {
    if (const auto measured = lexbench::RunAsMeasuringCopy(argc, argv)) return *measured;
    QCoreApplication app(argc, argv);
    const lex::TRuntimeModules modules;
    lex::RegisterInterchangeFormats();
    Files& files = Work();
    files.Folder = fs::temp_directory_path() / ("lexbench-" + std::to_string(getpid()));
    fs::create_directories(files.Folder);
    files.Lexicon = files.Folder / "lexicon.lxc";
    files.Po = files.Folder / "de.po";
    files.Ts = files.Folder / "de.ts";
    MakeFiles(Messages());
    const std::string lexicon = lexbench::Quoted(files.Lexicon.string());
    const std::string out = lexbench::Quoted((files.Folder / "out").string());
    const std::string po = lexbench::Quoted(files.Po.string());
    const std::string ts = lexbench::Quoted(files.Ts.string());
    const std::map<std::string, std::string> commands = {
        {"msgcat", "msgcat " + po + " -o " + out + ".po"},
        {"po-import", LexTool("po-import " + lexicon + " 1252 0 " + po + " " + out + ".lxc")},
        {"po-export", LexTool("po-export " + lexicon + " 1252 0 " + out + ".po")},
        {"lconvert", std::string(LEXBENCH_LCONVERT) + " -i " + ts + " -o " + out + ".ts"},
        {"ts-import", LexTool("ts-import " + lexicon + " 1252 0 " + ts + " " + out + ".lxc")},
        {"ts-export", LexTool("ts-export " + lexicon + " 1252 0 " + out + ".ts")},
    };
    for (const auto& [name, command] : commands)
        benchmark::RegisterBenchmark(name.c_str(), Process, name, command)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    benchmark::RegisterBenchmark("po read/ours", ReadPoOurs)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("po read/library", ReadPoLibrary)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    const int code =
        lexbench::RunBenchmarks(argc, argv, PrintTable, lexbench::RatioReporter::TimeBase::Wall);
    fs::remove_all(files.Folder);
    return code;
}
