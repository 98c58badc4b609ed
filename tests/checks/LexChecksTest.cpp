#include "checks/LexChecks.h"

#include "checks/CheckText.h"
#include "support/DocumentSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gmock/gmock.h>
#include <map>
#include <set>

namespace lex {
namespace {

using test::DocumentTest;
using test::StandardFields;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// 文件(&F)： in GB2312; a lead byte without its trail byte is no GB2312 text.
const std::string GbFileColon = "\xCE\xC4\xBC\xFE(&F)\xA3\xBA";

// One source text and its translation: the rules that must find something
// (comma-separated, empty for a clean pair) and what translate-toolkit's
// pofilter reports on the same strings, where that differs said why.
struct RuleCase {
    const char* Source;
    const char* Value;
    const char* Rules;
    const char* Pofilter;
};

const RuleCase RuleCases[] = {
    {"&File", "&Datei", "", ""},
    {"&File", "文件(&F)", "", ""},
    {"&File", "文件(&)", "accelerator", "accelerators"},
    {"&Open", "Ö&ff&nen", "accelerator", "accelerators"},
    {"&Open", "Öffnen", "accelerator", "accelerators"},
    {"Tom & Jerry", "Tom und Jerry", "", ""},
    {"Save && Exit", "Speichern && Beenden", "", ""},
    // Rich text's character references are no accelerators.
    {"Word&nbsp;size:", "Wortbreite:", "", "accelerators"},
    {"&Tom &amp; Jerry", "&Tom &#38; Jerry", "", "accelerators"},
    // A text with two accelerators is faulty even when its translation
    // copies them; pofilter only compares the counts.
    {"&Save &As", "&Speichern &unter", "accelerator", ""},
    {"100% done", "100% fertig", "", ""},
    {"100%% done", "100%% fertig", "", ""},
    {"%1 files", "%1 Dateien", "", ""},
    // Qt's and Delphi's markers may change places; pofilter compares them
    // one by one as printf conversions.
    {"%1 of %2", "%2 von %1", "", "printf"},
    {"%1 of %2", "%1 von", "placeholders", "printf"},
    {"%0:s of %1:d", "%1:d von %0:s", "", "printf"},
    // pofilter reads "%1:d" as "%1" and misses the conversion.
    {"%0:s of %1:d", "%0:s von %1:s", "placeholders", ""},
    {"%0:s of %1:d", "%0:s", "placeholders", "printf"},
    {"Copy %1$s to %2$s", "%2$s: %1$s kopieren", "", ""},
    {"Copy %s to %s", "%2$s: %1$s kopieren", "", ""},
    {"Copy %1$s to %2$d", "%2$s: %1$d", "placeholders", "printf"},
    {"Open %s (%d)", "%d (%s) öffnen", "placeholders", "printf"},
    {"Count %d", "Anzahl", "placeholders", "printf"},
    {"%ld items", "%d Stück", "placeholders", "printf"},
    // Width and precision change no argument.
    {"%5.2f%%", "%.1f %%", "", "printf"},
    {"Name: ", "Name: ", "", ""},
    {"Name", " Name", "spaces", "startwhitespace"},
    {"Usage: %s... \n", "Aufruf: %s...\n", "spaces", "endwhitespace"},
    {"One. Two", "Eins.  Zwei", "double-space", "doublespacing"},
    {"One.  Two", "Eins.  Zwei", "", ""},
    {"Line\nNext", "Zeile Nächste", "newline", "newlines"},
    {"Line Next", "Zeile\nNächste", "newline", "newlines"},
    // Windows' and Unix's line breaks are one line break each.
    {"Line\r\nNext", "Zeile\nNächste", "", "newlines"},
    // A line break is no blank to the spaces rule.
    {"\nIndented", "Eingerückt", "newline", "newlines,startwhitespace"},
    {"Done\n", "Fertig", "newline", "endwhitespace,newlines"},
    {"Done\n", "Fertig\n", "", ""},
    {"Name:", "Name", "colon", ""},
    {"More...", "Mehr", "ellipsis", ""},
    {"More...", "Mehr…", "", ""},
};

std::string Joined(std::set<std::string> Names) {
    std::string out;
    for (const std::string& name : Names)
        out += (out.empty() ? "" : ",") + name;
    return out;
}

class LexChecksTest : public DocumentTest {
protected:
    // "rule key cp/seq" for each finding.
    std::vector<std::string> Findings(TLexDocument& Doc,
                                      const std::vector<TCheckRule>& Rules = AllCheckRules(),
                                      const std::optional<TCheckReference>& Reference = {}) {
        std::vector<std::string> lines;
        for (const TCheckFinding& f : CheckLexicon(Doc, Rules, Reference)) {
            lines.push_back(std::string(CheckRuleName(f.Rule)) + " " + f.Key +
                            (f.CodePage.empty() ? "" : " " + f.CodePage + "/" + f.SeqNo));
            // A value finding points at its cell, which holds the value.
            if (f.ColumnIndex > 0 && f.Rule != TCheckRule::Missing) {
                EXPECT_FALSE(Doc.Tree().Value(f.Node, f.ColumnIndex).empty());
            }
        }
        return lines;
    }

