#pragma once

#include "interchange/InterchangeFormats.h"
#include "support/DocumentSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace lex::test {

// The registries with the translators' formats, alive for one test.
class InterchangeTest : public DocumentTest {
protected:
    InterchangeTest() { RegisterInterchangeFormats(); }
};

// Two readings of one file agree in everything an entry holds.
inline void ExpectSameCatalog(const TTranslationCatalog& A, const TTranslationCatalog& B) {
    EXPECT_EQ(A.Language, B.Language);
    EXPECT_TRUE(A.Header == B.Header);
    EXPECT_TRUE(A.HeaderComments == B.HeaderComments);
    ASSERT_EQ(A.Units.size(), B.Units.size());
    for (size_t i = 0; i < A.Units.size(); ++i) {
        const TTranslationUnit& a = A.Units[i];
        const TTranslationUnit& b = B.Units[i];
        SCOPED_TRACE("entry at line " + std::to_string(b.Line));
        EXPECT_EQ(a.Line, b.Line);
        EXPECT_TRUE(a.Key == b.Key && a.Values == b.Values && a.Plural == b.Plural &&
                    a.PluralKey == b.PluralKey && a.Context == b.Context &&
                    a.ParentKey == b.ParentKey);
        EXPECT_EQ(a.State, b.State);
        EXPECT_TRUE(a.Comments == b.Comments && a.ExtractedComments == b.ExtractedComments &&
                    a.References == b.References);
        EXPECT_EQ(a.Flags, b.Flags);
        EXPECT_TRUE(a.PreviousKey == b.PreviousKey && a.PreviousContext == b.PreviousContext &&
                    a.PreviousPluralKey == b.PreviousPluralKey);
    }
}

} // namespace lex::test
