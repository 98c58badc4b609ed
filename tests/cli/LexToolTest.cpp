#include "cli/LexTool.h"

#include "platform/FileUtil.h"
#include "runtime/LexFiles.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace lex {
namespace {

struct Result {
    int Code;
    std::string Out;
    std::string Err;
};

class LexToolTest : public ::testing::Test {
protected:
    TLexToolModules modules_;
    Result Run(std::vector<std::string> Args, const std::string& Input = "") {
        std::istringstream in(Input);
        std::ostringstream out, err;
        const int code = RunLexTool(Args, in, out, err);
        return {code, out.str(), err.str()};
    }
    test::TempDir dir_;
};

TEST_F(LexToolTest, DumpPrintsJsonLinesInAscii) {
    TRecordListLexReader source(test::StandardFields,
                                {{"&File", "936", "0", "\xCE\xC4\"\\\x01\x7F", std::nullopt}});
    WriteLexFile(source, dir_ / "a.lxd");
    const Result r = Run({"dump", dir_ / "a.lxd"});
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out,
              "{\"fields\":[\"LexKey\",\"CodePage\",\"SeqNo\",\"DisplayValue\",\"CatalogID\"],"
              "\"recordCount\":1}\n"
              "[\"&File\",\"936\",\"0\",\"\\u00ce\\u00c4\\\"\\\\\\u0001\\u007f\",null]\n");
}

TEST_F(LexToolTest, ConvertRoundTripsEveryFormat) {
    auto source = test::AwkwardLexicon();
    WriteLexFile(source, dir_ / "start.lxb");
    std::string previous = dir_ / "start.lxb";
    for (const char* next : {"a.lxc", "b.lxd", "c.lng", "d.lxb", "e.lxd", "f.lxc", "g.lxb"}) {
        const Result r = Run({"convert", previous, dir_ / next});
        ASSERT_EQ(r.Code, 0) << r.Err;
        EXPECT_EQ(test::ReadAll(*OpenLexFile(dir_ / next)), test::AwkwardRecords()) << next;
        previous = dir_ / next;
    }
    EXPECT_EQ(ReadFileBytes(dir_ / "g.lxb"), ReadFileBytes(dir_ / "start.lxb"));
    EXPECT_EQ(ReadFileBytes(dir_ / "f.lxc"), ReadFileBytes(dir_ / "a.lxc"));
}

TEST_F(LexToolTest, TranslatesKeysAndWords) {
    TRecordListLexReader source(test::StandardFields, {{"Open", "1252", "0", "Offnen", ""},
                                                       {"File", "1252", "0", "Datei", ""}});
    WriteLexFile(source, dir_ / "de.lxc");
    EXPECT_EQ(Run({"translate", dir_ / "de.lxc", "Open", "1252", "0"}).Out, "Offnen");
    EXPECT_EQ(Run({"translate", dir_ / "de.lxc", "Close", "1252", "0"}).Out, "Close");
    EXPECT_EQ(Run({"translate", dir_ / "de.lxc", "Open File", "1252", "0", "--words"}).Out,
              "Offnen Datei");
    std::filesystem::copy_file(dir_ / "de.lxc", dir_ / "de.bin");
    EXPECT_EQ(
        Run({"translate", dir_ / "de.bin", "Open", "1252", "0", "--reader-id", "LumoTextCSV"}).Out,
        "Offnen");
}

TEST_F(LexToolTest, ConvertsChinese) {
    EXPECT_EQ(Run({"chinese", "gb2big5"}, "a\xB9\xFA").Out, "a\xB0\xEA");
    EXPECT_EQ(Run({"chinese", "big52gb"}, "\xB0\xEA.").Out, "\xB9\xFA.");
    // 复制: the tables give 復制, the phrases 複製, and back the mainland's 拷贝.
    EXPECT_EQ(Run({"chinese", "gb2big5"}, "\xB8\xB4\xD6\xC6").Out, "\xB4_\xA8\xEE");
    EXPECT_EQ(Run({"chinese", "gb2big5", "--phrases"}, "\xB8\xB4\xD6\xC6").Out, "\xBD\xC6\xBBs");
    EXPECT_EQ(Run({"chinese", "big52gb", "--phrases"}, "\xBD\xC6\xBBs").Out, "\xBF\xBD\xB1\xB4");
}

