#include "interchange/InterchangeTest.h"
#include "interchange/PoFormat.h"
#include "interchange/PoReader.h"
#include "interchange/TsFormat.h"
#include "interchange/XliffFormat.h"
#include "platform/Exceptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lex {
namespace {

using ::testing::HasSubstr;

TTranslationUnit Unit(std::u16string Key, std::u16string Value, std::u16string Parent = {}) {
    TTranslationUnit unit;
    unit.Key = std::move(Key);
    if (!Value.empty()) unit.Values.push_back(std::move(Value));
    unit.ParentKey = std::move(Parent);
    return unit;
}

// Texts that need every escape a format has.
TTranslationCatalog AwkwardCatalog(bool WithNul) {
    TTranslationCatalog catalog;
    catalog.Language = "zh_CN";
    catalog.SourceLanguage = "en";
    catalog.Units = {
        Unit(u"&File", u"文件(&F)"),
        Unit(u"Open...", u"打开(&O)…", u"&File"),
        Unit(u"<b>\"quoted\" & 'single'</b>", u"a\\b \"c\" <d> &amp;", u"&File"),
        Unit(u"lines\nand\r\nreturns\ttabs", u"\r\n", u"par\"ent\\\nkey"),
        Unit(u"control\x01\x1f", u"\x7f\x0b", u"&File"),
        Unit(u"untranslated", u""),
        Unit(u"  spaces  ", u" ", u"  spaces  "),
        Unit(u"", u"empty key"),
        Unit(u"open", u"duplicate of Open... in UTF-8"),
        Unit(u"open", u"the same key twice"),
        Unit(u"\U0001F600 astral", u"\u00e9\u00df\u4e2d"),
    };
    if (WithNul) catalog.Units.push_back(Unit(std::u16string(u"nul\0in key", 10), u"x"));
    return catalog;
}

struct FormatCase {
    const char* Name;
    bool CarriesNul;
};

class FormatRoundTrip : public test::InterchangeTest,
                        public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatRoundTrip, EveryTextReadsBackAsWritten) {
    const TInterchangeFormat* format = FindInterchangeFormat(GetParam().Name);
    ASSERT_NE(format, nullptr);
    const TTranslationCatalog catalog = AwkwardCatalog(GetParam().CarriesNul);
    const TTranslationCatalog back = format->Read(format->Write(catalog));
    EXPECT_EQ(back.Language, "zh_CN");
    ASSERT_EQ(back.Units.size(), catalog.Units.size());
    for (size_t i = 0; i < catalog.Units.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(back.Units[i].Key == catalog.Units[i].Key);
        EXPECT_TRUE(back.Units[i].ParentKey == catalog.Units[i].ParentKey);
        const std::u16string value = back.Units[i].Values.empty() ? u"" : back.Units[i].Values[0];
        const std::u16string expected =
            catalog.Units[i].Values.empty() ? u"" : catalog.Units[i].Values[0];
        EXPECT_TRUE(value == expected);
        EXPECT_GT(back.Units[i].Line, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatRoundTrip,
                         ::testing::Values(FormatCase{"po", false}, FormatCase{"ts", true},
                                           FormatCase{"xliff", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PoFormat, RefusesANulByNamingItsKey) {
    TTranslationCatalog catalog;
    catalog.Units = {Unit(u"Key", std::u16string(u"a\0b", 3))};
    try {
        WritePo(catalog);
        FAIL() << "written";
    } catch (const EConvertError& e) {
        EXPECT_THAT(e.what(), HasSubstr("\"Key\""));
    }
}

TEST(PoFormat, WritesTheHeaderAndContextsOnlyWhereKeysMeet) {
    const std::string po = WritePo(AwkwardCatalog(false));
    EXPECT_THAT(po, HasSubstr("\"Language: zh_CN\\n\""));
    EXPECT_THAT(po, HasSubstr("\"Content-Type: text/plain; charset=UTF-8\\n\""));
    EXPECT_THAT(po, HasSubstr("\"X-Generator: Lex Manager\\n\""));
    EXPECT_THAT(po, HasSubstr("#. parent key: \"&File\"\nmsgid \"Open...\""));
    EXPECT_THAT(po, HasSubstr("msgctxt \"1\"\nmsgid \"\"\nmsgstr \"empty key\""));
    EXPECT_THAT(po, HasSubstr("msgctxt \"2\"\nmsgid \"open\""));
    EXPECT_EQ(po.find("msgctxt \"1\"\nmsgid \"open\""), std::string::npos);
}

using Forms = std::vector<std::u16string>;

TEST(PoFormat, ReadsStatesContextsPluralsCommentsCharsetsAndLines) {
    const std::string po = "msgid \"\"\n"
                           "msgstr \"\"\n"
                           "\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n"
                           "\"Language: de\\n\"\n"
                           "\n"
                           "# checked by Anna\n"
                           "#. Gamma correction\n"
                           "#: main.c:10 dlg.c:3\n"
                           "#, fuzzy, c-format\n"
                           "#| msgid \"Gamma: %d\"\n"
                           "msgctxt \"menu\"\n"
                           "msgid \"Gr\xFC\xDF %f\"\n"
                           "msgstr \"\xC4rger %f\"\n"
                           "\n"
                           "#~ msgid \"gone\"\n"
                           "#~ msgstr \"weg\"\n"
                           "\n"
                           "msgid \"%d file\"\n"
                           "msgid_plural \"%d files\"\n"
                           "msgstr[0] \"%d Datei\"\n"
                           "msgstr[1] \"%d Dateien\"\n";
    const TTranslationCatalog catalog = ReadPo(po);
    EXPECT_EQ(catalog.Language, "de");
    ASSERT_EQ(catalog.Units.size(), 3u);
    const TTranslationUnit& fuzzy = catalog.Units[0];
    EXPECT_TRUE(fuzzy.Key == u"Grüß %f");
    EXPECT_TRUE(fuzzy.Values == Forms{u"Ärger %f"});
    EXPECT_EQ(fuzzy.Line, 12);
    EXPECT_EQ(fuzzy.State, TReviewState::Unfinished);
    EXPECT_EQ(fuzzy.StateName, "fuzzy");
    EXPECT_TRUE(fuzzy.Context == u"menu");
    EXPECT_TRUE(fuzzy.ParentKey == u"menu"); // a context is the key's parent
    EXPECT_TRUE(fuzzy.Comments == u"checked by Anna");
    EXPECT_TRUE(fuzzy.ExtractedComments == u"Gamma correction");
    EXPECT_TRUE((fuzzy.References == Forms{u"main.c:10", u"dlg.c:3"}));
    EXPECT_EQ(fuzzy.Flags, std::vector<std::string>{"c-format"});
    EXPECT_TRUE(fuzzy.PreviousKey == u"Gamma: %d");

    EXPECT_EQ(catalog.Units[1].State, TReviewState::Obsolete);
    EXPECT_EQ(catalog.Units[1].Line, 15);
    const TTranslationUnit& plural = catalog.Units[2];
    EXPECT_TRUE(plural.Plural);
    EXPECT_TRUE(plural.PluralKey == u"%d files");
    EXPECT_TRUE((plural.Values == Forms{u"%d Datei", u"%d Dateien"}));
    EXPECT_EQ(plural.State, TReviewState::Finished);
    EXPECT_EQ(plural.Line, 18);
}

// Our own reader takes what it can and must read it as the library does;
// what it leaves (other charsets, octal escapes, errors) the library reads.
TEST(PoFormat, OurReaderReadsAsTheLibraryDoes) {
    const std::vector<std::string> files = {
        "# Header comment\n#, fuzzy\nmsgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n"
        "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
        "#  two spaces\n#no space\n#\n#.no space\n#.   three\n#. parent key: \"P\\\\q\\\"\"\n"
        "#: a.c:1 b.c\n#: c.c:x d:\n#, possible-c-format, fuzzy, no-wrap, no-python-format\n"
        "#| msgctxt \"old\"\n#| msgid \"Old \"\n#| \"text\"\nmsgctxt \"menu\"\n"
        "msgid \"\"\n\"Open \\\"%s\\\"\\t\\n\"\nmsgstr \"\xC3\x96\"\n\"ffnen\\a\\b\\f\\v\\r\\\\\"\n"
        "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d Datei\"\n"
        "msgstr[1] \"\"\n\n"
        "#~ msgid \"gone\"\n#~ msgstr \"weg\"\n\n#~| msgid \"older\"\n#~ msgid \"z\"\n"
        "#~ msgstr \"\"\n#~ \"y\"\n",
        "msgid \"a\"\nmsgstr \"b\"\n",
        "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
        "msgid \"\xE4\"\nmsgstr \"\\101\"\n",
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file.substr(0, 40));
        test::ExpectSameCatalog(ReadPo(file), ReadPoWithLibrary(file));
    }
    EXPECT_TRUE(ParsePoFast(files[0]) && ParsePoFast(files[1]));
    EXPECT_FALSE(ParsePoFast(files[2]));
}

TEST(TsFormat, ReadsStatesContextsNumerusFormsAndComments) {
    const std::string ts = R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>MainWindow</name>
    <message>
        <location filename="main.cpp" line="3"/>
        <source>&amp;Open</source>
        <comment>door state</comment>
        <extracomment>not a parent</extracomment>
        <translatorcomment>mine</translatorcomment>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Gone</source>
        <translation type="vanished">Weg</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s)</source>
        <translation><numerusform>%n Datei</numerusform><numerusform>%n Dateien</numerusform></translation>
    </message>
    <message>
        <source>Pending</source>
        <translation type="unfinished">Guess</translation>
    </message>
</context>
</TS>
)";
    const TTranslationCatalog catalog = ReadTs(ts);
    EXPECT_EQ(catalog.Language, "de_DE");
    ASSERT_EQ(catalog.Units.size(), 4u);
    const TTranslationUnit& open = catalog.Units[0];
    EXPECT_TRUE(open.Key == u"&Open");
    EXPECT_TRUE(open.ParentKey == u"MainWindow");
    EXPECT_TRUE(open.Disambiguation == u"door state");
    EXPECT_TRUE(open.ExtractedComments == u"not a parent");
    EXPECT_TRUE(open.Comments == u"mine");
    EXPECT_TRUE(open.References == Forms{u"main.cpp:3"});
    EXPECT_TRUE(open.Values == Forms{u"Ö&ffnen"});
    EXPECT_EQ(open.Line, 6);
    EXPECT_EQ(catalog.Units[1].State, TReviewState::Obsolete);
    EXPECT_TRUE(catalog.Units[2].Plural);
    EXPECT_TRUE((catalog.Units[2].Values == Forms{u"%n Datei", u"%n Dateien"}));
    EXPECT_EQ(catalog.Units[3].State, TReviewState::Unfinished);
    EXPECT_EQ(catalog.Units[3].StateName, "unfinished");
}

TEST(XliffFormat, ReadsInlineCodesAsTheirTextButNotAlternatives) {
    const std::string xliff = R"(<?xml version="1.0"?>
<xliff version="1.2" xmlns="urn:oasis:names:tc:xliff:document:1.2">
 <file original="a" source-language="en-US" target-language="fr-FR" datatype="plaintext">
  <header><note>ignored</note></header>
  <body>
   <group id="g">
    <trans-unit id="1" resname="id.save">
     <source>Save <g id="b">all</g><x id="x"/> <bpt id="1">&lt;b&gt;</bpt>now<ept id="1">&lt;/b&gt;</ept></source>
     <target state="translated">Tout <mrk mtype="term">enregistrer</mrk><ph id="p">&lt;br&gt;</ph></target>
     <alt-trans><source>other</source><target>autre</target></alt-trans>
    </trans-unit>
    <trans-unit id="2"><source>Open <ph id="1">%s</ph> now</source><target>x <it id="2" pos="open">&lt;i&gt;</it></target></trans-unit>
   </group>
  </body>
 </file>
</xliff>
)";
    const TTranslationCatalog catalog = ReadXliff(xliff);
    EXPECT_EQ(catalog.Language, "fr_FR");
    ASSERT_EQ(catalog.Units.size(), 2u);
    EXPECT_TRUE(catalog.Units[0].Key == u"Save all <b>now</b>");
    EXPECT_TRUE(catalog.Units[0].Values == Forms{u"Tout enregistrer<br>"});
    EXPECT_TRUE(catalog.Units[0].Disambiguation == u"id.save");
    EXPECT_EQ(catalog.Units[0].Line, 7);
    EXPECT_TRUE(catalog.Units[1].Key == u"Open %s now");
    EXPECT_TRUE(catalog.Units[1].Values == Forms{u"x <i>"});
    // Written again, a value gets the codes back where their texts stand.
    TTranslationCatalog updated = catalog;
    updated.Units[1].Values = {u"Öffne %s jetzt"};
    const std::string written = WriteXliff(updated);
    EXPECT_THAT(written, HasSubstr("<source>Open <ph id=\"1\">%s</ph> now</source>"));
    EXPECT_THAT(written, HasSubstr(">Öffne <ph id=\"1\">%s</ph> jetzt</target>"));
    EXPECT_THAT(written,
                HasSubstr("<bpt id=\"1\">&lt;b&gt;</bpt>now<ept id=\"1\">&lt;/b&gt;</ept>"));
}

