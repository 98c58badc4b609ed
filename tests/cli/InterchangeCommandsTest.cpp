#include "cli/LexTool.h"
#include "platform/FileUtil.h"
#include "runtime/LexFiles.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <sstream>

namespace lex {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class InterchangeCommandsTest : public ::testing::Test {
protected:
    TLexToolModules modules_;
    int Run(std::vector<std::string> Args) {
        std::istringstream in;
        std::ostringstream out, err;
        const int code = RunLexTool(Args, in, out, err);
        errors_ = err.str();
        output_ = out.str();
        return code;
    }
    // A lexicon as lextool writes it, so that it compares byte for byte.
    std::string Lexicon() {
        TRecordListLexReader source(test::StandardFields,
                                    {{"&File", "1252", "0", "&Datei", ""},
                                     {"Open", "1252", "0",
                                      "\xD6"
                                      "ffnen",
                                      "&File"},
                                     {"Ctl", "1252", "0", "a\r\nb\x01", "&File"},
                                     {"Empty", "936", "0", "\xCE\xC4", ""}});
        WriteLexFile(source, dir_ / "raw.lxc");
        EXPECT_EQ(Run({"merge", dir_ / "raw.lxc", "-o", dir_ / "lex.lxc"}), 0) << errors_;
        return dir_ / "lex.lxc";
    }
    void WritePo(const std::string& Name, const std::string& Entries) {
        WriteFileAtomically(dir_ / Name, [&](TOutputStream& S) {
            S.Write("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" +
                    Entries);
        });
    }
    test::TempDir dir_;
    std::string errors_;
    std::string output_;
};

TEST_F(InterchangeCommandsTest, ALanguageGoesOutAndComesBackByteForByte) {
    const std::string lexicon = Lexicon();
    for (const std::string format : {"po", "ts", "xliff"}) {
        SCOPED_TRACE(format);
        const std::string file = dir_ / ("out." + format);
        ASSERT_EQ(Run({format + "-export", lexicon, "1252", "0", file}), 0) << errors_;
        ASSERT_EQ(Run({format + "-import", lexicon, "1252", "0", file, dir_ / "back.lxc"}), 0)
            << errors_;
        EXPECT_EQ(ReadFileBytes(dir_ / "back.lxc"), ReadFileBytes(lexicon));
    }
}

TEST_F(InterchangeCommandsTest, WhatACodePageCannotHoldIsReportedAndTheRestWritten) {
    const std::string lexicon = Lexicon();
    WriteFileAtomically(dir_ / "in.po", [](TOutputStream& S) {
        S.Write("msgid \"Open\"\nmsgstr \"Ouvrir\"\n\nmsgid \"New\"\nmsgstr \"\xE4\xB8\x80\"\n");
    });
    EXPECT_EQ(Run({"po-import", lexicon, "1252", "0", dir_ / "in.po", dir_ / "out.lxc"}), 1);
    EXPECT_THAT(errors_, HasSubstr("in.po:4: \"New\": Character U+4E00 cannot be written"));
    EXPECT_THAT(errors_, HasSubstr("1 entries not imported"));
    EXPECT_THAT(ReadFileBytes(dir_ / "out.lxc"), HasSubstr("\"Open\",\"1252\",\"0\",\"Ouvrir\""));
}

TEST_F(InterchangeCommandsTest, RefusesASwappedCommandLineAndMissingLanguages) {
    const std::string lexicon = Lexicon();
    EXPECT_EQ(Run({"po-import", lexicon, "1252", "0", dir_ / "out.lxc", dir_ / "in.po"}), 2);
    EXPECT_THAT(errors_, HasSubstr("OUT names a translator's file"));
    EXPECT_EQ(Run({"ts-export", lexicon, "950", "0", dir_ / "x.ts"}), 1);
    EXPECT_THAT(errors_, HasSubstr("no language 950"));
    EXPECT_EQ(Run({"xliff-export", lexicon, "1252", "7", dir_ / "x.xlf"}), 1);
    EXPECT_THAT(errors_, HasSubstr("no sequence 7 in language 1252"));
}

TEST_F(InterchangeCommandsTest, ExportsRefuseToWriteOverALexicon) {
    const std::string lexicon = Lexicon();
    const std::string before = ReadFileBytes(lexicon);
    EXPECT_EQ(Run({"po-export", lexicon, "1252", "0", lexicon}), 2);
    EXPECT_THAT(errors_, HasSubstr("OUT is LEXICON itself"));
    EXPECT_EQ(Run({"ts-export", lexicon, "1252", "0", dir_ / "other.LXB"}), 2);
    EXPECT_THAT(errors_, HasSubstr("OUT names a lexicon file"));
    EXPECT_EQ(ReadFileBytes(lexicon), before);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "other.LXB"));
}