TEST_F(LexToolTest, ErrorsAndUsage) {
    const struct {
        std::vector<std::string> Args;
        int Code;
        const char* Message;
    } cases[] = {
        {{}, 2, "Usage: lextool COMMAND"},
        {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
        {{"convert", "only-one"}, 2, "wrong number of arguments"},
        {{"dump", "x", "--reader-id"}, 2, "option --reader-id needs a value"},
        {{"dump", "x", "--bogus"}, 2, "unknown option --bogus"},
        {{"chinese", "sideways"}, 2, "direction must be gb2big5 or big52gb"},
        {{"dump", "/no/such/file.lxb"}, 1, "Cannot open file \"/no/such/file.lxb\""},
        {{"convert", "/no/such/file.lxb", "out.lxc"}, 1, "Cannot open file"},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.Args);
        EXPECT_EQ(r.Code, c.Code) << r.Err;
        EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
    }
    EXPECT_TRUE(
        Run({"dump", "--help"}).Out.starts_with("Usage: lextool dump FILE [--reader-id ID]"));

    std::ofstream(dir_ / "bad.lxb") << "\x05";
    const Result bad = Run({"convert", dir_ / "bad.lxb", dir_ / "out.lxc"});
    EXPECT_EQ(bad.Code, 1);
    EXPECT_NE(bad.Err.find("Invalid stream format"), std::string::npos) << bad.Err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.lxc"));
}

TEST_F(LexToolTest, MergeAnswersTheOverwriteQuestion) {
    TRecordListLexReader base(test::StandardFields, {{"File", "1252", "0", "Datei", ""},
                                                     {"Open", "1252", "0", "Offnen", "File"}});
    WriteLexFile(base, dir_ / "base.lxc");
    TRecordListLexReader more(test::StandardFields, {{"open", "1252", "0", "Oeffnen", ""},
                                                     {"Save", "936", "0", "\xB1\xA3", "File"}});
    WriteLexFile(more, dir_ / "more.lxb");
    const struct {
        std::vector<std::string> Flags;
        const char* Tree;
        const char* Answered;
    } cases[] = {
        {{},
         "\"File\" 1252/0=\"Datei\"\n  \"Open\" 1252/0=\"Oeffnen\"\n"
         "  \"Save\" 936/0=\"\\u00b1\\u00a3\"\n",
         "1 overwrite questions answered\n"},
        {{"--answer", "no"},
         "\"File\" 1252/0=\"Datei\"\n  \"Open\" 1252/0=\"Offnen\"\n"
         "  \"Save\" 936/0=\"\\u00b1\\u00a3\"\n",
         "1 overwrite questions answered\n"},
        {{"--case-sensitive"},
         "\"File\" 1252/0=\"Datei\"\n  \"Open\" 1252/0=\"Offnen\"\n"
         "  \"Save\" 936/0=\"\\u00b1\\u00a3\"\n"
         "\"open\" 1252/0=\"Oeffnen\"\n",
         "0 overwrite questions answered\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"merge", dir_ / "base.lxc", dir_ / "more.lxb", "-o",
                                         dir_ / "out.lxd"};
        args.insert(args.end(), c.Flags.begin(), c.Flags.end());
        const Result merged = Run(args);
        ASSERT_EQ(merged.Code, 0) << merged.Err;
        EXPECT_EQ(merged.Out, c.Answered);
        EXPECT_EQ(Run({"tree", dir_ / "out.lxd", "--case-sensitive"}).Out, c.Tree);
    }
    // --text: the same tree for people, each text decoded with its code page.
    EXPECT_EQ(Run({"tree", dir_ / "out.lxd", "--text"}).Out,
              "\"File\" 1252/0=\"Datei\"\n  \"Open\" 1252/0=\"Oeffnen\"\n"
              "  \"Save\" 936/0=\"\u4FDD\"\n");
    EXPECT_EQ(Run({"dump", dir_ / "more.lxb", "--text"}).Out,
              "{\"fields\":[\"LexKey\",\"CodePage\",\"SeqNo\",\"DisplayValue\",\"CatalogID\"],"
              "\"recordCount\":2}\n[\"open\",\"1252\",\"0\",\"Oeffnen\",\"\"]\n"
              "[\"Save\",\"936\",\"0\",\"\u4FDD\",\"File\"]\n");

    // --strict: a question is an error, and nothing is written.
    const Result strict =
        Run({"merge", dir_ / "base.lxc", dir_ / "more.lxb", "-o", dir_ / "strict.lxc", "--strict"});
    EXPECT_EQ(strict.Code, 1);
    EXPECT_NE(strict.Err.find("--strict"), std::string::npos) << strict.Err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "strict.lxc"));
    EXPECT_EQ(Run({"merge", "a.lxc", "-o", "o.lxc", "--answer", "maybe"}).Code, 2);
}