// As lconvert writes a TS file's contexts, plural forms and obsolete
// messages, and translate-toolkit a PO file's header and fuzzy entries.
TEST(XliffFormat, ReadsContextGroupsPluralGroupsAndStates) {
    const std::string xliff = R"(<?xml version="1.0" encoding="utf-8"?>
<xliff version="1.2" xmlns="urn:oasis:names:tc:xliff:document:1.2">
  <file original="main.cpp" datatype="cpp" source-language="en" target-language="de-DE"><body>
    <trans-unit id="h" restype="x-gettext-domain-header"><source>Language: de</source></trans-unit>
    <group restype="x-trolltech-linguist-context" resname="menu">
      <trans-unit id="_msg1">
        <source xml:space="preserve">Open</source>
        <target xml:space="preserve" state="needs-review-translation">Offen</target>
        <context-group purpose="location"><context context-type="sourcefile">main.cpp</context><context context-type="linenumber">12</context></context-group>
        <context-group><context context-type="x-gettext-msgctxt">verb</context></context-group>
        <note annotates="source" from="developer">extra</note>
        <note from="translator">tc</note>
      </trans-unit>
      <group restype="x-gettext-plurals">
        <trans-unit id="_msg2[0]"><source>%n file</source><target>%n Datei</target></trans-unit>
        <trans-unit id="_msg2[1]"><source>%n files</source><target>%n Dateien</target></trans-unit>
      </group>
      <trans-unit id="_msg3" translate="no"><source>Gone</source><target>Weg</target></trans-unit>
    </group>
  </body></file>
</xliff>
)";
    const TTranslationCatalog catalog = ReadXliff(xliff);
    ASSERT_EQ(catalog.Units.size(), 3u);
    const TTranslationUnit& open = catalog.Units[0];
    EXPECT_TRUE(open.Context == u"menu");
    EXPECT_TRUE(open.ParentKey == u"menu");
    EXPECT_TRUE(open.Disambiguation == u"verb");
    EXPECT_EQ(open.State, TReviewState::Unfinished);
    EXPECT_EQ(open.StateName, "needs-review-translation");
    EXPECT_TRUE(open.References == Forms{u"main.cpp:12"});
    EXPECT_TRUE(open.ExtractedComments == u"extra");
    EXPECT_TRUE(open.Comments == u"tc");
    const TTranslationUnit& plural = catalog.Units[1];
    EXPECT_TRUE(plural.Plural);
    EXPECT_TRUE(plural.Key == u"%n file");
    EXPECT_TRUE(plural.PluralKey == u"%n files");
    EXPECT_TRUE((plural.Values == Forms{u"%n Datei", u"%n Dateien"}));
    EXPECT_EQ(catalog.Units[2].State, TReviewState::Untranslatable);
}

