#include "interchange/LexInterchange.h"

#include "editor/NodeListLexReader.h"
#include "interchange/InterchangeTest.h"
#include "interchange/PoFormat.h"
#include "platform/Exceptions.h"
#include "platform/FileUtil.h"

#include <gmock/gmock.h>

namespace lex {
namespace {

using test::InterchangeTest;
using test::StandardFields;
using test::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// 文件(&F), 打开 in GB2312; Öffnen..., Schließen in code page 1252.
const std::string GbFile = "\xCE\xC4\xBC\xFE(&F)";
const std::string GbOpen = "\xB4\xF2\xBF\xAA";

std::vector<TLexRecord> Lexicon() {
    return {
        {"&File", "1252", "0", "&Datei", ""},
        {"&File", "936", "0", GbFile, ""},
        {"Open...", "1252", "0",
         "\xD6"
         "ffnen...",
         "&File"},
        {"Open...", "936", "0", GbOpen, "&File"},
        {"Close", "1252", "0",
         "Schlie\xDF"
         "en",
         "&file"}, // the parent's key in other case
        {"Untranslated", "936", "0", "x", ""},
        {"Ctl", "1252", "0", "a\r\nb\x01\"q\" <&>", "&File"},
        {"Orphan", "1252", "0", "o", "Created"},
    };
}

class LexInterchangeTest : public InterchangeTest {
protected:
    std::string Saved(TLexDocument& Doc, std::vector<TLexBand*> Filter = {}) {
        const std::string path = dir_ / "saved.lxc";
        WriteCopy(Doc, false, Filter, {}, path);
        return ReadFileBytes(path);
    }
    TLexBand* Band(TLexDocument& Doc, const std::string& CodePage) {
        return LanguageColumn(Doc, CodePage, "0").Band;
    }

