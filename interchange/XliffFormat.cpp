#include "interchange/XliffFormat.h"

#include "interchange/XmlText.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <utility>

namespace lex {
namespace {

constexpr std::u16string_view ParentContext = u"x-parent-key";
constexpr std::u16string_view ControlType = u"x-ch-0x";

// Inline codes keep their text as translators' tools read them: a
// placeholder's native code (<ph>%s</ph> is "%s"), a standalone <x/> none.
bool ReadInline(QXmlStreamReader& Reader, std::u16string& Text, int Depth,
                std::vector<TInlineCode>& Codes) {
    const auto name = Reader.name();
    const QString type = Reader.attributes().value(QLatin1String("ctype")).toString();
    if (name == u"ph" && type.startsWith(QStringView(ControlType))) {
        Text += ControlCharacter(
            QStringView(type).mid(ControlType.size()).toString().toStdU16String(), 16);
        Reader.skipCurrentElement();
        return true;
    }
    const bool code = name == u"ph" || name == u"bpt" || name == u"ept" || name == u"it";
    if (code || name == u"g" || name == u"mrk" || name == u"sub") {
        TInlineCode inlineCode;
        if (code) {
            inlineCode.Element = name.toString().toStdU16String();
            // An attribute of another namespace would need its declaration.
            for (const QXmlStreamAttribute& attribute : Reader.attributes())
                if (!attribute.qualifiedName().contains(u':') ||
                    attribute.qualifiedName().startsWith(u"xml:"))
                    inlineCode.Attributes.emplace_back(
                        attribute.qualifiedName().toString().toStdU16String(),
                        attribute.value().toString().toStdU16String());
        }
        const std::u16string inner = ReadXmlText(
            Reader,
            [Depth, &Codes](QXmlStreamReader& Inner, std::u16string& Out) {
                return ReadInline(Inner, Out, Depth + 1, Codes);
            },
            Depth + 1);
        Text += inner;
        if (code && !inner.empty()) {
            inlineCode.Text = inner;
            Codes.push_back(std::move(inlineCode));
        }
        return true;
    }
    return false; // <x/>, <bx/>, <ex/>: no text
}

std::u16string ReadInlineText(QXmlStreamReader& Reader, std::vector<TInlineCode>& Codes) {
    return ReadXmlText(Reader, [&Codes](QXmlStreamReader& Inner, std::u16string& Out) {
        return ReadInline(Inner, Out, 1, Codes);
    });
}

// XLIFF 1.2 target states; a target without one is taken as finished.
void ReadTargetState(QStringView State, TTranslationUnit& Unit) {
    if (State.isEmpty() || Unit.State != TReviewState::Finished) return;
    if (State == u"translated" || State == u"final" || State == u"signed-off") return;
    Unit.State = TReviewState::Unfinished;
    Unit.StateName = State.toString().toStdString();
}

void ReadContextGroup(QXmlStreamReader& Reader, TTranslationUnit& Unit, std::u16string& Line) {
    while (Reader.readNextStartElement()) {
        if (Reader.name() != u"context") {
            Reader.skipCurrentElement();
            continue;
        }
        const auto type = Reader.attributes().value(QLatin1String("context-type")).toString();
        const std::u16string text = Reader.readElementText().toStdU16String();
        if (QStringView(type) ==
            QStringView(ParentContext.data(), static_cast<qsizetype>(ParentContext.size())))
            Unit.ParentKey = text;
        else if (type == u"sourcefile")
            Unit.References.push_back(text);
        else if (type == u"linenumber")
            Line = text;
        else if (type == u"x-gettext-msgctxt")
            (Unit.Context.empty() ? Unit.Context : Unit.Disambiguation) = text;
    }
}

void ReadNote(QXmlStreamReader& Reader, TTranslationUnit& Unit) {
    const QXmlStreamAttributes attributes = Reader.attributes();
    const bool translator = attributes.value(QLatin1String("from")).contains(u"translator");
    std::u16string& notes = translator ? Unit.Comments : Unit.ExtractedComments;
    if (!notes.empty()) notes += u'\n';
    notes += Reader.readElementText().toStdU16String();
}

// A trans-unit's elements; the unit's attributes are read by the caller.
void ReadUnitBody(QXmlStreamReader& Reader, TTranslationUnit& Unit) {
    std::u16string line;
    bool parentNamed = false;
    while (Reader.readNextStartElement()) {
        const auto name = Reader.name();
        if (name == u"source") {
            std::vector<TInlineCode> codes;
            Unit.Key = ReadInlineText(Reader, codes);
            Unit.Codes.insert(Unit.Codes.end(), codes.begin(), codes.end());
        } else if (name == u"target") {
            ReadTargetState(Reader.attributes().value(QLatin1String("state")), Unit);
            std::vector<TInlineCode> codes;
            Unit.Values = {ReadInlineText(Reader, codes)};
            Unit.Codes.insert(Unit.Codes.end(), codes.begin(), codes.end());
        } else if (name == u"context-group") {
            const std::u16string parent = Unit.ParentKey;
            Unit.ParentKey.clear();
            ReadContextGroup(Reader, Unit, line);
            parentNamed = parentNamed || !Unit.ParentKey.empty();
            if (Unit.ParentKey.empty()) Unit.ParentKey = parent;
        } else if (name == u"note") {
            ReadNote(Reader, Unit);
        } else {
            Reader.skipCurrentElement(); // alternatives, segmented source
        }
    }
    if (!line.empty() && !Unit.References.empty()) Unit.References.back() += u':' + line;
    if (!parentNamed) Unit.ParentKey = Unit.Context;
}

std::u16string PrintableText(const std::u16string& Text) {
    std::u16string printable;
    for (const char16_t c : Text)
        if (c >= 0x20) printable += c;
    return printable;
}

// A trans-unit at its start: one unit of Catalog, or none for a header.
void ReadUnit(QXmlStreamReader& Reader, const std::u16string& Context,
              TTranslationCatalog& Catalog) {
    const QXmlStreamAttributes attributes = Reader.attributes();
    if (attributes.value(QLatin1String("restype")) == u"x-gettext-domain-header") {
        Reader.skipCurrentElement();
        return;
    }
    TTranslationUnit& unit = Catalog.Units.emplace_back();
    unit.Line = static_cast<int>(Reader.lineNumber());
    unit.Context = Context;
    if (attributes.value(QLatin1String("translate")) == u"no") {
        unit.State = TReviewState::Untranslatable;
        unit.StateName = "translate=no";
    }
    const std::u16string resname =
        attributes.value(QLatin1String("resname")).toString().toStdU16String();
    ReadUnitBody(Reader, unit);
    // Our own files name each unit by its key; another name is an ID that
    // tells equal sources apart.
    if (!resname.empty() && resname != PrintableText(unit.Key)) unit.Disambiguation = resname;
}

// lconvert's plural group: one trans-unit per form, all of one message.
void ReadPluralGroup(QXmlStreamReader& Reader, const std::u16string& Context,
                     TTranslationCatalog& Catalog) {
    TTranslationCatalog forms;
    const int line = static_cast<int>(Reader.lineNumber());
    while (Reader.readNextStartElement()) {
        if (Reader.name() == u"trans-unit")
            ReadUnit(Reader, Context, forms);
        else
            Reader.skipCurrentElement();
    }
    if (forms.Units.empty()) return;
    TTranslationUnit unit = std::move(forms.Units.front());
    unit.Line = line;
    unit.Plural = true;
    unit.Values.resize(1);
    for (size_t form = 1; form < forms.Units.size(); ++form) {
        TTranslationUnit& other = forms.Units[form];
        if (form == 1 && other.Key != unit.Key) unit.PluralKey = other.Key;
        unit.Values.push_back(other.Values.empty() ? std::u16string() : other.Values.front());
        if (unit.State == TReviewState::Finished) {
            unit.State = other.State;
            unit.StateName = other.StateName;
        }
    }
    Catalog.Units.push_back(std::move(unit));
}

// The units of a file's body or a group, each group naming a context.
void ReadGroup(QXmlStreamReader& Reader, const std::u16string& Context,
               TTranslationCatalog& Catalog) {
    while (Reader.readNextStartElement()) {
        const auto name = Reader.name();
        if (name == u"trans-unit") {
            ReadUnit(Reader, Context, Catalog);
        } else if (name == u"group") {
            const QXmlStreamAttributes attributes = Reader.attributes();
            if (attributes.value(QLatin1String("restype")) == u"x-gettext-plurals") {
                ReadPluralGroup(Reader, Context, Catalog);
                continue;
            }
            const QString resname = attributes.value(QLatin1String("resname")).toString();
            ReadGroup(Reader, resname.isEmpty() ? Context : resname.toStdU16String(), Catalog);
        } else {
            Reader.skipCurrentElement();
        }
    }
}

// xml:lang takes BCP 47 names: "zh-CN" for the locale name "zh_CN".
QString LanguageTag(const std::string& Locale) {
    return QString::fromStdString(Locale).replace(u'_', u'-');
}

std::string LocaleName(QStringView Tag) {
    return Tag.toString().replace(u'-', u'_').toStdString();
}

void CheckContextText(const TTranslationUnit& Unit) {
    for (const char16_t c : Unit.ParentKey)
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            throw EConvertError("\"" + QString::fromStdU16String(Unit.Key).toStdString() +
                                "\": an XLIFF context cannot hold the control characters of its "
                                "parent key");
}

} // namespace

TTranslationCatalog ReadXliff(std::string_view Bytes) {
    QXmlStreamReader reader(QByteArray(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
    TTranslationCatalog catalog;
    catalog.Units.reserve(Bytes.size() / 150); // most entries take more, so little moving
    if (!ReadToRootElement(reader) || reader.name() != u"xliff") {
        ThrowIfXmlError(reader);
        ThrowXmlError(reader, "not an XLIFF file");
    }
    while (reader.readNextStartElement()) {
        if (reader.name() != u"file") {
            reader.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes attributes = reader.attributes();
        if (catalog.Language.empty())
            catalog.Language = LocaleName(attributes.value(QLatin1String("target-language")));
        if (catalog.SourceLanguage.empty())
            catalog.SourceLanguage = LocaleName(attributes.value(QLatin1String("source-language")));
        while (reader.readNextStartElement()) {
            if (reader.name() == u"body")
                ReadGroup(reader, {}, catalog);
            else
                reader.skipCurrentElement(); // header
        }
    }
    ThrowIfXmlError(reader);
    return catalog;
}

namespace {

void WriteControl(QXmlStreamWriter& Writer, char16_t C) {
    Writer.writeEmptyElement(QStringLiteral("ph"));
    Writer.writeAttribute(QStringLiteral("id"), QStringLiteral("c%1").arg(int(C)));
    Writer.writeAttribute(QStringLiteral("ctype"),
                          QString::fromUtf16(ControlType.data(), ControlType.size()) +
                              QString::number(int(C), 16));
}

// Text with the file's inline codes back where their texts stand: from the
// start, the code whose text comes first, each code once.
void WriteCodedText(QXmlStreamWriter& Writer, const std::u16string& Text,
                    const std::vector<TInlineCode>& Codes) {
    const auto writeControl = [&Writer](char16_t C) { WriteControl(Writer, C); };
    std::vector<bool> used(Codes.size(), false);
    size_t at = 0;
    for (;;) {
        size_t first = std::u16string::npos, chosen = Codes.size();
        for (size_t i = 0; i < Codes.size(); ++i) {
            const size_t found = used[i] ? std::u16string::npos : Text.find(Codes[i].Text, at);
            if (found < first) {
                first = found;
                chosen = i;
            }
        }
        if (chosen == Codes.size()) break;
        used[chosen] = true;
        const TInlineCode& code = Codes[chosen];
        WriteXmlText(Writer, std::u16string_view(Text).substr(at, first - at), writeControl);
        Writer.writeStartElement(QString::fromStdU16String(code.Element));
        for (const auto& [name, value] : code.Attributes)
            Writer.writeAttribute(QString::fromStdU16String(name),
                                  QString::fromStdU16String(value));
        WriteXmlText(Writer, code.Text, writeControl);
        Writer.writeEndElement();
        at = first + code.Text.size();
    }
    WriteXmlText(Writer, std::u16string_view(Text).substr(at), writeControl);
}

void WriteInlineText(QXmlStreamWriter& Writer, const QString& Element, const std::u16string& Text,
                     const std::vector<TInlineCode>& Codes) {
    Writer.writeStartElement(Element);
    WriteCodedText(Writer, Text, Codes);
    Writer.writeEndElement();
}

void WriteNotes(QXmlStreamWriter& Writer, const TTranslationUnit& Unit, const QString& Indent) {
    for (const auto& [text, from] : {std::pair{&Unit.ExtractedComments, "developer"},
                                     std::pair{&Unit.Comments, "translator"}}) {
        if (text->empty()) continue;
        Writer.writeCharacters(Indent);
        Writer.writeStartElement(QStringLiteral("note"));
        Writer.writeAttribute(QStringLiteral("from"), QLatin1String(from));
        WriteXmlText(Writer, *text, [](char16_t) {});
        Writer.writeEndElement();
    }
}

// One trans-unit: Form is the plural form's number, -1 for a message
// without plural forms.
void WriteUnit(QXmlStreamWriter& Writer, const TTranslationUnit& Unit, const QString& Id, int Form,
               const QString& Indent) {
    const QString inner = Indent + QStringLiteral("  ");
    const std::u16string& key = Form > 0 && !Unit.PluralKey.empty() ? Unit.PluralKey : Unit.Key;
    const size_t at = static_cast<size_t>(std::max(Form, 0));
    const std::u16string value = at < Unit.Values.size() ? Unit.Values[at] : u"";
    Writer.writeCharacters(Indent);
    Writer.writeStartElement(QStringLiteral("trans-unit"));
    Writer.writeAttribute(QStringLiteral("id"),
                          Form < 0 ? Id : Id + QStringLiteral("[%1]").arg(Form));
    // An attribute holds no control character; the key is whole in <source>.
    Writer.writeAttribute(QStringLiteral("resname"),
                          QString::fromStdU16String(Unit.Disambiguation.empty()
                                                        ? PrintableText(Unit.Key)
                                                        : Unit.Disambiguation));
    if (Unit.State == TReviewState::Untranslatable || Unit.State == TReviewState::Obsolete)
        Writer.writeAttribute(QStringLiteral("translate"), QStringLiteral("no"));
    if (Unit.State == TReviewState::Finished && !value.empty())
        Writer.writeAttribute(QStringLiteral("approved"), QStringLiteral("yes"));
    Writer.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    Writer.writeCharacters(inner);
    WriteInlineText(Writer, QStringLiteral("source"), key, Unit.Codes);
    Writer.writeCharacters(inner);
    Writer.writeStartElement(QStringLiteral("target"));
    Writer.writeAttribute(QStringLiteral("state"), value.empty()
                                                       ? QStringLiteral("needs-translation")
                                                   : Unit.State == TReviewState::Unfinished
                                                       ? QStringLiteral("needs-review-translation")
                                                       : QStringLiteral("translated"));
    WriteCodedText(Writer, value, Unit.Codes);
    Writer.writeEndElement();
    if (!Unit.ParentKey.empty()) {
        Writer.writeCharacters(inner);
        Writer.writeStartElement(QStringLiteral("context-group"));
        Writer.writeAttribute(QStringLiteral("purpose"), QStringLiteral("information"));
        Writer.writeStartElement(QStringLiteral("context"));
        Writer.writeAttribute(QStringLiteral("context-type"),
                              QString::fromUtf16(ParentContext.data(), ParentContext.size()));
        WriteXmlText(Writer, Unit.ParentKey, [](char16_t) {});
        Writer.writeEndElement();
        Writer.writeEndElement();
    }
    for (const std::u16string& reference : Unit.References) {
        const size_t colon = reference.rfind(u':');
        Writer.writeCharacters(inner);
        Writer.writeStartElement(QStringLiteral("context-group"));
        Writer.writeAttribute(QStringLiteral("purpose"), QStringLiteral("location"));
        const auto writeContext = [&Writer](const QString& Type, const std::u16string& Text) {
            Writer.writeStartElement(QStringLiteral("context"));
            Writer.writeAttribute(QStringLiteral("context-type"), Type);
            WriteXmlText(Writer, Text, [](char16_t) {});
            Writer.writeEndElement();
        };
        writeContext(QStringLiteral("sourcefile"), reference.substr(0, colon));
        if (colon != std::u16string::npos)
            writeContext(QStringLiteral("linenumber"), reference.substr(colon + 1));
        Writer.writeEndElement();
    }
    if (Form <= 0) WriteNotes(Writer, Unit, inner);
    Writer.writeCharacters(Indent);
    Writer.writeEndElement();
}

// A message, as a plural group the way lconvert writes one where it has
// plural forms.
void WriteMessage(QXmlStreamWriter& Writer, const TTranslationUnit& Unit, int Id) {
    CheckContextText(Unit);
    // Numbered as lconvert numbers messages without an ID of their own.
    const QString id = QStringLiteral("_msg%1").arg(Id);
    if (!Unit.Plural) {
        WriteUnit(Writer, Unit, id, -1, QStringLiteral("\n      "));
        return;
    }
    Writer.writeCharacters(QStringLiteral("\n      "));
    Writer.writeStartElement(QStringLiteral("group"));
    Writer.writeAttribute(QStringLiteral("restype"), QStringLiteral("x-gettext-plurals"));
    Writer.writeAttribute(QStringLiteral("id"), id);
    const int forms = std::max<int>(static_cast<int>(Unit.Values.size()), 1);
    for (int form = 0; form < forms; ++form)
        WriteUnit(Writer, Unit, id, form, QStringLiteral("\n        "));
    Writer.writeCharacters(QStringLiteral("\n      "));
    Writer.writeEndElement();
}

} // namespace

std::string WriteXliff(const TTranslationCatalog& Catalog) {
    return WriteXmlDocument([&](QXmlStreamWriter& Writer) {
        Writer.writeCharacters(QStringLiteral("\n"));
        Writer.writeStartElement(QStringLiteral("xliff"));
        Writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.2"));
        Writer.writeDefaultNamespace(QStringLiteral("urn:oasis:names:tc:xliff:document:1.2"));
        Writer.writeCharacters(QStringLiteral("\n  "));
        Writer.writeStartElement(QStringLiteral("file"));
        Writer.writeAttribute(QStringLiteral("original"), QStringLiteral("lexicon"));
        Writer.writeAttribute(QStringLiteral("datatype"), QStringLiteral("plaintext"));
        Writer.writeAttribute(QStringLiteral("source-language"),
                              Catalog.SourceLanguage.empty() ? QStringLiteral("und")
                                                             : LanguageTag(Catalog.SourceLanguage));
        if (!Catalog.Language.empty())
            Writer.writeAttribute(QStringLiteral("target-language"), LanguageTag(Catalog.Language));
        Writer.writeCharacters(QStringLiteral("\n    "));
        Writer.writeStartElement(QStringLiteral("body"));
        // A run of keys under one parent is a group, as lconvert writes a
        // context, so that Qt's tools see the parents as contexts.
        int id = 0;
        const std::u16string* group = nullptr;
        for (const TTranslationUnit& unit : Catalog.Units) {
            if (group && *group != unit.ParentKey) {
                Writer.writeCharacters(QStringLiteral("\n      "));
                Writer.writeEndElement();
                group = nullptr;
            }
            if (!group && !unit.ParentKey.empty()) {
                CheckContextText(unit);
                group = &unit.ParentKey;
                Writer.writeCharacters(QStringLiteral("\n      "));
                Writer.writeStartElement(QStringLiteral("group"));
                Writer.writeAttribute(QStringLiteral("restype"),
                                      QStringLiteral("x-trolltech-linguist-context"));
                Writer.writeAttribute(QStringLiteral("resname"),
                                      QString::fromStdU16String(unit.ParentKey));
            }
            WriteMessage(Writer, unit, ++id);
        }
        if (group) {
            Writer.writeCharacters(QStringLiteral("\n      "));
            Writer.writeEndElement();
        }
        Writer.writeCharacters(QStringLiteral("\n    "));
        Writer.writeEndElement();
        Writer.writeCharacters(QStringLiteral("\n  "));
        Writer.writeEndElement();
        Writer.writeCharacters(QStringLiteral("\n"));
        Writer.writeEndElement();
        Writer.writeCharacters(QStringLiteral("\n"));
    });
}

} // namespace lex