// What a translator's file holds beside the texts goes through each writer
// and back.
using InterchangeWriters = test::InterchangeTest;

TEST_F(InterchangeWriters, KeepWhatTranslatorsWrote) {
    TTranslationCatalog catalog;
    catalog.Language = "de";
    catalog.Units.reserve(2);
    TTranslationUnit& guess = catalog.Units.emplace_back();
    guess.Key = u"Gamma: %f";
    guess.Values = {u"Strg+F"};
    guess.Context = guess.ParentKey = u"menu";
    guess.State = TReviewState::Unfinished;
    guess.Comments = u"ask Anna";
    guess.ExtractedComments = u"dialog title";
    guess.References = {u"main.c:10"};
    guess.Flags = {"c-format"};
    guess.PreviousKey = u"Gamma %f";
    TTranslationUnit& plural = catalog.Units.emplace_back();
    plural.Key = u"%d file";
    plural.PluralKey = u"%d files";
    plural.Plural = true;
    plural.Values = {u"%d Datei", u"%d Dateien"};
    plural.ParentKey = u"menu";

    for (const std::string po : {"po", "ts", "xliff"}) {
        SCOPED_TRACE(po);
        const TInterchangeFormat* format = FindInterchangeFormat(po);
        const TTranslationCatalog back = format->Read(format->Write(catalog));
        ASSERT_EQ(back.Units.size(), 2u);
        const TTranslationUnit& a = back.Units[0];
        EXPECT_EQ(a.State, TReviewState::Unfinished);
        EXPECT_TRUE(a.ParentKey == u"menu");
        EXPECT_TRUE(a.Comments == u"ask Anna");
        EXPECT_TRUE(a.ExtractedComments == u"dialog title");
        EXPECT_TRUE(a.References == Forms{u"main.c:10"});
        EXPECT_TRUE(po == "xliff" || a.PreviousKey == u"Gamma %f");
        if (po == "po") {
            EXPECT_EQ(a.Flags, catalog.Units[0].Flags);
        }
        const TTranslationUnit& b = back.Units[1];
        EXPECT_TRUE(b.Plural);
        EXPECT_TRUE(b.Values == plural.Values);
        EXPECT_TRUE(po == "ts" || b.PluralKey == u"%d files");
    }
    EXPECT_THAT(WritePo(catalog), HasSubstr("\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\""));
    // Our PO writer and gettext's library write the same catalogue, as the
    // library reads them.
    for (const TTranslationCatalog& written : {catalog, AwkwardCatalog(false)})
        test::ExpectSameCatalog(ReadPoWithLibrary(WritePo(written)),
                                ReadPoWithLibrary(WritePoWithLibrary(written)));
}

