#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace lex {

// The edge between byte strings and Qt's text: a lexicon value decodes with
// its language's code page, keys and interface texts with the process's.

QString ToQString(std::string_view Bytes, int CodePage);
QString ToQString(std::string_view Bytes); // in the process's code page

// Raises EConvertError naming the first character the code page cannot hold.
std::string FromQString(const QString& Text, int CodePage);
std::string FromQString(const QString& Text); // in the process's code page

} // namespace lex
