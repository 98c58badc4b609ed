#include "runtime/TextLexFormat.h"

#include "platform/Exceptions.h"
#include "platform/FileUtil.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace lex {

namespace {
constexpr char CR = '\r';
constexpr char LF = '\n';
} // namespace

// Both encoders copy runs of bytes that need nothing in one append each.

namespace {
// The bytes EscapeCSV writes as a "%" pair, other than the quote.
constexpr std::array<char, 256> CSVEscapes = [] {
    std::array<char, 256> escapes{};
    escapes['\0'] = '0';
    escapes['\n'] = 'n';
    escapes['\r'] = 'c';
    escapes['%'] = '%';
    return escapes;
}();
// Eight bytes at a time: whether any of them equals `b`, or is below 32.
constexpr uint64_t Ones = 0x0101010101010101ULL;
constexpr uint64_t Highs = 0x8080808080808080ULL;
inline uint64_t HasByte(uint64_t X, unsigned char B) {
    const uint64_t y = X ^ (Ones * B);
    return (y - Ones) & ~y & Highs;
}
inline uint64_t HasControl(uint64_t X) {
    return (X - Ones * 32) & ~X & Highs;
}
inline uint64_t Load8(const char* P) {
    uint64_t x;
    std::memcpy(&x, P, 8);
    return x;
}

// How far from `i` the bytes need no escape in the CSV style (a multiple of 8).
size_t PlainCSV(const char* Data, size_t I, size_t N, char Quote) {
    const size_t start = I;
    for (; I + 8 <= N; I += 8) {
        const uint64_t x = Load8(Data + I);
        if (HasByte(x, 0) | HasByte(x, '\n') | HasByte(x, '\r') | HasByte(x, '%') |
            HasByte(x, static_cast<unsigned char>(Quote)))
            break;
    }
    return I - start;
}

size_t PlainDFM(const char* Data, size_t I, size_t N, char Quote) {
    const size_t start = I;
    for (; I + 8 <= N; I += 8) {
        const uint64_t x = Load8(Data + I);
        if (HasControl(x) | HasByte(x, static_cast<unsigned char>(Quote))) break;
    }
    return I - start;
}
} // namespace

char* EscapeCSV(std::string_view Source, char Quote, char* Dest) {
    *Dest++ = Quote;
    const char* data = Source.data();
    const size_t n = Source.size();
    size_t run = 0;
    for (size_t i = 0; i < n; ++i) {
        i += PlainCSV(data, i, n, Quote);
        if (i == n) break;
        const char c = data[i];
        const char escape = CSVEscapes[static_cast<unsigned char>(c)];
        if (!escape && c != Quote) continue;
        std::memcpy(Dest, data + run, i - run);
        Dest += i - run;
        *Dest++ = c == Quote ? Quote : '%';
        *Dest++ = c == Quote ? Quote : escape;
        run = i + 1;
    }
    std::memcpy(Dest, data + run, n - run);
    Dest += n - run;
    *Dest++ = Quote;
    return Dest;
}

char* EscapeDFM(std::string_view Source, char Quote, char* Dest) {
    const char* data = Source.data();
    const size_t n = Source.size();
    if (n == 0) {
        *Dest++ = Quote;
        *Dest++ = Quote;
        return Dest;
    }
    const auto control = [](char C) { return static_cast<unsigned char>(C) < 32; };
    size_t i = 0;
    while (i < n) {
        if (control(data[i])) {
            for (; i < n && control(data[i]); ++i) {
                const auto byte = static_cast<unsigned char>(data[i]);
                *Dest++ = '#';
                if (byte >= 10) *Dest++ = static_cast<char>('0' + byte / 10);
                *Dest++ = static_cast<char>('0' + byte % 10);
            }
            continue;
        }
        // A printable run in quotes, its quote characters doubled.
        *Dest++ = Quote;
        size_t run = i;
        for (; i < n; ++i) {
            i += PlainDFM(data, i, n, Quote);
            if (i == n || control(data[i])) break;
            if (data[i] == Quote) {
                std::memcpy(Dest, data + run, i + 1 - run);
                Dest += i + 1 - run;
                *Dest++ = Quote;
                run = i + 1;
            }
        }
        std::memcpy(Dest, data + run, i - run);
        Dest += i - run;
        *Dest++ = Quote;
    }
    return Dest;
}