TEST(XliffFormat, WritesStatesAndResnames) {
    const std::string xliff = WriteXliff(AwkwardCatalog(false));
    EXPECT_THAT(xliff, HasSubstr("target-language=\"zh-CN\""));
    EXPECT_THAT(xliff, HasSubstr("resname=\"&amp;File\""));
    EXPECT_THAT(xliff, HasSubstr("<target state=\"translated\">文件(&amp;F)</target>"));
    EXPECT_THAT(xliff, HasSubstr("<target state=\"needs-translation\"/>"));
    EXPECT_THAT(xliff, HasSubstr("<ph id=\"c1\" ctype=\"x-ch-0x1\"/>"));
}

struct MalformedCase {
    const char* Format;
    const char* Text;
    const char* Message;
};

class Malformed : public test::InterchangeTest,
                  public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(Malformed, IsAParserErrorWithItsLine) {
    const TInterchangeFormat* format = FindInterchangeFormat(GetParam().Format);
    try {
        format->Read(GetParam().Text);
        FAIL() << "read";
    } catch (const EParserError& e) {
        EXPECT_THAT(e.what(), HasSubstr(GetParam().Message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, Malformed,
    ::testing::Values(
        MalformedCase{"po", "msgid \"a\"\nmsgstr \"b\n", "end-of-line within string"},
        MalformedCase{"po", "msgid \"a\"\nmsgstr \"b\"\nmsgid \"a\"\nmsgstr \"c\"\n", "on line 3"},
        MalformedCase{"po",
                      "msgid \"\"\nmsgstr \"Content-Type: text/plain; "
                      "charset=NOSUCH\\n\"\n\nmsgid \"a\"\nmsgstr \"b\"\n",
                      "charset"},
        MalformedCase{"ts", "<TS><context><message><source>a</sourc", "on line 1"},
        MalformedCase{"ts", "<?xml version=\"1.0\"?>\n<xliff/>", "not a TS file"},
        MalformedCase{"xliff", "<xliff>\n<file>\n<body>\n<trans-unit>\n</xliff>", "on line 5"},
        MalformedCase{"xliff", "", "Premature end of document"},
        MalformedCase{"xliff", "<?xml version=\"1.0\"?>\n<TS/>", "not an XLIFF file"},
        // A few hundred bytes that would expand to gigabytes.
        MalformedCase{"ts",
                      "<!DOCTYPE TS [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>\n"
                      "<TS><context><message><source>&b;</source></message></context></TS>",
                      "declares entities"},
        MalformedCase{"xliff", "<!DOCTYPE xliff [<!ENTITY a \"x\">]><xliff/>",
                      "declares entities"}));

using InterchangeFormatsTest = test::InterchangeTest;

TEST_F(InterchangeFormatsTest, AreFoundByExtensionIgnoringCase) {
    EXPECT_EQ(InterchangeFormatOf("a/b.PO"), FindInterchangeFormat("po"));
    EXPECT_EQ(InterchangeFormatOf("x.pot"), FindInterchangeFormat("po"));
    EXPECT_EQ(InterchangeFormatOf("x.ts"), FindInterchangeFormat("ts"));
    EXPECT_EQ(InterchangeFormatOf("x.xlf"), FindInterchangeFormat("xliff"));
    EXPECT_EQ(InterchangeFormatOf("x.XLIFF"), FindInterchangeFormat("xliff"));
    EXPECT_EQ(InterchangeFormatOf("x.lxc"), nullptr);
    EXPECT_EQ(InterchangeFormatOf("dir.po/file"), nullptr);
}

} // namespace
} // namespace lex
