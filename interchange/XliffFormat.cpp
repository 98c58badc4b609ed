#include "interchange/XliffFormat.h"

#include "interchange/XmlText.h"
#include "platform/Exceptions.h"

namespace lex {
namespace {

constexpr std::u16string_view ParentContext = u"x-parent-key";
constexpr std::u16string_view ControlType = u"x-ch-0x";

bool ReadInline(QXmlStreamReader& Reader, std::u16string& Text, int Depth) {
    const auto name = Reader.name();
    if (name == u"g" || name == u"mrk") {
        Text += ReadXmlText(
            Reader,
            [Depth](QXmlStreamReader& Inner, std::u16string& Out) {
                return ReadInline(Inner, Out, Depth + 1);
            },
            Depth + 1);
        return true;
    }
    const QString type = Reader.attributes().value(QLatin1String("ctype")).toString();
    if (name != u"ph" || !type.startsWith(QStringView(ControlType))) return false;
    Text +=
        ControlCharacter(QStringView(type).mid(ControlType.size()).toString().toStdU16String(), 16);
    Reader.skipCurrentElement();
    return true;
}

std::u16string ReadInlineText(QXmlStreamReader& Reader) {
    return ReadXmlText(Reader, [](QXmlStreamReader& Inner, std::u16string& Out) {
        return ReadInline(Inner, Out, 1);
    });
}

void ReadUnit(QXmlStreamReader& Reader, TTranslationCatalog& Catalog) {
    TTranslationUnit& unit = Catalog.Units.emplace_back();
    unit.Line = static_cast<int>(Reader.lineNumber());
    while (Reader.readNextStartElement()) {
        const auto name = Reader.name();
        if (name == u"source") {
            unit.Key = ReadInlineText(Reader);
        } else if (name == u"target") {
            unit.Values = {ReadInlineText(Reader)};
        } else if (name == u"context-group") {
            while (Reader.readNextStartElement()) {
                if (Reader.name() == u"context" &&
                    Reader.attributes().value(QLatin1String("context-type")) == ParentContext)
                    unit.ParentKey = Reader.readElementText().toStdU16String();
                else
                    Reader.skipCurrentElement();
            }
        } else {
            Reader.skipCurrentElement(); // alternatives, notes, segmented source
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
    if (!reader.readNextStartElement() || reader.name() != u"xliff") {
        ThrowIfXmlError(reader);
        ThrowXmlError(reader, "not an XLIFF file");
    }
    // Files, bodies and groups nest the units; only the units matter.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        const auto name = reader.name();
        if (name == u"trans-unit") {
            ReadUnit(reader, catalog);
        } else if (name == u"file") {
            if (catalog.Language.empty())
                catalog.Language =
                    LocaleName(reader.attributes().value(QLatin1String("target-language")));
            if (catalog.SourceLanguage.empty())
                catalog.SourceLanguage =
                    LocaleName(reader.attributes().value(QLatin1String("source-language")));
        } else if (name == u"header" || name == u"bin-unit") {
            reader.skipCurrentElement();
        }
    }
    ThrowIfXmlError(reader);
    return catalog;
}

std::string WriteXliff(const TTranslationCatalog& Catalog) {
    const auto writeControl = [](QXmlStreamWriter& Writer, char16_t C) {
        Writer.writeEmptyElement(QStringLiteral("ph"));
        Writer.writeAttribute(QStringLiteral("id"), QStringLiteral("c%1").arg(int(C)));
        Writer.writeAttribute(QStringLiteral("ctype"),
                              QString::fromUtf16(ControlType.data(), ControlType.size()) +
                                  QString::number(int(C), 16));
    };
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
        int id = 0;
        for (const TTranslationUnit& unit : Catalog.Units) {
            CheckContextText(unit);
            // An attribute holds no control character; the key is whole in <source>.
            std::u16string resname;
            for (const char16_t c : unit.Key)
                if (c >= 0x20) resname += c;
            Writer.writeCharacters(QStringLiteral("\n      "));
            Writer.writeStartElement(QStringLiteral("trans-unit"));
            Writer.writeAttribute(QStringLiteral("id"), QString::number(++id));
            Writer.writeAttribute(QStringLiteral("resname"), QString::fromStdU16String(resname));
            Writer.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            Writer.writeCharacters(QStringLiteral("\n        "));
            Writer.writeStartElement(QStringLiteral("source"));
            WriteXmlText(Writer, unit.Key, [&](char16_t C) { writeControl(Writer, C); });
            Writer.writeEndElement();
            // An export carries one value per key.
            const std::u16string value = unit.Values.empty() ? u"" : unit.Values[0];
            Writer.writeCharacters(QStringLiteral("\n        "));
            Writer.writeStartElement(QStringLiteral("target"));
            Writer.writeAttribute(QStringLiteral("state"), value.empty()
                                                               ? QStringLiteral("needs-translation")
                                                               : QStringLiteral("translated"));
            WriteXmlText(Writer, value, [&](char16_t C) { writeControl(Writer, C); });
            Writer.writeEndElement();
            if (!unit.ParentKey.empty()) {
                Writer.writeCharacters(QStringLiteral("\n        "));
                Writer.writeStartElement(QStringLiteral("context-group"));
                Writer.writeAttribute(QStringLiteral("purpose"), QStringLiteral("information"));
                Writer.writeStartElement(QStringLiteral("context"));
                Writer.writeAttribute(
                    QStringLiteral("context-type"),
                    QString::fromUtf16(ParentContext.data(), ParentContext.size()));
                WriteXmlText(Writer, unit.ParentKey, [](char16_t) {});
                Writer.writeEndElement();
                Writer.writeEndElement();
            }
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