    TempDir dir_;
};

TEST_F(LexInterchangeTest, ALanguageComesBackByteForByteThroughEveryFormat) {
    TLexDocument original;
    Load(original, StandardFields, Lexicon());
    const std::string whole = Saved(original);
    for (const std::string codePage : {"1252", "936"}) {
        const std::string language = Saved(original, {Band(original, codePage)});
        for (const char* extension : {".po", ".ts", ".xlf"}) {
            SCOPED_TRACE(codePage + extension);
            const std::string file = dir_ / ("out" + std::string(extension));
            ExportLanguageToFile(original, LanguageColumn(original, codePage, "0"), file);

            TLexDocument fresh;
            EXPECT_TRUE(ImportLanguageFromFile(fresh, file, codePage, "0", {}).empty());
            EXPECT_EQ(Saved(fresh), language);

            EXPECT_TRUE(ImportLanguageFromFile(original, file, codePage, "0", {}).empty());
            EXPECT_EQ(Saved(original), whole);
        }
    }
    EXPECT_TRUE(shown_.empty()) << shown_.front();
}

TEST_F(LexInterchangeTest, AnImportAddsKeysAsksBeforeOverwritingAndReportsWhatDoesNotFit) {
    TLexDocument doc;
    Load(doc, StandardFields, Lexicon());
    TTranslationCatalog catalog;
    const auto unit = [&](std::u16string Key, std::vector<std::u16string> Values,
                          std::u16string Parent, int Line) {
        TTranslationUnit& u = catalog.Units.emplace_back();
        u.Key = std::move(Key);
        u.Values = std::move(Values);
        u.ParentKey = std::move(Parent);
        u.Line = Line;
    };
    unit(u"&File", {u"&Fichier"}, u"", 3);           // differs: asked, answered No
    unit(u"open...", {u"Ouvrir..."}, u"", 7);        // the merge's match ignores case: asked, Yes
    unit(u"Close", {u""}, u"", 9);                   // empty: never clears
    unit(u"New", {u"Nouveau \u4e00"}, u"&File", 11); // 1252 cannot hold it
    unit(u"Save", {u"Enregistrer"}, u"&File", 13);   // a new key under its parent
    unit(u"Later", {}, u"Save", 15);                 // no value: an old file's deleted key
    overwrites_ = {TOverwriteAnswer::Keep, TOverwriteAnswer::Overwrite};

    const TImportReport report =
        ImportCatalog(doc, catalog, "1252", "0", TImportOptions{}, Answerer(doc));
    const std::vector<TImportProblem>& problems = report.Problems;
    EXPECT_EQ(report.ValuesChanged, 2); // Ouvrir..., Enregistrer
    EXPECT_EQ(report.KeysAdded, 1);

    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Key, "New");
    EXPECT_EQ(problems[0].Line, 11);
    EXPECT_THAT(problems[0].Message, HasSubstr("U+4E00"));
    EXPECT_EQ(DescribeProblem("f.po", problems[0]).substr(0, 13), "f.po:11: \"New");
    EXPECT_EQ(shown_.size(), 2u);
    EXPECT_EQ(Outline(doc), "&File[1252/0=&Datei 936/0=" + GbFile +
                                "](Close[1252/0=Schlie\xDF"
                                "en] Ctl[1252/0=a\r\nb\x01\"q\" <&>] "
                                "Open...[1252/0=Ouvrir... 936/0=" +
                                GbOpen +
                                "] Save[1252/0=Enregistrer]) Untranslated[936/0=x] "
                                "Created(Orphan[1252/0=o])");
    EXPECT_EQ(doc.FindNodeByKey("New"), nullptr);
    EXPECT_EQ(doc.FindNodeByKey("Later"), nullptr);
    EXPECT_TRUE(doc.Modified());
}

TEST_F(LexInterchangeTest, PluralFormsFillFurtherSequencesOnlyWhenAskedAndAskBeforeOverwriting) {
    const auto import = [&](bool Plurals, std::vector<TOverwriteAnswer> Answers) {
        TLexDocument doc;
        Load(doc, StandardFields, {{"%d file", "1252", "2", "%d Akten", ""}});
        TTranslationCatalog catalog;
        TTranslationUnit& unit = catalog.Units.emplace_back();
        unit.Key = u"%d file";
        unit.Plural = true;
        unit.Values = {u"%d Datei", u"%d Dateien"};
        overwrites_.assign(Answers.begin(), Answers.end());
        shown_.clear();
        const TImportReport report = ImportCatalog(
            doc, catalog, "1252", "1", TImportOptions{.Plurals = Plurals}, Answerer(doc));
        return std::pair{Outline(doc), report.PluralsCut};
    };
    EXPECT_EQ(import(false, {}),
              std::pair(std::string("%d file[1252/1=%d Datei 1252/2=%d Akten]"), 1));
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(import(true, {TOverwriteAnswer::Keep}),
              std::pair(std::string("%d file[1252/1=%d Datei 1252/2=%d Akten]"), 0));
    EXPECT_EQ(shown_.size(), 1u);
    EXPECT_EQ(import(true, {TOverwriteAnswer::Overwrite}),
              std::pair(std::string("%d file[1252/1=%d Datei 1252/2=%d Dateien]"), 0));
}

TTranslationUnit Entry(std::u16string Key, std::u16string Value, int Line,
                       TReviewState State = TReviewState::Finished, std::string StateName = {},
                       std::u16string Context = {}) {
    TTranslationUnit unit;
    unit.Key = std::move(Key);
    unit.Values = {std::move(Value)};
    unit.Line = Line;
    unit.State = State;
    unit.StateName = std::move(StateName);
    unit.Context = unit.ParentKey = std::move(Context);
    return unit;
}

TEST_F(LexInterchangeTest, UnfinishedEntriesAreLeftOutAndCountedUnlessAskedFor) {
    TTranslationCatalog catalog;
    catalog.Units = {
        Entry(u"Gamma: %f", u"Ctrl+F", 3, TReviewState::Unfinished, "fuzzy"),
        Entry(u"Zoom", u"Zoom", 5, TReviewState::Untranslatable, "translate=no"),
        Entry(u"Gone", u"Weg", 7, TReviewState::Obsolete, "obsolete"),
        Entry(u"Old", u"Alt", 9, TReviewState::Obsolete, "obsolete"),
        Entry(u"Pending", u"", 11, TReviewState::Unfinished, "unfinished"), // untranslated only
        Entry(u"Open", u"Öffnen", 13),
    };
    TLexDocument doc;
    TImportReport report = ImportCatalog(doc, catalog, "1252", "0", TImportOptions{}, {});
    EXPECT_EQ(report.LeftOutText(), "left out: 1 fuzzy, 2 obsolete, 1 translate=no");
    EXPECT_EQ(Outline(doc), "Pending Open[1252/0=\xD6"
                            "ffnen]");

    TLexDocument taken;
    report = ImportCatalog(taken, catalog, "1252", "0", TImportOptions{.Unfinished = true}, {});
    EXPECT_EQ(report.LeftOutText(), "left out: 2 obsolete");
    EXPECT_EQ(Outline(taken), "Gamma: %f[1252/0=Ctrl+F] Zoom[1252/0=Zoom] Pending Open[1252/0=\xD6"
                              "ffnen]");
}

TEST_F(LexInterchangeTest, ContextsBecomeParentsAndEntriesThatMeetAsOneKeyAreReported) {
    TTranslationCatalog catalog;
    catalog.Units = {
        Entry(u"Go Up", u"Nach oben", 120),
        Entry(u"Go up", u"Hinauf", 124),
        Entry(u"Open", u"Offen", 130, TReviewState::Finished, {}, u"door state"),
        Entry(u"Open", u"\u00D6ffnen", 134, TReviewState::Finished, {}, u"menu"),
        Entry(u"Apply", u"Anwenden", 140, TReviewState::Finished, {}, u"menu"),
    };
    TLexDocument doc;
    const TImportReport report = ImportCatalog(doc, catalog, "1252", "0", TImportOptions{}, {});
    ASSERT_EQ(report.Collisions.size(), 2u);
    EXPECT_EQ(DescribeProblem("f.po", report.Collisions[0]),
              "f.po:124: \"Go up\": \"Go Up\" and \"Go up\" are one key ignoring case; the second "
              "was kept (line 120 left out)");
    EXPECT_EQ(DescribeProblem("f.po", report.Collisions[1]),
              "f.po:134: \"Open\": \"Open\" in context \"door state\" and in context \"menu\" are "
              "one key; the second was kept (line 130 left out)");
    // A context is a parent without a value.
    EXPECT_EQ(Outline(doc), "Go up[1252/0=Hinauf] menu(Apply[1252/0=Anwenden] Open[1252/0=\xD6"
                            "ffnen])");
}

// A translator's file written again from the lexicon keeps everything of
// the translator's and takes the lexicon's translations, new keys and
// removals.
TEST_F(LexInterchangeTest, AnUpdateKeepsTheTranslatorsFileAndTakesTheLexiconsChanges) {
    const std::string file = dir_ / "de.po";
    WriteFileAtomically(file, [](TOutputStream& S) {
        S.Write("# German translation of Demo.\n"
                "msgid \"\"\n"
                "msgstr \"\"\n"
                "\"Project-Id-Version: demo 1.0\\n\"\n"
                "\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n"
                "\"Language: de\\n\"\n"
                "\n"
                "# Anna: check the menu\n"
                "#. the main menu\n"
                "#: main.c:10\n"
                "#, c-format\n"
                "#| msgid \"Open %s\"\n"
                "msgctxt \"menu\"\n"
                "msgid \"Open %s...\"\n"
                "msgstr \"Offen %s...\"\n"
                "\n"
                "#, fuzzy\n"
                "msgid \"Close\"\n"
                "msgstr \"Zu\"\n"
                "\n"
                "msgid \"Removed\"\n"
                "msgstr \"Entfernt\"\n"
                "\n"
                "#~ msgid \"Gone\"\n"
                "#~ msgstr \"Weg\"\n");
    });
    TLexDocument doc;
    Load(doc, StandardFields,
         {{"Open %s...", "1252", "0",
           "\xD6"
           "ffnen %s...",
           "menu"},
          {"Open %s...", "65001", "0", "open-file", "menu"},
          {"Close", "1252", "0", "", ""},
          {"Save", "1252", "0", "Speichern", ""},
          {"Gone", "1252", "0", "Fort", ""}});
    TExportOptions options;
    options.Update = file;
    options.Source = &LanguageColumn(doc, "65001", "0");
    ExportLanguageToFile(doc, LanguageColumn(doc, "1252", "0"), file, nullptr, options);
    const std::string po = ReadFileBytes(file);
    EXPECT_THAT(po, HasSubstr("# German translation of Demo.\nmsgid \"\"\n"));
    EXPECT_THAT(po, HasSubstr("\"Project-Id-Version: demo 1.0\\n\"\n"));
    EXPECT_THAT(po, HasSubstr("charset=UTF-8"));
    EXPECT_THAT(po, HasSubstr("# Anna: check the menu\n"
                              "#. the main menu\n"
                              "#. Source: open-file\n"
                              "#: main.c:10\n"
                              "#, c-format\n"
                              "#| msgid \"Open %s\"\n"
                              "msgctxt \"menu\"\n"
                              "msgid \"Open %s...\"\n"
                              "msgstr \"\xC3\x96"
                              "ffnen %s...\"\n"));
    // The lexicon has no value: the translator's guess stays a guess.
    EXPECT_THAT(po, HasSubstr("#, fuzzy\nmsgid \"Close\"\nmsgstr \"Zu\"\n"));
    EXPECT_THAT(po, HasSubstr("msgid \"Save\"\nmsgstr \"Speichern\"\n"));
    EXPECT_THAT(po, HasSubstr("#~ msgid \"Removed\"\n#~ msgstr \"Entfernt\"\n"));
    // A key back in the lexicon brings its obsolete entry back.
    EXPECT_THAT(po, HasSubstr("\nmsgid \"Gone\"\nmsgstr \"Fort\"\n"));
    EXPECT_LT(po.find("msgid \"Save\""), po.find("#~ msgid \"Removed\""));
}

TEST_F(LexInterchangeTest, RefusesWhatTheDocumentOrTheConverterLacks) {
    TLexDocument doc;
    Load(doc, StandardFields, Lexicon());
    EXPECT_THROW(
        {
            try {
                LanguageColumn(doc, "950", "0");
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), "no language 950");
                throw;
            }
        },
        Exception);
    EXPECT_THROW(LanguageColumn(doc, "1252", "3"), Exception);
    EXPECT_THROW(ImportCatalog(doc, {}, "99999", "0", {}), EConvertError);
    EXPECT_THROW(ExportLanguageToFile(doc, LanguageColumn(doc, "1252", "0"), dir_ / "x.txt"),
                 Exception);
    EXPECT_THAT(dir_.Entries(), ElementsAre());
}

TEST_F(LexInterchangeTest, AFileThatDoesNotParseNamesItselfAndChangesNothing) {
    TLexDocument doc;
    Load(doc, StandardFields, Lexicon());
    const std::string before = Outline(doc);
    const std::string file = dir_ / "bad.po";
    WriteFileAtomically(file, [](TOutputStream& S) { S.Write("msgid \"a\"\nmsgstr \"b\n"); });
    try {
        ImportLanguageFromFile(doc, file, "1252", "0", {});
        FAIL() << "imported";
    } catch (const EParserError& e) {
        EXPECT_THAT(e.what(), HasSubstr(file + ": "));
        EXPECT_THAT(e.what(), HasSubstr("end-of-line within string on line 3")); // as msgfmt says
    }
    EXPECT_EQ(Outline(doc), before);
}

} // namespace
} // namespace lex