TEST_F(LexToolTest, MergeTakesItsOutputOnlyFromTheOption) {
    TRecordListLexReader demo(test::StandardFields, {{"File", "1252", "0", "Datei", ""}});
    WriteLexFile(demo, dir_ / "demo.lxc");
    TRecordListLexReader import(test::StandardFields, {{"Open", "1252", "0", "Offnen", ""}});
    WriteLexFile(import, dir_ / "import.lxc");
    const std::string before = ReadFileBytes(dir_ / "demo.lxc");

    // The old form, OUT first: refused in one line that shows the new one.
    const Result old = Run({"merge", dir_ / "demo.lxc", dir_ / "import.lxc"});
    EXPECT_EQ(old.Code, 2);
    EXPECT_EQ(old.Err, "lextool merge: the output is named with -o: "
                       "lextool merge IN [IN...] -o OUT\n");
    EXPECT_EQ(ReadFileBytes(dir_ / "demo.lxc"), before);

    // Into one of the inputs, and into a new file with the long option.
    const std::string merged = "\"File\" 1252/0=\"Datei\"\n\"Open\" 1252/0=\"Offnen\"\n";
    ASSERT_EQ(Run({"merge", dir_ / "demo.lxc", dir_ / "import.lxc", "-o", dir_ / "demo.lxc"}).Code,
              0);
    EXPECT_EQ(Run({"tree", dir_ / "demo.lxc"}).Out, merged);
    ASSERT_EQ(
        Run({"merge", dir_ / "import.lxc", dir_ / "demo.lxc", "--output", dir_ / "all.lxb"}).Code,
        0);
    EXPECT_EQ(Run({"tree", dir_ / "all.lxb"}).Out,
              "\"Open\" 1252/0=\"Offnen\"\n\"File\" 1252/0=\"Datei\"\n");
    EXPECT_EQ(Run({"merge", "-o", dir_ / "x.lxc"}).Code, 2); // no input
    EXPECT_EQ(Run({"dump", dir_ / "demo.lxc", "-o", "x"}).Code, 2);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "x.lxc"));
}

TEST_F(LexToolTest, ExportFiltersLanguagesAndNodes) {
    TRecordListLexReader source(test::StandardFields, {{"File", "936", "0", "F936", ""},
                                                       {"File", "950", "0", "F950", ""},
                                                       {"Open", "936", "0", "O936", "File"},
                                                       {"Quit", "936", "0", "Q", ""}});
    WriteLexFile(source, dir_ / "in.lxc");
    ASSERT_EQ(Run({"export", dir_ / "in.lxc", dir_ / "a.lxc", "--languages", " 950 "}).Code, 0);
    EXPECT_EQ(test::ReadAll(*OpenLexFile(dir_ / "a.lxc")),
              (std::vector<TLexRecord>{{"File", "950", "0", "F950", ""},
                                       {"Open", "950", "0", "", "File"},
                                       {"Quit", "950", "0", "", ""}}));
    ASSERT_EQ(Run({"export", dir_ / "in.lxc", dir_ / "b.lxb", "--nodes", "open"}).Code, 0);
    EXPECT_EQ(test::ReadAll(*OpenLexFile(dir_ / "b.lxb")),
              (std::vector<TLexRecord>{{"Open", "936", "0", "O936", "File"},
                                       {"File", "936", "0", "F936", ""},
                                       {"File", "950", "0", "F950", ""}}));
    EXPECT_EQ(Run({"export", dir_ / "in.lxc", dir_ / "c.lxc", "--languages", "1252"}).Code, 1);
    EXPECT_EQ(Run({"export", dir_ / "in.lxc", dir_ / "c.lxc", "--nodes", "Nope"}).Code, 1);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "c.lxc"));
}

TEST_F(LexToolTest, GrabFillsCellsOrTakesKeys) {
    TRecordListLexReader lexicon(test::StandardFields, {{"File", "1252", "0", "Datei", ""},
                                                        {"Open", "1252", "0", "", "File"},
                                                        {"Exit", "1252", "0", "Ende", ""}});
    WriteLexFile(lexicon, dir_ / "in.lxc");
    TRecordListLexReader source(test::StandardFields, {{"open", "1252", "0", "Offnen", ""},
                                                       {"&File", "1252", "0", "Datei", ""},
                                                       {"Open", "1252", "0", "Ende", ""}});
    WriteLexFile(source, dir_ / "source.lxb");

    Result r = Run({"grab", dir_ / "in.lxc", dir_ / "source.lxb", dir_ / "a.lxc"});
    EXPECT_EQ(r.Out, "1 cells filled\n") << r.Err;
    EXPECT_EQ(test::ReadAll(*OpenLexFile(dir_ / "a.lxc"))[1],
              (TLexRecord{"Open", "1252", "0", "Offnen", "File"}));

    r = Run({"grab", dir_ / "in.lxc", dir_ / "source.lxb", dir_ / "b.lxc", "--by-value", "1252"});
    EXPECT_EQ(r.Out, "1 keys taken, 1 passed over (another key has them)\n") << r.Err;
    EXPECT_EQ(test::ReadAll(*OpenLexFile(dir_ / "b.lxc")),
              (std::vector<TLexRecord>{{"&File", "1252", "0", "Datei", ""},
                                       {"Open", "1252", "0", "", "&File"},
                                       {"Exit", "1252", "0", "Ende", ""}}));
    EXPECT_EQ(
        Run({"grab", dir_ / "in.lxc", dir_ / "source.lxb", dir_ / "c.lxc", "--by-value", "936"})
            .Code,
        1);
    EXPECT_EQ(Run({"grab", dir_ / "in.lxc", dir_ / "missing.lxb", dir_ / "c.lxc"}).Code, 1);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "c.lxc"));
}