// An old file after later edits: its untranslated entry names a key deleted
// since, its fuzzy guess is no value, and the value it reverts is listed.
TEST_F(InterchangeCommandsTest, AnOldFileBringsNoDeletedKeyBackAndSaysWhatItChanged) {
    const std::string lexicon = Lexicon();
    WritePo("old.po", "msgid \"Open\"\nmsgstr \"Offen\"\n\n"
                      "msgid \"Deleted\"\nmsgstr \"\"\n\n"
                      "#, fuzzy\nmsgid \"&File\"\nmsgstr \"Strg+F\"\n\n"
                      "#~ msgid \"Gone\"\n#~ msgstr \"Weg\"\n");
    const std::string out = dir_ / "out.lxc";
    ASSERT_EQ(Run({"po-import", lexicon, "1252", "0", dir_ / "old.po", out}), 0) << errors_;
    EXPECT_EQ(output_, "1 values changed, 0 keys added\n");
    EXPECT_THAT(errors_, HasSubstr("overwritten \"Open\" 1252/0: \"\xC3\x96"
                                   "ffnen\" by \"Offen\""));
    EXPECT_THAT(errors_, HasSubstr("left out: 1 fuzzy, 1 obsolete"));
    const std::string written = ReadFileBytes(out);
    EXPECT_THAT(written, Not(HasSubstr("Deleted")));
    EXPECT_THAT(written, HasSubstr("\"&File\",\"1252\",\"0\",\"&Datei\""));

    ASSERT_EQ(Run({"po-import", lexicon, "1252", "0", dir_ / "old.po", out, "--answer", "no",
                   "--fuzzy", "import"}),
              0)
        << errors_;
    EXPECT_THAT(errors_, HasSubstr("kept \"Open\""));
    EXPECT_THAT(errors_, HasSubstr("kept \"&File\" 1252/0: \"&Datei\", not \"Strg+F\""));
    EXPECT_THAT(errors_, HasSubstr("left out: 1 obsolete"));
    EXPECT_EQ(output_, "0 values changed, 0 keys added\n");
}

TEST_F(InterchangeCommandsTest, EntriesMeetingAsOneKeyAreListedAndFailStrictly) {
    const std::string lexicon = Lexicon();
    WritePo("in.po", "msgid \"Go Up\"\nmsgstr \"Nach oben\"\n\n"
                     "msgid \"Go up\"\nmsgstr \"Hinauf\"\n");
    const std::string out = dir_ / "out.lxc";
    EXPECT_EQ(Run({"po-import", lexicon, "1252", "0", dir_ / "in.po", out, "--strict"}), 1);
    EXPECT_THAT(errors_, HasSubstr("in.po:7: \"Go up\": \"Go Up\" and \"Go up\" are one key "
                                   "ignoring case; the second was kept"));
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(Run({"po-import", lexicon, "1252", "0", dir_ / "in.po", out}), 0) << errors_;
    EXPECT_THAT(errors_, HasSubstr("are one key ignoring case"));
    EXPECT_EQ(output_, "1 values changed, 1 keys added\n");
}

