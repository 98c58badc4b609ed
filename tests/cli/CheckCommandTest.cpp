#include "cli/LexTool.h"
#include "runtime/LexFiles.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

#include <sstream>

namespace lex {
namespace {

class CheckCommandTest : public ::testing::Test {
protected:
    LexToolModules modules_;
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

} // namespace
} // namespace lex
