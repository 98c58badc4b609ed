#include "editor/LexDocument.h"
#include "interchange/InterchangeTest.h"
#include "interchange/LexInterchange.h"
#include "interchange/PoFormat.h"
#include "interchange/PoReader.h"
#include "interchange/TsFormat.h"
#include "platform/FileUtil.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/wait.h>

namespace lex {
namespace {

namespace fs = std::filesystem;
using test::InterchangeTest;
using test::StandardFields;
using test::TempDir;

// Real catalogues' source texts go beyond any one legacy code page; keys are
// in the process's code page, so this process takes UTF-8 for them.
const bool Utf8Keys = setenv("LEXMANAGER_CODEPAGE", "65001", 1) == 0;

struct RunResult {
    int Status = -1;
    std::string Output;
};

RunResult RunTool(const std::string& Command) {
    RunResult result;
    FILE* pipe = popen((Command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    size_t got;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.Output.append(buffer.data(), got);
    const int status = pclose(pipe);
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string Quote(const std::string& Path) {
    return "'" + Path + "'";
}

std::string OnPath(const std::string& Name) {
    const RunResult found = RunTool("command -v " + Name);
    std::string path = found.Output.substr(0, found.Output.find('\n'));
    return found.Status == 0 && fs::exists(path) ? path : std::string();
}

// Qt's tools live in Qt's own bin folder, which is seldom on PATH.
std::string QtTool(const std::string& Name) {
    for (const char* qtpaths : {"qtpaths6", "qtpaths"}) {
        const RunResult bins = RunTool(std::string(qtpaths) + " --query QT_HOST_BINS");
        if (bins.Status != 0) continue;
        const fs::path tool = fs::path(bins.Output.substr(0, bins.Output.find('\n'))) / Name;
        if (fs::exists(tool)) return tool.string();
    }
    const fs::path fallback = fs::path("/usr/lib/qt6/bin") / Name;
    return fs::exists(fallback) ? fallback.string() : OnPath(Name);
}

#define REQUIRE_TOOL(variable, finder, name, package)                                              \
    const std::string variable = finder(name);                                                     \
    if (variable.empty()) FAIL() << name " not found: install the Debian package " package;

std::vector<TLexRecord> Lexicon() {
    return {
        {"&File", "936", "0", "\xCE\xC4\xBC\xFE(&F)", ""},
        {"Open %s...", "936", "0", "\xB4\xF2\xBF\xAA %s...", "&File"},
        {"Tabs\tand \"quotes\" <&>", "936", "0", "\xB4\xF2\tx", "&File"},
        {"Control\x01", "936", "0", "y\x02", ""},
        {"Untranslated", "1252", "0", "only western", ""},
    };
}

std::map<std::u16string, std::u16string> Values(const TTranslationCatalog& Catalog) {
    std::map<std::u16string, std::u16string> values;
    for (const TTranslationUnit& unit : Catalog.Units)
        if (!unit.Values.empty() && !unit.Values[0].empty()) values[unit.Key] = unit.Values[0];
    return values;
}

class RealToolsTest : public InterchangeTest {
protected:
    RealToolsTest() {
        Load(doc_, StandardFields, Lexicon());
        expected_ = Values(ExportLanguage(doc_, LanguageColumn(doc_, "936", "0")));
    }
    TLexDocument doc_;
    std::map<std::u16string, std::u16string> expected_;
    TempDir dir_;
};

TEST_F(RealToolsTest, APoWeExportPassesMsgfmtCheckAndCompiles) {
    REQUIRE_TOOL(msgfmt, OnPath, "msgfmt", "gettext");
    REQUIRE_TOOL(msgunfmt, OnPath, "msgunfmt", "gettext");
    const std::string po = dir_ / "zh.po";
    ExportLanguageToFile(doc_, LanguageColumn(doc_, "936", "0"), po);
    const RunResult check =
        RunTool(msgfmt + " --check -o " + Quote(dir_ / "zh.mo") + " " + Quote(po));
    ASSERT_EQ(check.Status, 0) << check.Output;
    const RunResult back = RunTool(msgunfmt + " " + Quote(dir_ / "zh.mo"));
    ASSERT_EQ(back.Status, 0) << back.Output;
    EXPECT_TRUE(Values(ReadPo(back.Output)) == expected_);
}

TEST_F(RealToolsTest, ATsWeExportIsReadByLconvertAndCompilesWithLrelease) {
    REQUIRE_TOOL(lconvert, QtTool, "lconvert", "qt6-l10n-tools");
    REQUIRE_TOOL(lrelease, QtTool, "lrelease", "qt6-l10n-tools");
    const std::string ts = dir_ / "zh.ts";
    ExportLanguageToFile(doc_, LanguageColumn(doc_, "936", "0"), ts);
    const RunResult converted =
        RunTool(lconvert + " -i " + Quote(ts) + " -o " + Quote(dir_ / "again.ts"));
    ASSERT_EQ(converted.Status, 0) << converted.Output;
    const TTranslationCatalog again = ReadTs(ReadFileBytes(dir_ / "again.ts"));
    EXPECT_TRUE(Values(again) == expected_);
    EXPECT_EQ(again.Units.size(), 5u);

    const RunResult released =
        RunTool(lrelease + " " + Quote(ts) + " -qm " + Quote(dir_ / "zh.qm"));
    ASSERT_EQ(released.Status, 0) << released.Output;
    const RunResult fromQm =
        RunTool(lconvert + " -i " + Quote(dir_ / "zh.qm") + " -o " + Quote(dir_ / "qm.ts"));
    ASSERT_EQ(fromQm.Status, 0) << fromQm.Output;
    EXPECT_TRUE(Values(ReadTs(ReadFileBytes(dir_ / "qm.ts"))) == expected_);
}

// Plural forms and a value whose line breaks differ from its key's, as the
// tools of the field check them.
TEST_F(RealToolsTest, PluralFormsAndLineBreaksPassTheToolsChecks) {
    REQUIRE_TOOL(msgfmt, OnPath, "msgfmt", "gettext");
    REQUIRE_TOOL(lconvert, QtTool, "lconvert", "qt6-l10n-tools");
    REQUIRE_TOOL(lrelease, QtTool, "lrelease", "qt6-l10n-tools");
    TLexDocument doc;
    Load(doc, StandardFields,
         {{"%d file", "1252", "0", "%d Datei", "Files"},
          {"%d file", "1252", "1", "%d Dateien", "Files"},
          {"Line\n", "1252", "0", "Zeile", "Files"},
          {"Files", "", "", "", ""}});
    const TExportOptions options{.Plurals = true};
    const TLexColumn& column = LanguageColumn(doc, "1252", "0");

    const std::string po = dir_ / "de.po";
    const TExportReport report = ExportLanguageToFile(doc, column, po, nullptr, options);
    EXPECT_EQ(report.MarkedUnfinished, std::vector<std::string>{"Line\n"});
    const RunResult check = RunTool(msgfmt + " --check --check-format -o /dev/null " + Quote(po));
    EXPECT_EQ(check.Status, 0) << check.Output;
    const std::string text = ReadFileBytes(po);
    EXPECT_EQ(text.find("msgid \"Files\""), std::string::npos) << "a context went out as a message";
    EXPECT_NE(text.find("msgctxt \"Files\"\nmsgid \"%d file\""), std::string::npos);

    const std::string ts = dir_ / "de.ts";
    ExportLanguageToFile(doc, column, ts, nullptr, options);
    const RunResult released =
        RunTool(lrelease + " " + Quote(ts) + " -qm " + Quote(dir_ / "de.qm"));
    EXPECT_EQ(released.Status, 0) << released.Output;

    // lconvert takes the XLIFF plural group as one message with its forms.
    const std::string xliff = dir_ / "de.xlf";
    ExportLanguageToFile(doc, column, xliff, nullptr, options);
    const RunResult converted =
        RunTool(lconvert + " -i " + Quote(xliff) + " -o " + Quote(dir_ / "x.ts"));
    ASSERT_EQ(converted.Status, 0) << converted.Output;
    for (const std::string& file : {ts, dir_ / "x.ts"}) {
        SCOPED_TRACE(file);
        const TTranslationCatalog back = ReadTs(ReadFileBytes(file));
        const auto plural = std::find_if(back.Units.begin(), back.Units.end(),
                                         [](const auto& U) { return U.Key == u"%d file"; });
        ASSERT_NE(plural, back.Units.end());
        EXPECT_TRUE(plural->Plural);
        EXPECT_TRUE((plural->Values == std::vector<std::u16string>{u"%d Datei", u"%d Dateien"}));
    }
}

// A catalogue imported into a case-sensitive lexicon as UTF-8 values, then
// exported again: every key comes back with its translation, plural forms
// and parent (its context). Keys that a catalogue holds twice (in two
// contexts) share one entry of the lexicon, which keeps the later one's
// translation and reports the collision.
void ExpectImportedWithoutLoss(const TTranslationCatalog& Catalog, const std::string& Name) {
    SCOPED_TRACE(Name);
    TLexEditorOptions options;
    options.CaseSensitive = true;
    TLexDocument lexicon(options);
    ASSERT_TRUE(Utf8Keys);
    const TImportReport report =
        ImportCatalog(lexicon, Catalog, "65001", "0", TImportOptions{.Plurals = true}, {});
    const std::vector<TImportProblem>& problems = report.Problems;
    ASSERT_TRUE(problems.empty()) << DescribeProblem(Name, problems.front());
    std::map<std::u16string, std::vector<const TTranslationUnit*>> byKey;
    size_t forms = 0;
    for (const TTranslationUnit& unit : Catalog.Units) {
        if (unit.State != TReviewState::Finished) continue;
        byKey[unit.Key].push_back(&unit);
        forms = std::max(forms, unit.Values.size());
    }
    std::vector<std::map<std::u16string, const TTranslationUnit*>> exported(
        std::max<size_t>(forms, 1));
    std::vector<TTranslationCatalog> catalogs;
    for (size_t form = 0; form < exported.size(); ++form) {
        catalogs.push_back(
            ExportLanguage(lexicon, LanguageColumn(lexicon, "65001", std::to_string(form))));
    }
    for (size_t form = 0; form < exported.size(); ++form)
        for (const TTranslationUnit& unit : catalogs[form].Units)
            exported[form][unit.Key] = &unit;
    size_t checked = 0;
    for (const auto& [key, units] : byKey) {
        ASSERT_TRUE(exported[0].count(key)) << "key lost";
        for (size_t form = 0; form < exported.size(); ++form) {
            const TTranslationUnit& back = *exported[form].at(key);
            const std::u16string value = back.Values.empty() ? u"" : back.Values[0];
            // One of the entries gave the value, maybe another the parent.
            const bool valueFound = std::any_of(units.begin(), units.end(), [&](const auto* Unit) {
                return (form < Unit->Values.size() ? Unit->Values[form] : u"") == value;
            });
            const bool parentFound = std::any_of(units.begin(), units.end(), [&](const auto* Unit) {
                return Unit->ParentKey == back.ParentKey;
            });
            EXPECT_TRUE(valueFound && parentFound)
                << "lost: " << QString::fromStdU16String(key).toStdString() << " form " << form;
        }
        ++checked;
    }
    EXPECT_GT(checked, 10u);
}

// The first catalogue of each of a few languages, in name order, so that
// the run stays short and the same.
std::vector<fs::path> FirstFiles(const fs::path& Folder, const std::vector<std::string>& Patterns,
                                 const std::string& Extension) {
    std::vector<fs::path> files;
    for (const std::string& pattern : Patterns) {
        std::vector<fs::path> matches;
        const fs::path folder = Folder / pattern;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error))
            if (entry.path().extension() == Extension) matches.push_back(entry.path());
        std::sort(matches.begin(), matches.end());
        if (!matches.empty()) files.push_back(matches.front());
    }
    return files;
}

TEST_F(RealToolsTest, DebianCatalogsImportWithoutLoss) {
    REQUIRE_TOOL(msgunfmt, OnPath, "msgunfmt", "gettext");
    const std::vector<fs::path> files = FirstFiles(
        "/usr/share/locale",
        {"de/LC_MESSAGES", "zh_CN/LC_MESSAGES", "ja/LC_MESSAGES", "ru/LC_MESSAGES"}, ".mo");
    ASSERT_GE(files.size(), 2u) << "no compiled catalogues under /usr/share/locale";
    for (const fs::path& file : files) {
        const RunResult po = RunTool(msgunfmt + " " + Quote(file.string()));
        ASSERT_EQ(po.Status, 0) << po.Output;
        // Our own reader takes the file and reads it as gettext's library does.
        EXPECT_TRUE(ParsePoFast(po.Output)) << file;
        test::ExpectSameCatalog(ReadPo(po.Output), ReadPoWithLibrary(po.Output));
        ExpectImportedWithoutLoss(ReadPo(po.Output), file.string());
    }
}

TEST_F(RealToolsTest, QtCatalogsImportWithoutLoss) {
    REQUIRE_TOOL(lconvert, QtTool, "lconvert", "qt6-l10n-tools");
    const RunResult folder = RunTool("qtpaths6 --query QT_INSTALL_TRANSLATIONS");
    const fs::path translations = folder.Status == 0
                                      ? fs::path(folder.Output.substr(0, folder.Output.find('\n')))
                                      : fs::path("/usr/share/qt6/translations");
    std::vector<fs::path> files;
    for (const char* name : {"qtbase_de.qm", "qtbase_zh_CN.qm", "qtbase_ja.qm"})
        if (fs::exists(translations / name)) files.push_back(translations / name);
    ASSERT_GE(files.size(), 2u) << "no Qt catalogues in " << translations
                                << ": install the Debian package qt6-translations-l10n";
    for (const fs::path& file : files) {
        const std::string ts = dir_ / (file.stem().string() + ".ts");
        const RunResult converted =
            RunTool(lconvert + " -i " + Quote(file.string()) + " -o " + Quote(ts));
        ASSERT_EQ(converted.Status, 0) << converted.Output;
        ExpectImportedWithoutLoss(ReadTs(ReadFileBytes(ts)), file.string());
    }
}

// Qt's own catalogue as lconvert writes it in TS and XLIFF, read and written
// again by us: lconvert makes the same TS of it as of the original.
TEST_F(RealToolsTest, QtFilesComeBackTheSameForLconvert) {
    REQUIRE_TOOL(lconvert, QtTool, "lconvert", "qt6-l10n-tools");
    const RunResult folder = RunTool("qtpaths6 --query QT_INSTALL_TRANSLATIONS");
    const fs::path translations = folder.Status == 0
                                      ? fs::path(folder.Output.substr(0, folder.Output.find('\n')))
                                      : fs::path("/usr/share/qt6/translations");
    const fs::path qm = translations / "qtbase_de.qm";
    ASSERT_TRUE(fs::exists(qm)) << "install the Debian package qt6-translations-l10n";
    const auto convert = [&](const std::string& From, const std::string& To) {
        const RunResult result = RunTool(lconvert + " -i " + Quote(From) + " -o " + Quote(To));
        EXPECT_EQ(result.Status, 0) << result.Output;
        return ReadFileBytes(To);
    };
    const std::string ts = dir_ / "qt.ts";
    convert(qm.string(), ts);
    const std::string xliff = dir_ / "qt.xlf";
    convert(ts, xliff);
    for (const auto& [file, extension] : {std::pair{ts, ".ts"}, std::pair{xliff, ".xlf"}}) {
        SCOPED_TRACE(file);
        const TInterchangeFormat* format = InterchangeFormatOf(file);
        const std::string ours = dir_ / (std::string("ours") + extension);
        const std::string written = format->Write(format->Read(ReadFileBytes(file)));
        WriteFileAtomically(ours, [&](TOutputStream& S) { S.Write(written); });
        const std::string expected = convert(file, dir_ / "expected.ts");
        const std::string got = convert(ours, dir_ / "got.ts");
        EXPECT_TRUE(got == expected) << "lconvert reads another catalogue from our file";
    }
}

} // namespace
} // namespace lex