TEST_F(InterchangeCommandsTest, PluralFormsGoOutAndComeBackWithoutOverwritingUnasked) {
    TRecordListLexReader source(test::StandardFields, {{"%d file", "1252", "0", "%d Datei", ""},
                                                       {"%d file", "1252", "1", "%d Dateien", ""},
                                                       {"Open", "1252", "0", "Auf", ""}});
    WriteLexFile(source, dir_ / "plural.lxc");
    const std::string po = dir_ / "plural.po";
    ASSERT_EQ(Run({"po-export", dir_ / "plural.lxc", "1252", "0", po, "--plurals"}), 0) << errors_;
    const std::string text = ReadFileBytes(po);
    EXPECT_THAT(text, HasSubstr("\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\""));
    EXPECT_THAT(text, HasSubstr("msgid \"%d file\"\nmsgid_plural \"%d file\"\n"
                                "msgstr[0] \"%d Datei\"\nmsgstr[1] \"%d Dateien\""));

    WritePo("other.po", "msgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                        "msgstr[0] \"%d Datei\"\nmsgstr[1] \"%d Akten\"\n");
    const std::string out = dir_ / "out.lxc";
    EXPECT_EQ(
        Run({"po-import", dir_ / "plural.lxc", "1252", "0", dir_ / "other.po", out, "--plurals"}),
        1);
    EXPECT_THAT(errors_, HasSubstr("kept \"%d file\" 1252/1: \"%d Dateien\", not \"%d Akten\""));
    EXPECT_THAT(ReadFileBytes(out), HasSubstr("%d Dateien"));
    EXPECT_EQ(Run({"po-import", dir_ / "plural.lxc", "1252", "0", dir_ / "other.po", out,
                   "--plurals", "--answer", "yes"}),
              0)
        << errors_;
    EXPECT_THAT(ReadFileBytes(out), HasSubstr("%d Akten"));
}

// The translator's TS and XLIFF files updated from the lexicon keep their
// contexts, comments and codes; a key gone from the lexicon is obsolete.
TEST_F(InterchangeCommandsTest, TsAndXliffFilesAreUpdatedInPlace) {
    TRecordListLexReader source(test::StandardFields, {{"Open %s", "1252", "0", "Auf %s", "menu"},
                                                       {"Save", "1252", "0", "Sichern", ""}});
    WriteLexFile(source, dir_ / "lex.lxc");
    const std::string ts = dir_ / "de.ts";
    WriteFileAtomically(ts, [](TOutputStream& S) {
        S.Write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                "<TS version=\"2.1\" language=\"de_DE\">\n<context>\n<name>menu</name>\n"
                "<message><location filename=\"main.cpp\" line=\"7\"/><source>Open %s</source>"
                "<translatorcomment>mine</translatorcomment>"
                "<translation type=\"unfinished\">Offen %s</translation></message>\n"
                "<message><source>Removed</source><translation>Weg</translation></message>\n"
                "</context>\n</TS>\n");
    });
    ASSERT_EQ(Run({"ts-export", dir_ / "lex.lxc", "1252", "0", ts, "--update", ts}), 0) << errors_;
    const std::string updated = ReadFileBytes(ts);
    EXPECT_THAT(updated, HasSubstr("<name>menu</name>"));
    EXPECT_THAT(updated, HasSubstr("<location filename=\"main.cpp\" line=\"7\"/>"));
    EXPECT_THAT(updated, HasSubstr("<translatorcomment>mine</translatorcomment>"));
    EXPECT_THAT(updated, HasSubstr("<translation>Auf %s</translation>"));
    EXPECT_THAT(updated, HasSubstr("<translation type=\"vanished\">Weg</translation>"));
    EXPECT_THAT(updated, HasSubstr("<source>Save</source>"));

    const std::string xliff = dir_ / "de.xlf";
    WriteFileAtomically(xliff, [](TOutputStream& S) {
        S.Write("<?xml version=\"1.0\"?>\n<xliff version=\"1.2\" "
                "xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n<file original=\"x\" "
                "source-language=\"en\" target-language=\"de\" datatype=\"plaintext\"><body>\n"
                "<group resname=\"menu\"><trans-unit id=\"1\"><source>Open <ph id=\"1\">%s</ph>"
                "</source><target state=\"new\">Offen <ph id=\"1\">%s</ph></target>"
                "</trans-unit></group>\n</body></file></xliff>\n");
    });
    ASSERT_EQ(Run({"xliff-export", dir_ / "lex.lxc", "1252", "0", xliff, "--update", xliff}), 0)
        << errors_;
    EXPECT_THAT(ReadFileBytes(xliff), HasSubstr(">Auf <ph id=\"1\">%s</ph></target>"));
}

} // namespace
} // namespace lex
