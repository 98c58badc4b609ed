// Reading and writing a million-record lexicon in each file format, and
// converting its files as lextool convert does, against memcpy of the same
// number of bytes.

#include "LexiconGenerator.h"
#include "RatioReporter.h"
#include "platform/FileUtil.h"
#include "platform/Streams.h"
#include "runtime/BinaryLexFormat.h"
#include "runtime/LexFiles.h"
#include "runtime/RuntimeModules.h"
#include "runtime/TextLexFormat.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using lexbench::GeneratedLexicon;
using lexbench::GeneratedLexReader;

struct Format {
    const char* Name;
    std::unique_ptr<lex::ILexReader> (*Open)(std::string Bytes);
    void (*Write)(lex::ILexReader& Reader, lex::TOutputStream& Stream);
    double ReadGoalMBps;
    std::string File; // what Write makes of the generated lexicon
};

template <typename Reader>
std::unique_ptr<lex::ILexReader> Open(std::string Bytes) {
    return std::make_unique<Reader>(std::move(Bytes));
}

Format Formats[] = {
    {"binary",
     Open<lex::TBinaryStreamLexReader>,
     [](lex::ILexReader& R, lex::TOutputStream& S) { lex::WriteBinaryLex(R, S); },
     300,
     {}},
    {"csv",
     Open<lex::TTextCSVStreamLexReader>,
     [](lex::ILexReader& R, lex::TOutputStream& S) {
         lex::WriteTextLex(R, S, lex::EscapeCSV, ',', '"');
     },
     150,
     {}},
    {"form",
     Open<lex::TTextDFMStreamLexReader>,
     [](lex::ILexReader& R, lex::TOutputStream& S) {
         lex::WriteTextLex(R, S, lex::EscapeDFM, ',', '"');
     },
     150,
     {}},
};
constexpr double WriteGoalMBps = 300;

std::string Name(const char* Action, const Format& F) {
    return std::string(Action) + "/" + F.Name;
}

void SetBytes(benchmark::State& State, const Format& F) {
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) *
                            static_cast<int64_t>(F.File.size()));
}

void BM_Read(benchmark::State& State, const Format& F, size_t Records) {
    size_t seen = 0;
    for (auto _ : State) {
        // The copy is part of the cost: a reader owns the bytes it walks.
        const std::unique_ptr<lex::ILexReader> reader = F.Open(F.File);
        const int fields = reader->FieldCount();
        seen = 0;
        size_t touched = 0;
        for (reader->First(); !reader->Eof(); reader->Next()) {
            for (int i = 0; i < fields; ++i) {
                const std::string_view v = reader->FieldValue(i);
                touched += v.size() + (v.empty() ? 0 : static_cast<unsigned char>(v[0]));
            }
            ++seen;
        }
        benchmark::DoNotOptimize(touched);
    }
    if (seen != Records) State.SkipWithError("the reader did not return every record");
    SetBytes(State, F);
}

void BM_Write(benchmark::State& State, const Format& F, const GeneratedLexicon& Lexicon) {
    std::string out;
    out.reserve(F.File.size()); // growing the target is the stream's cost, not the writer's
    for (auto _ : State) {
        out.clear();
        GeneratedLexReader reader(Lexicon);
        lex::TStringOutputStream stream(out);
        F.Write(reader, stream);
        benchmark::DoNotOptimize(out.data());
    }
    if (out != F.File) State.SkipWithError("the writer's output changed between runs");
    SetBytes(State, F);
}

void BM_Memcpy(benchmark::State& State, const Format& F) {
    std::string target(F.File.size(), '\0');
    for (auto _ : State) {
        std::memcpy(target.data(), F.File.data(), F.File.size());
        benchmark::ClobberMemory();
    }
    SetBytes(State, F);
}

// A file to another format's file through the page cache: read, checked for
// damage, decoded, written and renamed into place, as lextool convert does.
// The bytes counted are the input file's.
void BM_Convert(benchmark::State& State, const std::string& From, const std::string& To) {
    for (auto _ : State) {
        std::string bytes = lex::ReadFileBytes(From);
        const lex::TLexFormat& format = lex::LexFormatOf(From);
        if (!lex::LexFileDamage(bytes, format).empty()) State.SkipWithError("damaged input");
        const auto reader = format.ReaderClass(std::move(bytes));
        lex::WriteLexFile(*reader, To);
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(From)));
}

