#pragma once

#include <string>
#include <string_view>

namespace lex {

// The gettext Plural-Forms expression of a locale ("de_DE", "zh-CN"), by its
// language: "nplurals=2; plural=(n != 1);" for a language not in the table.
std::string PluralFormsOf(std::string_view Locale);
// nplurals of such an expression; 2 when it names none.
int PluralCount(std::string_view PluralForms);

} // namespace lex