namespace {
// A field the writer made from a value without special bytes: quotes round
// bytes that hold neither a quote nor `special`. Its value is those bytes.
bool IsPlainQuoted(std::string_view Raw, char Quote, char Special) {
    if (Raw.size() < 2 || Raw.front() != Quote || Raw.back() != Quote) return false;
    const std::string_view inner = Raw.substr(1, Raw.size() - 2);
    return inner.find(Quote) == std::string_view::npos &&
           (Special == Quote || inner.find(Special) == std::string_view::npos);
}
} // namespace

void DecodeCSV(std::string_view Raw, char Quote, std::string& Dest) {
    if (IsPlainQuoted(Raw, Quote, '%')) {
        Dest.assign(Raw.substr(1, Raw.size() - 2));
        return;
    }
    Dest.clear();
    // A value of k quote characters is written as 2k + 2 of them; reading such
    // a run back as k keeps it unchanged (the pairing rule alone would give
    // k + 1). Nothing else the writer produces is made only of quotes.
    if (Raw.size() >= 2 && Raw.size() % 2 == 0 &&
        Raw.find_first_not_of(Quote) == std::string_view::npos) {
        Dest.assign((Raw.size() - 2) / 2, Quote);
        return;
    }
    const size_t n = Raw.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = Raw[i];
        if (c == Quote) {
            if (i + 1 < n && Raw[i + 1] == Quote) {
                Dest += Quote;
                ++i;
            }
        } else if (c == '%') {
            if (i + 1 == n) break;
            const char next = Raw[++i];
            switch (next) {
            case '0':
                Dest += '\0';
                break;
            case 'c':
                Dest += CR;
                break;
            case 'n':
                Dest += LF;
                break;
            default:
                Dest += next; // "%%", and any pair the writer never makes
            }
        } else {
            Dest += c;
        }
    }
}

void DecodeDFM(std::string_view Raw, char Quote, std::string& Dest) {
    if (IsPlainQuoted(Raw, Quote, Quote)) { // "#" inside quotes is itself
        Dest.assign(Raw.substr(1, Raw.size() - 2));
        return;
    }
    Dest.clear();
    if (Raw.size() == 2 && Raw[0] == Quote && Raw[1] == Quote) return;
    const size_t n = Raw.size();
    bool inQuotes = false;
    size_t i = 0;
    while (i < n) {
        const char c = Raw[i];
        if (c == Quote) {
            size_t run = 0;
            while (i < n && Raw[i] == Quote) {
                ++run;
                ++i;
            }
            Dest.append(inQuotes ? run / 2 : (run - 1) / 2, Quote);
            if (run % 2 == 1) inQuotes = !inQuotes;
        } else if (c == '#' && !inQuotes) {
            const size_t digitsStart = ++i;
            long long value = 0;
            while (i < n && Raw[i] >= '0' && Raw[i] <= '9') {
                value = value * 10 + (Raw[i] - '0');
                ++i;
                if (value > 0x7FFFFFFF) {
                    while (i < n && Raw[i] >= '0' && Raw[i] <= '9')
                        ++i;
                    break;
                }
            }
            const std::string_view digits = Raw.substr(digitsStart, i - digitsStart);
            if (digits.empty() || value > 0x7FFFFFFF)
                throw EConvertError(FormatText(SInvalidInteger, {digits}));
            Dest += static_cast<char>(value & 0xFF);
        } else {
            Dest += c;
            ++i;
        }
    }
}

TCustomTextStreamLexReader::TCustomTextStreamLexReader(std::string Source, char Separator,
                                                       char Quote, TLexDecoder DecodeValue)
    : TCustomStreamLexReader(std::move(Source)), decodeValue_(DecodeValue), separator_(Separator),
      quote_(Quote) {
    eofFlag_ = buffer_.empty();
    if (buffer_.empty()) return;
    ReadHeader();
    recordCountValue_ = CountRecords();
    First();
}