TEST_F(LexToolTest, TablesOfTheEmbeddedDatabase) {
    const std::string ini = dir_ / "LexManager.ini"; // no file: the embedded database
    TRecordListLexReader lexicon(test::StandardFields, {{"File", "1252", "0", "Datei", ""},
                                                        {"Open", "1252", "0", "Offnen", "File"}});
    WriteLexFile(lexicon, dir_ / "in.lxc");

    Result r = Run({"db-save", dir_ / "in.lxc", "FORMLEX", "--ini", ini});
    EXPECT_EQ(r.Out, "0 updated, 0 deleted, 2 appended, 0 failed, 0 conflicts\n") << r.Err;
    EXPECT_TRUE(std::filesystem::exists(dir_ / "LexManager.db"));
    EXPECT_EQ(Run({"db-tables", "--ini", ini}).Out, "FORMLEX\n");
    ASSERT_EQ(Run({"db-load", "FORMLEX", dir_ / "out.lxc", "--ini", ini}).Code, 0);
    EXPECT_EQ(test::ReadAll(*OpenLexFile(dir_ / "out.lxc")), test::ReadAll(lexicon));

    TRecordListLexReader changed(test::StandardFields, {{"File", "1252", "0", "Ablage", ""}});
    WriteLexFile(changed, dir_ / "changed.lxc");
    r = Run({"db-save", dir_ / "changed.lxc", "formlex", "--ini", ini});
    EXPECT_EQ(r.Out, "1 updated, 1 deleted, 0 appended, 0 failed, 0 conflicts\n") << r.Err;
    r = Run({"db-save", dir_ / "in.lxc", "FORMLEX", "--clear", "--ini", ini});
    EXPECT_EQ(r.Out, "0 updated, 1 deleted, 2 appended, 0 failed, 0 conflicts\n") << r.Err;

    TRecordListLexReader empty(test::StandardFields,
                               {{"File", "1252", "0", "", ""}, {"Open", "1252", "0", "", "File"}});
    WriteLexFile(empty, dir_ / "empty.lxc");
    r = Run({"grab", dir_ / "empty.lxc", "FORMLEX", dir_ / "grabbed.lxc", "--table", "--ini", ini});
    EXPECT_EQ(r.Out, "2 cells filled\n") << r.Err;
    EXPECT_EQ(test::ReadAll(*OpenLexFile(dir_ / "grabbed.lxc")), test::ReadAll(lexicon));

    r = Run({"db-save", dir_ / "in.lxc", "FORMLEX; drop table FORMLEX", "--ini", ini});
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Err.find("is not a table name"), std::string::npos) << r.Err;
    EXPECT_EQ(Run({"db-load", "NOPE", dir_ / "nope.lxc", "--ini", ini}).Code, 1);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "nope.lxc"));
}

