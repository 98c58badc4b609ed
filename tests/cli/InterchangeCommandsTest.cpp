#include "cli/LexTool.h"
#include "platform/FileUtil.h"
#include "runtime/LexFiles.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <sstream>

namespace lex {
namespace {

using ::testing::HasSubstr;

class InterchangeCommandsTest : public ::testing::Test {
protected:
    LexToolModules modules_;
    int Run(std::vector<std::string> Args) {
        std::istringstream in;
        std::ostringstream out, err;
        const int code = RunLexTool(Args, in, out, err);
        errors_ = err.str();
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
    test::TempDir dir_;
    std::string errors_;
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

} // namespace
} // namespace lex
