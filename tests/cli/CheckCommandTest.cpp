#include "cli/LexTool.h"
#include "runtime/LexFiles.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <sstream>

namespace lex {
namespace {

class CheckCommandTest : public ::testing::Test {
protected:
    TLexToolModules modules_;
    int Run(std::vector<std::string> Args) {
        std::istringstream in;
        std::ostringstream out, err;
        const int code = RunLexTool(Args, in, out, err);
        output_ = out.str();
        errors_ = err.str();
        return code;
    }
    std::string Write(std::vector<TLexRecord> Records) {
        TRecordListLexReader source(test::StandardFields, std::move(Records));
        WriteLexFile(source, dir_ / "lex.lxc");
        return dir_ / "lex.lxc";
    }
    test::TempDir dir_;
    std::string output_, errors_;
};

TEST_F(CheckCommandTest, PrintsOneFindingALineAndExits1) {
    const std::string lexicon =
        Write({{"&Open:", "1252", "0", "Oeffnen:", ""}, {"Child", "1252", "0", "Kind", "Nobody"}});
    EXPECT_EQ(Run({"check", lexicon}), 1);
    EXPECT_EQ(output_, "parent \"Child\": the parent key \"Nobody\" names no key\n"
                       "accelerator \"&Open:\" 1252/0: the key has an accelerator and the value "
                       "has none\n");
    EXPECT_EQ(Run({"check", lexicon, "--rules", "colon,spaces"}), 0) << errors_;
    EXPECT_EQ(output_, "");
    EXPECT_EQ(Run({"check", lexicon, "--rules", "nonsense"}), 2);
}

TEST_F(CheckCommandTest, ChecksAgainstAReferenceLanguage) {
    const std::string lexicon = Write({{"MENU_FILE", "1252", "0", "&File", ""},
                                       {"MENU_FILE", "936", "0", "\xCE\xC4\xBC\xFE", ""}});
    EXPECT_EQ(Run({"check", lexicon, "--rules", "accelerator", "--reference", "1252"}), 1);
    EXPECT_EQ(output_, "accelerator \"MENU_FILE\" 936/0: the reference has an accelerator and "
                       "the value has none\n");
    EXPECT_EQ(Run({"check", lexicon, "--reference", "1252:9"}), 1);
    EXPECT_THAT(errors_, ::testing::HasSubstr("the language 1252 has no sequence 9"));
    EXPECT_EQ(Run({"check", lexicon, "--reference", "English"}), 2);
}

} // namespace
} // namespace lex