// Two people load the same table, change different keys and save with
// --base: both changes survive. A third changes a key someone changed since
// his base: a conflict, the row left as it is.
TEST_F(LexToolTest, ATeamSavesIntoOneTableWithBase) {
    const std::string ini = dir_ / "LexManager.ini";
    const auto write = [&](const char* Name, const char* File, const char* Open) {
        TRecordListLexReader lexicon(test::StandardFields, {{"File", "1252", "0", File, ""},
                                                            {"Open", "1252", "0", Open, "File"}});
        WriteLexFile(lexicon, dir_ / Name);
    };
    write("in.lxc", "Datei", "Offnen");
    Result r = Run({"db-save", dir_ / "in.lxc", "TEAM", "--ini", ini});
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Err.find("The table TEAM does not exist (--create makes it)"), std::string::npos)
        << r.Err;
    ASSERT_EQ(Run({"db-save", dir_ / "in.lxc", "TEAM", "--create", "--ini", ini}).Code, 0);
    ASSERT_EQ(Run({"db-load", "TEAM", dir_ / "base.lxc", "--ini", ini}).Code, 0);

    write("theirs.lxc", "Datei", "Oeffnen");
    write("mine.lxc", "Ablage", "Offnen");
    r = Run({"db-save", dir_ / "theirs.lxc", "TEAM", "--base", dir_ / "base.lxc", "--ini", ini});
    EXPECT_EQ(r.Out, "1 updated, 0 deleted, 0 appended, 0 failed, 0 conflicts\n") << r.Err;
    r = Run({"db-save", dir_ / "mine.lxc", "TEAM", "--base", dir_ / "base.lxc", "--ini", ini});
    EXPECT_EQ(r.Out, "1 updated, 0 deleted, 0 appended, 0 failed, 0 conflicts\n") << r.Err;
    ASSERT_EQ(Run({"db-load", "TEAM", dir_ / "now.lxc", "--ini", ini}).Code, 0);
    TRecordListLexReader both(test::StandardFields, {{"File", "1252", "0", "Ablage", ""},
                                                     {"Open", "1252", "0", "Oeffnen", "File"}});
    EXPECT_EQ(test::ReadAll(*OpenLexFile(dir_ / "now.lxc")), test::ReadAll(both));

    write("late.lxc", "Dokument", "Offnen");
    r = Run({"db-save", dir_ / "late.lxc", "TEAM", "--base", dir_ / "base.lxc", "--ini", ini});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Out, "0 updated, 0 deleted, 0 appended, 0 failed, 1 conflicts\n");
    EXPECT_NE(r.Err.find("conflict: File 1252 0: theirs \"Ablage\", yours \"Dokument\"\n"),
              std::string::npos)
        << r.Err;
    ASSERT_EQ(Run({"db-load", "TEAM", dir_ / "now.lxc", "--ini", ini}).Code, 0);
    EXPECT_EQ(test::ReadAll(*OpenLexFile(dir_ / "now.lxc")), test::ReadAll(both));
}

TEST_F(LexToolTest, HelpExplainsEveryOption) {
    // Every command the general help lists, so that a new one cannot be left out.
    std::vector<std::string> commands;
    std::istringstream help(Run({"--help"}).Out);
    for (std::string line; std::getline(help, line);)
        if (line.starts_with("  lextool "))
            commands.push_back(line.substr(10, line.find(' ', 10) - 10));
    ASSERT_GE(commands.size(), 20u);
    for (const std::string& command : commands) {
        const Result r = Run({command, "--help"});
        ASSERT_EQ(r.Code, 0) << command;
        const size_t usageEnd = r.Out.find('\n');
        const std::string usage = r.Out.substr(0, usageEnd), details = r.Out.substr(usageEnd);
        EXPECT_GT(details.size(), 20u) << command;
        for (size_t at = usage.find("--"); at != std::string::npos; at = usage.find("--", at + 2)) {
            const std::string option = usage.substr(at, usage.find_first_of(" ]|", at) - at);
            EXPECT_NE(details.find(option), std::string::npos) << command << " " << option;
        }
    }
}

TEST_F(LexToolTest, AnOverstatedRecordCountCostsNoMemory) {
    // One record behind a header announcing 2^31 - 1: reported as it is,
    // but nothing is sized from it.
    TRecordListLexReader source(test::StandardFields, {{"&File", "1252", "0", "Datei", ""}},
                                0x7FFFFFFF);
    WriteLexFile(source, dir_ / "big.lxb");
    EXPECT_EQ(Run({"translate", dir_ / "big.lxb", "&File", "1252", "0"}).Out, "Datei");
    const Result dump = Run({"dump", dir_ / "big.lxb"});
    EXPECT_EQ(dump.Code, 0) << dump.Err;
    EXPECT_NE(dump.Out.find("\"recordCount\":2147483647"), std::string::npos) << dump.Out;
    const Result tree = Run({"tree", dir_ / "big.lxb"});
    EXPECT_EQ(tree.Code, 0) << tree.Err;
}