void TCustomTextStreamLexReader::ReadHeader() {
    std::vector<std::string> names;
    cur_ = 0;
    while (cur_ < buffer_.size()) {
        ReadField(names.emplace_back());
        if (cur_ >= buffer_.size() || buffer_[cur_] == CR || buffer_[cur_] == LF) break;
    }
    SetFieldNames(std::move(names));
    values_.assign(fieldNames_.size(), std::string());
    // Lines may end in LF alone: files edited on Unix, or checked out by Git
    // with LF line ends, would otherwise read as one long header.
    lfLineEnds_ = cur_ < buffer_.size() && buffer_[cur_] == LF;
    if (!lfLineEnds_) ++cur_; // onto the LF that ends the header
    dataStart_ = cur_;
}

// Inside quotes only the next quote matters: memchr finds it.
size_t TCustomTextStreamLexReader::SkipQuoted(size_t From) const {
    const void* quote = std::memchr(buffer_.data() + From, quote_, buffer_.size() - From);
    return quote ? static_cast<size_t>(static_cast<const char*>(quote) - buffer_.data())
                 : buffer_.size();
}

bool TCustomTextStreamLexReader::ReadField(std::string& Value) {
    const size_t begin = cur_;
    const size_t end = buffer_.size();
    while (cur_ < end) {
        const char c = buffer_[cur_];
        if (c == quote_) {
            cur_ = SkipQuoted(cur_ + 1); // onto the closing quote, or the end
            if (cur_ == end) break;
        } else if (c == separator_) {
            break;
        }
        ++cur_;
    }
    const bool present = cur_ > begin;
    if (present)
        decodeValue_(std::string_view(buffer_).substr(begin, cur_ - begin), quote_, Value);
    else
        Value.clear();
    ++cur_; // over the separator
    return present;
}

void TCustomTextStreamLexReader::ReadRecord() {
    eofFlag_ = cur_ + 1 >= buffer_.size();
    if (eofFlag_) return;
    ++cur_; // over the LF
    for (size_t i = 0; i < values_.size(); ++i)
        nulls_[i] = !ReadField(values_[i]);
    if (!lfLineEnds_) ++cur_; // over the CR
    ++recNoValue_;
}

int TCustomTextStreamLexReader::CountRecords() const {
    const char lineEnd = lfLineEnds_ ? LF : CR;
    long long lineEnds = 0;
    for (size_t i = 0; i < buffer_.size(); ++i) {
        if (buffer_[i] == quote_)
            i = SkipQuoted(i + 1);
        else if (buffer_[i] == lineEnd)
            ++lineEnds;
    }
    // Less the header's line end; a header without one announces no records.
    return static_cast<int>(std::clamp(lineEnds - 1, 0LL, 0x7FFFFFFFLL));
}

void TCustomTextStreamLexReader::First() {
    TCustomStreamLexReader::First();
    cur_ = dataStart_;
    ReadRecord();
}

void WriteTextLex(ILexReader& Reader, TOutputStream& Stream, TLexEscaper Escaper, char Separator,
                  char Quote, const TLexProgressEvent& OnProgress) {
    TReadScope scope(Reader);
    TBufferedWriter out(Stream);
    const auto escape = [&](std::string_view Value) {
        char* start = out.Claim(MaxEscapedSize(Value.size()));
        out.Commit(static_cast<size_t>(Escaper(Value, Quote, start) - start));
    };
    const int fieldCount = Reader.FieldCount();
    for (int i = 0; i < fieldCount; ++i) {
        escape(Reader.FieldName(i));
        out.Append(Separator);
    }
    out.Append("\r\n");
    ForEachAcceptedRecord(Reader, OnProgress, [&](std::span<const std::string_view> Values) {
        for (int i = 0; i < fieldCount; ++i) {
            if (!Reader.IsNull(i)) escape(Values[i]);
            out.Append(Separator);
        }
        out.Append("\r\n");
        out.FlushIfFull();
    });
    out.Flush();
}

TFileIdentity WriteTextLexFile(ILexReader& Reader, const std::string& FileName, TLexEscaper Escaper,
                               char Separator, char Quote, const TLexProgressEvent& OnProgress,
                               const TFileIdentity* Expected) {
    return WriteFileAtomically(
        FileName,
        [&](TOutputStream& Stream) {
            WriteTextLex(Reader, Stream, Escaper, Separator, Quote, OnProgress);
        },
        Expected);
}

} // namespace lex