    // The rules finding something in a document of one case: its source as
    // the key, or as the reference language's value beside an identifier.
    std::string CaseRules(const RuleCase& Case, bool AsReference) {
        TLexDocument doc;
        if (AsReference)
            Load(doc, StandardFields,
                 {{"ID", "1252", "0", Case.Source, ""}, {"ID", "65001", "0", Case.Value, ""}});
        else
            Load(doc, StandardFields, {{Case.Source, "65001", "0", Case.Value, ""}});
        std::set<std::string> rules;
        const std::optional<TCheckReference> reference =
            AsReference ? ParseCheckReference("1252") : std::nullopt;
        for (const TCheckFinding& f : CheckLexicon(doc, AllCheckRules(), reference))
            rules.insert(std::string(CheckRuleName(f.Rule)));
        return Joined(rules);
    }
};

TEST_F(LexChecksTest, EachRuleFindsItsFaultAndPassesCleanText) {
    for (const RuleCase& c : RuleCases) {
        SCOPED_TRACE(std::string(c.Source) + " -> " + c.Value);
        EXPECT_EQ(CaseRules(c, false), c.Rules);
        EXPECT_EQ(CaseRules(c, true), c.Rules);
    }
}

// A PO string for Text.
std::string PoQuoted(std::string_view Text) {
    std::string out = "\"";
    for (const char c : Text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out + "\"";
}

// The table as a PO file: a header of two lines, then four lines a case,
// its number as the context.
void WriteCasesPo(const std::string& Path) {
    std::ofstream po(Path);
    po << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    for (size_t i = 0; i < std::size(RuleCases); ++i)
        po << "\nmsgctxt \"" << i << "\"\nmsgid " << PoQuoted(RuleCases[i].Source) << "\nmsgstr "
           << PoQuoted(RuleCases[i].Value) << "\n";
}

// What msgfmt --check refuses about line breaks, the newline rule finds.
TEST(MsgfmtComparison, NewlineFindsWhatMsgfmtRefuses) {
    if (std::system("command -v msgfmt >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "msgfmt (gettext) is not installed";
    test::TempDir dir;
    WriteCasesPo(dir / "cases.po");
    const std::string command =
        "msgfmt --check -o /dev/null '" + dir / "cases.po" + "' 2>'" + dir / "errors.txt" + "'";
    EXPECT_NE(std::system(command.c_str()), 0) << "the table has cases msgfmt refuses";
    std::set<size_t> refused;
    std::ifstream errors(dir / "errors.txt");
    for (std::string line; std::getline(errors, line);) {
        const size_t colon = line.find(".po:");
        if (line.find("do not both") != std::string::npos && colon != std::string::npos)
            refused.insert((std::stoul(line.substr(colon + 4)) - 3) / 4);
    }
    EXPECT_FALSE(refused.empty());
    for (const size_t i : refused) {
        SCOPED_TRACE(std::string(RuleCases[i].Source) + " -> " + RuleCases[i].Value);
        EXPECT_THAT(RuleCases[i].Rules, ::testing::HasSubstr("newline"));
    }
}

// The same strings through pofilter, when it is installed: it reports what
// the table says, so each difference from our rules is one we chose.
TEST(PofilterComparison, ReportsWhatTheTableSays) {
    if (std::system("command -v pofilter >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pofilter (translate-toolkit) is not installed";
    test::TempDir dir;
    WriteCasesPo(dir / "cases.po");
    const std::string command = "pofilter --kde -t accelerators -t printf -t doublespacing "
                                "-t newlines -t startwhitespace -t endwhitespace '" +
                                dir / "cases.po" + "' '" + dir / "found.po" + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // "# (pofilter) printf: ..." lines before each failing unit's msgctxt.
    std::map<size_t, std::set<std::string>> reported;
    std::ifstream found(dir / "found.po");
    std::set<std::string> filters;
    for (std::string line; std::getline(found, line);) {
        if (line.starts_with("# (pofilter) "))
            filters.insert(line.substr(13, line.find(':') - 13));
        else if (line.starts_with("msgctxt \""))
            reported[std::stoul(line.substr(9))] = std::exchange(filters, {});
    }
    for (size_t i = 0; i < std::size(RuleCases); ++i) {
        SCOPED_TRACE(std::string(RuleCases[i].Source) + " -> " + RuleCases[i].Value);
        EXPECT_EQ(Joined(reported[i]), RuleCases[i].Pofilter);
    }
}

TEST_F(LexChecksTest, ACleanLexiconHasNoFinding) {
    TLexDocument doc;
    Load(doc, StandardFields,
         {{"&File:", "1252", "0", "&Datei:", ""},
          {"&File:", "936", "0", GbFileColon, ""},
          {"Open %s (%d)...", "1252", "0",
           "%s \xF6"
           "ffnen (%d)\x85",
           "&File:"},
          {"Open %s (%d)...", "936", "0", "\xB4\xF2\xBF\xAA %s (%d)...", "&File:"},
          {"Save %1$s %2$d", "1252", "0", "%2$d %1$s speichern", "&File:"},
          {"Save %1$s %2$d", "936", "0", "%2$d %1$s", "&File:"},
          {"100%% done ", "1252", "0", "100%% fertig ", ""},
          {"100%% done ", "936", "0", "100%% \xCD\xEA ", ""},
          {"a && b", "1252", "0", "a && b", ""},
          {"a && b", "936", "0", "a && b", ""},
          {"Only western", "1252", "1", "Nur", ""}});
    EXPECT_THAT(Findings(doc), ElementsAre());
}

TEST_F(LexChecksTest, FindsEachFaultByKeyLanguageAndSequence) {
    TLexEditorOptions options;
    options.CaseSensitive = true;
    TLexDocument doc(options);
    Load(doc, StandardFields,
         {{"&Open", "1252", "0", "Oeffnen", ""},           // accelerator lost
          {"Open %s of %d", "1252", "0", "%d von %s", ""}, // placeholders swapped
          {"Count %d", "1252", "0", "Anzahl", ""},         // placeholder lost
          {"Name", "1252", "0", " Name", ""},              // leading blank
          {"Name:", "1252", "0", "Name", ""},              // colon lost
          {"More...", "1252", "0", "Mehr", ""},            // ellipsis lost
          {"Both", "1252", "0", "Beide", ""},
          {"Both", "936", "0", "", ""},      // missing in 936
          {"name", "1252", "0", "name", ""}, // case duplicate of "Name"
          {"Bad", "936", "0", "x\x81", ""},  // not GB2312
          {"Bad", "1252", "0", "Schlecht", ""},
          {"Child", "1252", "0", "Kind", "Nobody"}});
    EXPECT_THAT(Findings(doc),
                UnorderedElementsAre(
                    "accelerator &Open 1252/0", "placeholders Open %s of %d 1252/0",
                    "placeholders Count %d 1252/0", "spaces Name 1252/0", "colon Name: 1252/0",
                    "ellipsis More... 1252/0", "missing Both 936/0", "missing &Open 936/0",
                    "missing Open %s of %d 936/0", "missing Count %d 936/0", "missing Name 936/0",
                    "missing Name: 936/0", "missing More... 936/0", "missing name 936/0",
                    "missing Child 936/0", "case-duplicate name", "encoding Bad 936/0"));
    EXPECT_THAT(Findings(doc, {TCheckRule::Colon}), ElementsAre("colon Name: 1252/0"));
}

TEST_F(LexChecksTest, ParentKeysAreCheckedOnRecords) {
    TRecordListLexReader records(StandardFields, {{"A", "1252", "0", "a", ""},
                                                  {"B", "1252", "0", "b", "a"},
                                                  {"B", "936", "0", "b", "a"},
                                                  {"C", "1252", "0", "c", "Nobody"}});
    const std::vector<TCheckFinding> findings = CheckParentKeys(records, false);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].Key, "C");
    EXPECT_EQ(findings[0].Message, "the parent key \"Nobody\" names no key");
    TRecordListLexReader again(StandardFields,
                               {{"B", "1252", "0", "b", "a"}, {"A", "", "", "", ""}});
    EXPECT_EQ(CheckParentKeys(again, true).size(), 1u); // "a" is not "A" with case
}

// Keys that are identifiers: the English values are what translations
// follow, sequence by sequence unless one sequence is named.
TEST_F(LexChecksTest, AReferenceLanguageStandsInForTheKey) {
    TLexDocument doc;
    Load(doc, StandardFields,
         {{"MENU_FILE", "1252", "0", "&File", ""},
          {"MENU_FILE", "936", "0", "\xCE\xC4\xBC\xFE", ""}, // 文件, the (&F) lost
          {"MENU_FILE", "1252", "1", "Opens a file", ""},
          {"MENU_FILE", "936", "1", "\xB4\xF2\xBF\xAA\n", ""}, // 打开 with a line break
          {"MENU_SAVE", "1252", "0", "&Save &As", ""},         // two accelerators
          {"MENU_QUIT", "936", "0", "(&Q)", ""}});             // nothing to compare with
    std::vector<TCheckRule> rules = AllCheckRules();
    std::erase(rules, TCheckRule::Missing);
    EXPECT_THAT(Findings(doc, rules, ParseCheckReference("1252")),
                UnorderedElementsAre("accelerator MENU_FILE 936/0", "newline MENU_FILE 936/1",
                                     "accelerator MENU_SAVE 1252/0"));
    EXPECT_THAT(Findings(doc, rules, ParseCheckReference("1252:0")),
                UnorderedElementsAre("accelerator MENU_FILE 936/0", "accelerator MENU_FILE 1252/1",
                                     "accelerator MENU_FILE 936/1", "newline MENU_FILE 936/1",
                                     "accelerator MENU_SAVE 1252/0"));
    EXPECT_THROW(CheckLexicon(doc, rules, ParseCheckReference("1250")), Exception);
    EXPECT_THROW(CheckLexicon(doc, rules, ParseCheckReference("1252:7")), Exception);
}

TEST_F(LexChecksTest, ReferencesAreCodePageAndOptionalSequence) {
    const auto text = [](std::string_view Text) -> std::string {
        const std::optional<TCheckReference> reference = ParseCheckReference(Text);
        return reference ? reference->CodePage + "|" + reference->SeqNo : "none";
    };
    EXPECT_EQ(text("1252"), "1252|");
    EXPECT_EQ(text("936:1"), "936|1");
    for (const char* bad : {"", "x", "1252:", ":1", "1252:a", "1252:1:2", "-1"})
        EXPECT_EQ(text(bad), "none") << bad;
}

// Every text of up to five characters from the placeholders' and
// accelerators' syntax: each placeholder found is the text at its place.
TEST(CheckTextTest, ReadsAnyTextWithinItsBounds) {
    const std::u16string alphabet = u"%1$:sL*.&\n";
    std::u16string text;
    const auto visit = [&](const auto& Self, size_t Length) -> void {
        size_t from = 0;
        for (const TPlaceholder& p : FindPlaceholders(text)) {
            std::u16string wide(p.Text.begin(), p.Text.end());
            const size_t at = text.find(wide, from);
            ASSERT_NE(at, std::u16string::npos) << p.Text;
            from = at + wide.size();
        }
        FindAccelerators(text);
        ComparePlaceholders(text, u"%s", "key");
        CountLineBreaks(text);
        if (Length == 5) return;
        for (const char16_t c : alphabet) {
            text.push_back(c);
            Self(Self, Length + 1);
            text.pop_back();
        }
    };
    visit(visit, 0);
}

TEST_F(LexChecksTest, RuleNamesRoundTrip) {
    for (const TCheckRule rule : AllCheckRules())
        EXPECT_EQ(FindCheckRule(CheckRuleName(rule)), rule);
    EXPECT_FALSE(FindCheckRule("nonsense"));
}

} // namespace
} // namespace lex