TEST_F(LexToolTest, RefusedInputsReportOnce) {
    std::ofstream(dir_ / "nokey.lxc") << "\"Key\",\r\n\"a\",\r\n";
    const Result r = Run({"tree", dir_ / "nokey.lxc"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Err, "Error: Field \"LexKey\" not found!\n");
}

// A form with a skipped property, a skipped class, a case variant and a
// quote in a string.
const char* const DemoForm = "object Form1: TForm1\n"
                             "  Caption = 'Main'\n"
                             "  Font.Name = 'Tahoma'\n"
                             "  object Button1: TButton\n"
                             "    Caption = 'OK'\n"
                             "    Hint = 'ok'\n"
                             "  end\n"
                             "  object Edit1: TEdit\n"
                             "    Text = 'It''s typed'\n"
                             "  end\n"
                             "end\n";

// Every command that reads a lexicon refuses a damaged text lexicon with its
// first faulty line, writing nothing; --lenient reads it as applications do.
TEST_F(LexToolTest, DamagedTextLexiconsFailUnlessLenient) {
    const std::string damaged = dir_ / "damaged.lxc", good = dir_ / "good.lxc",
                      out = dir_ / "out.lxc";
    std::ofstream(damaged, std::ios::binary)
        << "\"LexKey\",\"CodePage\",\"SeqNo\",\"DisplayValue\",\"CatalogID\",\r\n"
           "\"Open\",\"1252\",\"0\",\"Offnen\",,\r\n\"Save\",\"1252\",\"0\",\"Sichern,,\r\n";
    TRecordListLexReader source(test::StandardFields, {{"Open", "1252", "0", "Auf", ""}});
    WriteLexFile(source, good);
    std::ofstream(dir_ / "form.dfm") << DemoForm;
    const std::vector<std::vector<std::string>> commands = {
        {"convert", damaged, out},
        {"dump", damaged},
        {"translate", damaged, "Open", "1252", "0"},
        {"merge", damaged, "-o", out},
        {"merge", good, damaged, "-o", out},
        {"export", damaged, out},
        {"tree", damaged},
        {"grab", damaged, good, out},
        {"grab", good, damaged, out},
        {"check", damaged},
        {"check", damaged, "--rules", "parent"},
        {"dfm-import", out, dir_ / "form.dfm", "--into", damaged},
        {"dfm-export", damaged, "1252", dir_ / "form.dfm"},
        {"po-export", damaged, "1252", "0", dir_ / "out.po"},
    };
    for (std::vector<std::string> args : commands) {
        const std::string name = args[0];
        const Result r = Run(args);
        EXPECT_EQ(r.Code, 1) << name;
        EXPECT_EQ(r.Out, "") << name;
        EXPECT_EQ(r.Err, "lextool " + name + ": Cannot load \"" + damaged +
                             "\": line 3: the quoted value that starts here is never closed\n");
        EXPECT_FALSE(std::filesystem::exists(out)) << name;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "out.po")) << name;

        args.push_back("--lenient");
        const Result lenient = Run(args);
        EXPECT_EQ(lenient.Err.find("Cannot load"), std::string::npos) << name << lenient.Err;
        std::filesystem::remove(out);
        std::filesystem::remove(dir_ / "out.po");
    }
    EXPECT_EQ(Run({"dump", damaged, "--lenient"}).Out,
              "{\"fields\":[\"LexKey\",\"CodePage\",\"SeqNo\",\"DisplayValue\",\"CatalogID\"],"
              "\"recordCount\":1}\n"
              "[\"Open\",\"1252\",\"0\",\"Offnen\",null]\n"
              "[\"Save\",\"1252\",\"0\",\"Sichern,,\\u000d\\u000a\",null]\n");
    EXPECT_NE(Run({"dump", "--help"}).Out.find("--lenient"), std::string::npos);
}

TEST_F(LexToolTest, DfmTextPrintsTextAndConvertsBinaryForms) {
    std::ofstream(dir_ / "text.dfm") << DemoForm;
    const Result text = Run({"dfm-text", dir_ / "text.dfm"});
    EXPECT_EQ(text.Code, 0) << text.Err;
    EXPECT_EQ(text.Out, DemoForm);

    const Result binary = Run({"dfm-text", LEX_TEST_DATA "/forms/binary_resource.dfm"});
    EXPECT_EQ(binary.Code, 0) << binary.Err;
    EXPECT_TRUE(binary.Out.starts_with("object Form1: TForm1\n  Caption = 'It'#39's a form'\n"))
        << binary.Out;

    std::ofstream(dir_ / "bad.dfm") << "\xFF\x0B";
    const Result bad = Run({"dfm-text", dir_ / "bad.dfm"});
    EXPECT_EQ(bad.Code, 1);
    EXPECT_EQ(bad.Out, "");
    EXPECT_NE(bad.Err.find("Invalid stream format"), std::string::npos) << bad.Err;
    EXPECT_NE(bad.Err.find(dir_ / "bad.dfm"), std::string::npos) << bad.Err;
}

