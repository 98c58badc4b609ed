// Translators' files nobody here wrote: the German and Chinese PO files of
// Debian's lazarus-src package (fuzzy entries, msgctxt, previous msgids,
// object-pascal-format flags), unpacked by ./test.sh into the folder
// LEX_REAL_FORMS_DIR names. Each is read by our reader as gettext's library
// reads it, and written back it is the same file for msgcat.
#include "interchange/InterchangeTest.h"
#include "interchange/PoFormat.h"
#include "interchange/PoReader.h"
#include "interchange/XliffFormat.h"
#include "platform/FileUtil.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace lex {
namespace {

namespace fs = std::filesystem;

std::string RunTool(const std::string& Command, int& Status) {
    std::string output;
    FILE* pipe = popen((Command + " 2>&1").c_str(), "r");
    if (!pipe) return output;
    std::array<char, 4096> buffer{};
    size_t got;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), got);
    const int status = pclose(pipe);
    Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

// "line 12: <ours> | <theirs>" for the first line that differs; empty when
// none does.
std::string FirstDifference(const std::string& A, const std::string& B) {
    size_t lineA = 0, lineB = 0;
    for (int line = 1;; ++line) {
        const size_t endA = std::min(A.find('\n', lineA), A.size());
        const size_t endB = std::min(B.find('\n', lineB), B.size());
        const std::string textA = A.substr(lineA, endA - lineA);
        const std::string textB = B.substr(lineB, endB - lineB);
        if (textA != textB) return "line " + std::to_string(line) + ": " + textA + " | " + textB;
        if (endA == A.size() && endB == B.size()) return {};
        lineA = endA + 1;
        lineB = endB + 1;
    }
}

// Flags gettext's library does not hand out (a misspelt "badformat",
// "no-c-format") are not kept; they are left out of the comparison.
std::string WithoutUnknownFlags(const std::string& Text) {
    std::string kept;
    for (size_t start = 0; start < Text.size();) {
        const size_t end = std::min(Text.find('\n', start), Text.size());
        std::string line = Text.substr(start, end - start);
        start = end + 1;
        if (line.starts_with("#,")) {
            std::string flags;
            for (size_t at = 2; at < line.size();) {
                const size_t comma = std::min(line.find(',', at), line.size());
                std::string flag = line.substr(at, comma - at);
                at = comma + 1;
                flag.erase(0, flag.find_first_not_of(' '));
                if (flag == "fuzzy" || (flag.ends_with("-format") && !flag.starts_with("no-")))
                    flags += (flags.empty() ? "#, " : ", ") + flag;
            }
            if (flags.empty()) continue;
            line = flags;
        }
        kept += line + "\n";
    }
    return kept;
}

std::vector<std::string> Catalogs() {
    std::vector<std::string> files;
    const std::string folder = LEX_REAL_FORMS_DIR;
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        const std::string path = entry.path().string();
        if (path.ends_with(".de.po") || path.ends_with(".zh_CN.po")) files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    return files;
}

class RealCatalogsTest : public test::InterchangeTest {
protected:
    void SetUp() override {
        files_ = Catalogs();
        if (!files_.empty()) return;
        const std::string missing = "no German or Chinese PO files under LEX_REAL_FORMS_DIR=\"" +
                                    std::string(LEX_REAL_FORMS_DIR) +
                                    "\": ./test.sh unpacks lazarus-src there";
        if (std::getenv("LEX_REAL_FORMS_REQUIRED")) FAIL() << missing;
        GTEST_SKIP() << missing;
    }
    std::vector<std::string> files_;
    test::TempDir dir_;
};

TEST_F(RealCatalogsTest, OurReaderReadsThemAsTheLibraryDoes) {
    size_t ours = 0, fuzzy = 0, contexts = 0, previous = 0;
    for (const std::string& file : files_) {
        SCOPED_TRACE(file);
        const std::string bytes = ReadFileBytes(file);
        ours += ParsePoFast(bytes).has_value();
        const TTranslationCatalog catalog = ReadPo(bytes);
        test::ExpectSameCatalog(catalog, ReadPoWithLibrary(bytes));
        for (const TTranslationUnit& unit : catalog.Units) {
            fuzzy += unit.State == TReviewState::Unfinished;
            contexts += !unit.Context.empty();
            previous += !unit.PreviousKey.empty();
        }
    }
    EXPECT_EQ(ours, files_.size()) << "files our reader left to the library";
    // The corpus holds what the test is for.
    EXPECT_GT(fuzzy, 0u);
    EXPECT_GT(previous, 0u);
    std::printf("%zu files, %zu fuzzy entries, %zu with a context, %zu with a previous msgid\n",
                files_.size(), fuzzy, contexts, previous);
}

TEST_F(RealCatalogsTest, WrittenBackTheyAreTheSameForMsgcatAndPassMsgfmt) {
    for (const std::string& file : files_) {
        SCOPED_TRACE(file);
        const std::string again = dir_ / "again.po";
        const std::string written = WritePo(ReadPo(ReadFileBytes(file)));
        WriteFileAtomically(again, [&](TOutputStream& S) { S.Write(written); });
        int status = 0;
        const std::string original = RunTool("msgcat '" + file + "'", status);
        ASSERT_EQ(status, 0) << original;
        const std::string ours = RunTool("msgcat '" + again + "'", status);
        ASSERT_EQ(status, 0) << ours;
        EXPECT_EQ(FirstDifference(ours, WithoutUnknownFlags(original)), "");
        const std::string checkOriginal =
            RunTool("msgfmt --check --check-format -o /dev/null '" + file + "'", status);
        const int originalStatus = status;
        const std::string check =
            RunTool("msgfmt --check --check-format -o /dev/null '" + again + "'", status);
        EXPECT_EQ(status, originalStatus) << check;
    }
}

// translate-toolkit's XLIFF of the same files reads as the same entries:
// sources, translations, plural forms and which are unfinished (po2xliff
// keeps neither msgctxt nor obsolete entries as such).
TEST_F(RealCatalogsTest, TheirXliffFromPo2xliffReadsAsThePo) {
    int status = 0;
    const std::string tool = RunTool("command -v po2xliff", status);
    ASSERT_EQ(status, 0) << "po2xliff not found: install the Debian package translate-toolkit";
    for (size_t i = 0; i < files_.size(); i += 10) { // every tenth file keeps the run short
        const std::string& file = files_[i];
        SCOPED_TRACE(file);
        const std::string xliff = dir_ / "their.xlf";
        const std::string output = RunTool("po2xliff '" + file + "' '" + xliff + "'", status);
        ASSERT_EQ(status, 0) << output;
        std::vector<const TTranslationUnit*> expected;
        const TTranslationCatalog po = ReadPo(ReadFileBytes(file));
        for (const TTranslationUnit& unit : po.Units)
            if (unit.State != TReviewState::Obsolete) expected.push_back(&unit);
        const TTranslationCatalog read = ReadXliff(ReadFileBytes(xliff));
        ASSERT_GE(read.Units.size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k) {
            const TTranslationUnit& a = *expected[k];
            const TTranslationUnit& b = read.Units[k];
            EXPECT_TRUE(a.Key == b.Key && a.Values == b.Values && a.Plural == b.Plural)
                << "entry at line " << a.Line;
            EXPECT_EQ(a.State == TReviewState::Unfinished, b.State == TReviewState::Unfinished)
                << "entry at line " << a.Line;
        }
    }
}

} // namespace
} // namespace lex