struct Conversion {
    const char* Name;
    std::string From, To;
};
std::vector<Conversion> Conversions;

void PrintConversions(const lexbench::RatioReporter& R) {
    R.Print("\nlextool convert, file to file (GB = 10^9 bytes of input)\n");
    R.Print("%-12s %8s %9s  goal\n", "conversion", "GB/s", "x memcpy");
    for (const Conversion& c : Conversions) {
        const lexbench::RunFigures* run = R.Find(c.Name);
        const double gbps = run ? run->BytesPerSecond / 1e9 : 0.0;
        // The memcpy of the format read, of the same bytes.
        const std::string memcpy =
            std::string("memcpy/") + (c.From.ends_with(".lxb") ? "binary" : "csv");
        R.Print("%-12s %8.2f %9.1f  >= 0.5 %s\n", c.Name, gbps, R.TimeRatio(c.Name, memcpy),
                lexbench::GoalMark(gbps >= 0.5));
    }
}

void PrintTable(const lexbench::RatioReporter& R) {
    R.Print("\nLexicon formats, %zu records (MB = 10^6 bytes; x memcpy = time over that of a "
            "memcpy of as many bytes)\n",
            lexbench::DefaultRecordCount);
    R.Print("%-8s %8s | %10s %9s  %-13s | %10s %9s  %-13s\n", "format", "file MB", "read MB/s",
            "x memcpy", "goal", "write MB/s", "x memcpy", "goal");
    for (const Format& f : Formats) {
        const auto mbps = [&R](const std::string& Name) {
            const lexbench::RunFigures* run = R.Find(Name);
            return run ? run->BytesPerSecond / 1e6 : 0.0;
        };
        const double read = mbps(Name("read", f)), write = mbps(Name("write", f));
        R.Print("%-8s %8.1f | %10.0f %9.1f  >= %3.0f %-6s | %10.0f %9.1f  >= %3.0f %-6s\n", f.Name,
                f.File.size() / 1e6, read, R.TimeRatio(Name("read", f), Name("memcpy", f)),
                f.ReadGoalMBps, lexbench::GoalMark(read >= f.ReadGoalMBps), write,
                R.TimeRatio(Name("write", f), Name("memcpy", f)), WriteGoalMBps,
                lexbench::GoalMark(write >= WriteGoalMBps));
    }
    PrintConversions(R);
}

} // namespace

int main(int argc, char** argv) {
    const lex::TRuntimeModules modules;
    const GeneratedLexicon lexicon(lexbench::DefaultRecordCount);
    for (Format& f : Formats) {
        GeneratedLexReader reader(lexicon);
        lex::TStringOutputStream stream(f.File);
        f.Write(reader, stream);
    }
    char folder[] = "/tmp/bench_formats.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string dir = folder;
    std::ofstream(dir + "/in.lxb", std::ios::binary) << Formats[0].File;
    std::ofstream(dir + "/in.lxc", std::ios::binary) << Formats[1].File;
    Conversions = {{"convert/lxc-lxb", dir + "/in.lxc", dir + "/out.lxb"},
                   {"convert/lxb-lxc", dir + "/in.lxb", dir + "/out.lxc"},
                   {"convert/lxc-lxc", dir + "/in.lxc", dir + "/out.lxc"}};
    for (const Conversion& c : Conversions)
        benchmark::RegisterBenchmark(c.Name, BM_Convert, c.From, c.To)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    for (const Format& f : Formats) {
        benchmark::RegisterBenchmark(Name("read", f).c_str(), BM_Read, std::cref(f), lexicon.Size())
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
        benchmark::RegisterBenchmark(Name("write", f).c_str(), BM_Write, std::cref(f),
                                     std::cref(lexicon))
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
        benchmark::RegisterBenchmark(Name("memcpy", f).c_str(), BM_Memcpy, std::cref(f))
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    }
    const int result = lexbench::RunBenchmarks(argc, argv, PrintTable);
    std::filesystem::remove_all(dir);
    return result;
}