TEST_F(LexToolTest, DfmImportAsKeysOrValuesWithSkipLists) {
    std::ofstream(dir_ / "a.dfm") << DemoForm;
    std::ofstream(dir_ / "b.lfm") << "object F: TForm\n  Caption = 'Main' + 'tain'\nend\n";
    const struct {
        std::vector<std::string> Flags;
        const char* Tree;
    } cases[] = {
        {{}, "\"Main\"\n\"OK\"\n\"Maintain\"\n"},
        {{"--as-key", "--case-sensitive"}, "\"Main\"\n\"OK\"\n\"ok\"\n\"Maintain\"\n"},
        {{"--as-value", "1252"},
         "\"LexKey1\" 1252/0=\"Main\"\n\"LexKey2\" 1252/0=\"OK\"\n\"LexKey3\" "
         "1252/0=\"Maintain\"\n"},
        // A given list replaces the default one; an empty one skips nothing.
        {{"--skip-ident", ""}, "\"Main\"\n\"Tahoma\"\n\"OK\"\n\"Maintain\"\n"},
        {{"--skip-ident", "caption, Hint"}, "\"Tahoma\"\n"},
        {{"--skip-class", ""}, "\"Main\"\n\"OK\"\n\"It's typed\"\n\"Maintain\"\n"},
        {{"--skip-class", "TButton,TForm"}, "\"Main\"\n\"It's typed\"\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"dfm-import", dir_ / "out.lxb", dir_ / "a.dfm",
                                         dir_ / "b.lfm"};
        args.insert(args.end(), c.Flags.begin(), c.Flags.end());
        const Result r = Run(args);
        ASSERT_EQ(r.Code, 0) << r.Err;
        EXPECT_EQ(Run({"tree", dir_ / "out.lxb", "--case-sensitive"}).Out, c.Tree) << args.back();
    }
}

