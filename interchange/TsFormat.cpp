#include "interchange/TsFormat.h"

#include "interchange/XmlText.h"
#include "platform/Exceptions.h"

#include <algorithm>

namespace lex {
namespace {

bool ReadByte(QXmlStreamReader& Reader, std::u16string& Text) {
    if (Reader.name() != u"byte") return false;
    const QString value = Reader.attributes().value(QLatin1String("value")).toString();
    const bool hex = value.startsWith(u'x');
    Text += ControlCharacter(QStringView(value).mid(hex ? 1 : 0).toString().toStdU16String(),
                             hex ? 16 : 10);
    Reader.skipCurrentElement();
    return true;
}

// The translation's text, or its numerus forms, or the first of its length
// variants.
std::vector<std::u16string> ReadTranslation(QXmlStreamReader& Reader) {
    std::vector<std::u16string> forms;
    bool variantRead = false;
    std::u16string text = ReadXmlText(Reader, [&](QXmlStreamReader& Inner, std::u16string& Out) {
        if (Inner.name() == u"numerusform") {
            forms.push_back(ReadXmlText(Inner, ReadByte, 1));
            return true;
        }
        if (Inner.name() == u"lengthvariant") {
            if (variantRead) return false;
            variantRead = true;
            Out += ReadXmlText(Inner, ReadByte, 1);
            return true;
        }
        return ReadByte(Inner, Out);
    });
    if (forms.empty()) forms.push_back(std::move(text));
    return forms;
}

// "unfinished" and the obsolete kinds of a translation's type.
void ReadState(QStringView Type, TTranslationUnit& Unit) {
    if (Type.isEmpty()) return;
    Unit.StateName = Type.toString().toStdString();
    if (Type == u"obsolete" || Type == u"vanished")
        Unit.State = TReviewState::Obsolete;
    else if (Type == u"unfinished")
        Unit.State = TReviewState::Unfinished;
}

void ReadLocation(QXmlStreamReader& Reader, TTranslationUnit& Unit) {
    const QXmlStreamAttributes attributes = Reader.attributes();
    QString reference = attributes.value(QLatin1String("filename")).toString();
    const QString line = attributes.value(QLatin1String("line")).toString();
    if (!line.isEmpty()) reference += u':' + line;
    Unit.References.push_back(reference.toStdU16String());
    Reader.skipCurrentElement();
}

void ReadMessage(QXmlStreamReader& Reader, const std::u16string& Context,
                 TTranslationCatalog& Catalog) {
    TTranslationUnit& unit = Catalog.Units.emplace_back();
    unit.Line = static_cast<int>(Reader.lineNumber());
    unit.ParentKey = Context;
    unit.Context = Context;
    unit.Plural = Reader.attributes().value(QLatin1String("numerus")) == u"yes";
    while (Reader.readNextStartElement()) {
        const auto name = Reader.name();
        if (name == u"source") {
            unit.Key = ReadXmlText(Reader, ReadByte);
        } else if (name == u"translation") {
            ReadState(Reader.attributes().value(QLatin1String("type")), unit);
            unit.Values = ReadTranslation(Reader);
        } else if (name == u"comment") {
            unit.Disambiguation = ReadXmlText(Reader, ReadByte);
        } else if (name == u"extracomment") {
            unit.ExtractedComments = ReadXmlText(Reader, ReadByte);
        } else if (name == u"translatorcomment") {
            unit.Comments = ReadXmlText(Reader, ReadByte);
        } else if (name == u"oldsource") {
            unit.PreviousKey = ReadXmlText(Reader, ReadByte);
        } else if (name == u"location") {
            ReadLocation(Reader, unit);
        } else {
            Reader.skipCurrentElement();
        }
    }
}

void ReadContext(QXmlStreamReader& Reader, TTranslationCatalog& Catalog) {
    std::u16string name;
    while (Reader.readNextStartElement()) {
        if (Reader.name() == u"name")
            name = ReadXmlText(Reader, ReadByte);
        else if (Reader.name() == u"message")
            ReadMessage(Reader, name, Catalog);
        else
            Reader.skipCurrentElement();
    }
}

void WriteByte(QXmlStreamWriter& Writer, char16_t C) {
    Writer.writeEmptyElement(QStringLiteral("byte"));
    Writer.writeAttribute(QStringLiteral("value"), QStringLiteral("x%1").arg(int(C), 0, 16));
}

void WriteText(QXmlStreamWriter& Writer, const QString& Element, const std::u16string& Text) {
    Writer.writeStartElement(Element);
    WriteXmlText(Writer, Text, [&Writer](char16_t C) { WriteByte(Writer, C); });
    Writer.writeEndElement();
}

void WriteOptional(QXmlStreamWriter& Writer, const QString& Element, const std::u16string& Text) {
    if (Text.empty()) return;
    Writer.writeCharacters(QStringLiteral("\n        "));
    WriteText(Writer, Element, Text);
}

void WriteTranslation(QXmlStreamWriter& Writer, const TTranslationUnit& Unit) {
    const bool empty = std::all_of(Unit.Values.begin(), Unit.Values.end(),
                                   [](const std::u16string& V) { return V.empty(); });
    Writer.writeCharacters(QStringLiteral("\n        "));
    Writer.writeStartElement(QStringLiteral("translation"));
    if (Unit.State == TReviewState::Obsolete)
        Writer.writeAttribute(QStringLiteral("type"), QStringLiteral("vanished"));
    else if (empty || Unit.State != TReviewState::Finished)
        Writer.writeAttribute(QStringLiteral("type"), QStringLiteral("unfinished"));
    const auto writeByte = [&Writer](char16_t C) { WriteByte(Writer, C); };
    if (Unit.Plural) {
        for (size_t form = 0; form < std::max<size_t>(Unit.Values.size(), 1); ++form) {
            Writer.writeCharacters(QStringLiteral("\n            "));
            Writer.writeStartElement(QStringLiteral("numerusform"));
            if (form < Unit.Values.size()) WriteXmlText(Writer, Unit.Values[form], writeByte);
            Writer.writeEndElement();
        }
        Writer.writeCharacters(QStringLiteral("\n        "));
    } else if (!Unit.Values.empty()) {
        WriteXmlText(Writer, Unit.Values[0], writeByte);
    }
    Writer.writeEndElement();
}

void WriteMessage(QXmlStreamWriter& Writer, const TTranslationUnit& Unit) {
    Writer.writeCharacters(QStringLiteral("\n    "));
    Writer.writeStartElement(QStringLiteral("message"));
    if (Unit.Plural) Writer.writeAttribute(QStringLiteral("numerus"), QStringLiteral("yes"));
    for (const std::u16string& reference : Unit.References) {
        const size_t colon = reference.rfind(u':');
        Writer.writeCharacters(QStringLiteral("\n        "));
        Writer.writeEmptyElement(QStringLiteral("location"));
        Writer.writeAttribute(QStringLiteral("filename"),
                              QString::fromStdU16String(reference.substr(0, colon)));
        if (colon != std::u16string::npos)
            Writer.writeAttribute(QStringLiteral("line"),
                                  QString::fromStdU16String(reference.substr(colon + 1)));
    }
    Writer.writeCharacters(QStringLiteral("\n        "));
    WriteText(Writer, QStringLiteral("source"), Unit.Key);
    WriteOptional(Writer, QStringLiteral("oldsource"), Unit.PreviousKey);
    WriteOptional(Writer, QStringLiteral("comment"), Unit.Disambiguation);
    WriteOptional(Writer, QStringLiteral("extracomment"), Unit.ExtractedComments);
    WriteOptional(Writer, QStringLiteral("translatorcomment"), Unit.Comments);
    WriteTranslation(Writer, Unit);
    Writer.writeCharacters(QStringLiteral("\n    "));
    Writer.writeEndElement();
}

} // namespace

TTranslationCatalog ReadTs(std::string_view Bytes) {
    QXmlStreamReader reader(QByteArray(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
    TTranslationCatalog catalog;
    catalog.Units.reserve(Bytes.size() / 150); // most entries take more, so little moving
    if (!ReadToRootElement(reader) || reader.name() != u"TS") {
        ThrowIfXmlError(reader);
        ThrowXmlError(reader, "not a TS file");
    }
    catalog.Language =
        reader.attributes().value(QLatin1String("language")).toString().toStdString();
    catalog.SourceLanguage =
        reader.attributes().value(QLatin1String("sourcelanguage")).toString().toStdString();
    while (reader.readNextStartElement()) {
        if (reader.name() == u"context")
            ReadContext(reader, catalog);
        else
            reader.skipCurrentElement();
    }
    ThrowIfXmlError(reader);
    return catalog;
}

std::string WriteTs(const TTranslationCatalog& Catalog) {
    return WriteXmlDocument([&](QXmlStreamWriter& Writer) {
        Writer.writeDTD(QStringLiteral("\n<!DOCTYPE TS>"));
        Writer.writeCharacters(QStringLiteral("\n"));
        Writer.writeStartElement(QStringLiteral("TS"));
        Writer.writeAttribute(QStringLiteral("version"), QStringLiteral("2.1"));
        if (!Catalog.Language.empty())
            Writer.writeAttribute(QStringLiteral("language"),
                                  QString::fromStdString(Catalog.Language));
        if (!Catalog.SourceLanguage.empty())
            Writer.writeAttribute(QStringLiteral("sourcelanguage"),
                                  QString::fromStdString(Catalog.SourceLanguage));
        // A context per run of keys under one parent keeps the keys in order.
        const std::u16string* context = nullptr;
        for (const TTranslationUnit& unit : Catalog.Units) {
            if (!context || *context != unit.ParentKey) {
                if (context) Writer.writeCharacters(QStringLiteral("\n"));
                if (context) Writer.writeEndElement();
                for (const char16_t c : unit.ParentKey)
                    if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
                        throw EConvertError("\"" +
                                            QString::fromStdU16String(unit.Key).toStdString() +
                                            "\": a TS context cannot hold the control characters "
                                            "of its parent key");
                context = &unit.ParentKey;
                Writer.writeCharacters(QStringLiteral("\n"));
                Writer.writeStartElement(QStringLiteral("context"));
                Writer.writeCharacters(QStringLiteral("\n    "));
                WriteText(Writer, QStringLiteral("name"), unit.ParentKey);
            }
            WriteMessage(Writer, unit);
        }
        if (context) {
            Writer.writeCharacters(QStringLiteral("\n"));
            Writer.writeEndElement();
        }
        Writer.writeCharacters(QStringLiteral("\n"));
        Writer.writeEndElement();
        Writer.writeCharacters(QStringLiteral("\n"));
    });
}

} // namespace lex