TEST_F(LexToolTest, DfmImportIntoALexiconLeavesItAsItWas) {
    std::ofstream(dir_ / "a.dfm") << DemoForm;
    TRecordListLexReader base(test::StandardFields, {{"lexkey1", "1252", "0", "main", ""}});
    WriteLexFile(base, dir_ / "base.lxc");
    const std::string before = ReadFileBytes(dir_ / "base.lxc");
    const Result r = Run({"dfm-import", dir_ / "out.lxc", dir_ / "a.dfm", "--as-value", "1252",
                          "--into", dir_ / "base.lxc"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    // "Main" is there already; the first free key is LexKey2.
    EXPECT_EQ(Run({"tree", dir_ / "out.lxc"}).Out,
              "\"lexkey1\" 1252/0=\"main\"\n\"LexKey2\" 1252/0=\"OK\"\n");
    EXPECT_EQ(ReadFileBytes(dir_ / "base.lxc"), before);
    // A language the lexicon lacks is added; its keys pass over "lexkey1".
    ASSERT_EQ(Run({"dfm-import", dir_ / "base.lxc", dir_ / "a.dfm", "--as-value", "936", "--into",
                   dir_ / "base.lxc"})
                  .Code,
              0);
    EXPECT_EQ(Run({"tree", dir_ / "base.lxc"}).Out,
              "\"lexkey1\" 1252/0=\"main\"\n\"LexKey2\" 936/0=\"Main\"\n"
              "\"LexKey3\" 936/0=\"OK\"\n");
}

TEST_F(LexToolTest, DfmExportWritesKeysBack) {
    std::ofstream(dir_ / "a.dfm") << DemoForm;
    std::filesystem::copy_file(LEX_TEST_DATA "/forms/binary_resource.dfm", dir_ / "bin.dfm");
    TRecordListLexReader lexicon(test::StandardFields, {{"Title", "1252", "0", "main", ""},
                                                        {"Title", "936", "0", "OK", ""},
                                                        {"Q'uote", "1252", "1", "ok", ""},
                                                        {"Form", "1252", "0", "It's a form", ""}});
    WriteLexFile(lexicon, dir_ / "lex.lxc");

    // A missing language is named, and no file changes.
    const Result missing = Run({"dfm-export", dir_ / "lex.lxc", "950", dir_ / "a.dfm"});
    EXPECT_EQ(missing.Code, 1);
    EXPECT_EQ(missing.Err, "lextool dfm-export: no language 950 in " + (dir_ / "lex.lxc") + "\n");
    EXPECT_EQ(ReadFileBytes(dir_ / "a.dfm"), DemoForm);

    // Into another folder, the originals staying as they are.
    const Result copied =
        Run({"dfm-export", dir_ / "lex.lxc", "1252", dir_ / "a.dfm", "--output-dir", dir_ / "out"});
    ASSERT_EQ(copied.Code, 0) << copied.Err;
    EXPECT_EQ(ReadFileBytes(dir_ / "a.dfm"), DemoForm);

    const Result r =
        Run({"dfm-export", dir_ / "lex.lxc", "1252", dir_ / "a.dfm", dir_ / "bin.dfm"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(ReadFileBytes(dir_ / "out/a.dfm"), ReadFileBytes(dir_ / "a.dfm"));
    EXPECT_EQ(ReadFileBytes(dir_ / "a.dfm"), "object Form1: TForm1\n"
                                             "  Caption = 'Title'\n"
                                             "  Font.Name = 'Tahoma'\n"
                                             "  object Button1: TButton\n"
                                             "    Caption = 'Q''uote'\n"
                                             "    Hint = 'Q''uote'\n"
                                             "  end\n"
                                             "  object Edit1: TEdit\n"
                                             "    Text = 'It''s typed'\n"
                                             "  end\n"
                                             "end\n");
    // The binary form comes back as text.
    EXPECT_TRUE(
        ReadFileBytes(dir_ / "bin.dfm").starts_with("object Form1: TForm1\n  Caption = 'Form'\n"));

    // A file that fails stops the export: those before it are written, it
    // stays as it was.
    std::ofstream(dir_ / "b.dfm") << "object F: TForm\n  Caption = 'OK'\nend\n";
    std::ofstream(dir_ / "bad.dfm") << "object F: TForm\n  Caption = 'OK\nend\n";
    const std::string bad = ReadFileBytes(dir_ / "bad.dfm");
    const Result failed = Run({"dfm-export", dir_ / "lex.lxc", "936", dir_ / "b.dfm",
                               dir_ / "bad.dfm", "--skip-ident", ""});
    EXPECT_EQ(failed.Code, 1);
    EXPECT_NE(failed.Err.find("Invalid string constant on line 2"), std::string::npos)
        << failed.Err;
    EXPECT_NE(failed.Err.find(dir_ / "bad.dfm"), std::string::npos) << failed.Err;
    EXPECT_EQ(ReadFileBytes(dir_ / "b.dfm"), "object F: TForm\n  Caption = 'Title'\nend\n");
    EXPECT_EQ(ReadFileBytes(dir_ / "bad.dfm"), bad);

    // A form file checked out read-only is named and left alone, even by root.
    std::ofstream(dir_ / "ro.dfm") << "object F: TForm\n  Caption = 'OK'\nend\n";
    std::filesystem::permissions(dir_ / "ro.dfm", std::filesystem::perms(0444));
    const Result readOnly = Run({"dfm-export", dir_ / "lex.lxc", "936", dir_ / "ro.dfm"});
    EXPECT_EQ(readOnly.Code, 1);
    EXPECT_NE(
        readOnly.Err.find("Cannot create file \"" + dir_ / "ro.dfm" + "\". Permission denied"),
        std::string::npos)
        << readOnly.Err;
    EXPECT_EQ(ReadFileBytes(dir_ / "ro.dfm"), "object F: TForm\n  Caption = 'OK'\nend\n");
}

TEST_F(LexToolTest, DfmUsageErrorsWriteNothing) {
    std::ofstream(dir_ / "a.dfm") << DemoForm;
    const std::string out = dir_ / "out.lxc";
    const struct {
        std::vector<std::string> Args;
        const char* Message;
    } cases[] = {
        {{"dfm-import", out, dir_ / "a.dfm", "--as-key", "--as-value", "1252"},
         "--as-key and --as-value exclude each other"},
        {{"dfm-import", out, dir_ / "a.dfm", "--as-value", "west"},
         "--as-value needs a code page number, not \"west\""},
        {{"dfm-import", out, dir_ / "a.dfm", "--as-value"}, "option --as-value needs a value"},
        // OUT first: a swapped command line would overwrite the form.
        {{"dfm-import", dir_ / "a.dfm", out}, "OUT names a form file"},
        {{"dfm-import", dir_ / "A.DFM", dir_ / "a.dfm"}, "OUT names a form file"},
        {{"dfm-import", out}, "wrong number of arguments"},
        {{"dfm-export", out, "1252"}, "wrong number of arguments"},
        {{"dfm-export", out, "1252", dir_ / "a.dfm", out}, "FILE names the lexicon"},
        {{"dfm-export", out, "1252", dir_ / "a.dfm", "--output-dir", ""},
         "--output-dir needs a folder"},
        {{"dfm-text", dir_ / "a.dfm", dir_ / "a.dfm"}, "wrong number of arguments"},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.Args);
        EXPECT_EQ(r.Code, 2) << r.Err;
        EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
    }
    EXPECT_EQ(ReadFileBytes(dir_ / "a.dfm"), DemoForm);
    EXPECT_FALSE(std::filesystem::exists(out));

    const Result missing = Run({"dfm-import", out, dir_ / "a.dfm", dir_ / "none.dfm"});
    EXPECT_EQ(missing.Code, 1);
    EXPECT_NE(missing.Err.find("Cannot open file \"" + (dir_ / "none.dfm") + "\""),
              std::string::npos)
        << missing.Err;
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
} // namespace lex
