#include "runtime/BinaryLexFormat.h"

#include "platform/Exceptions.h"
#include "platform/FileUtil.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace lex {
namespace {

[[noreturn]] void ThrowFormat(const std::string& What, size_t Offset) {
    throw EReadError(std::string(SReadError) + ": " + What + " at byte offset " +
                     std::to_string(Offset));
}

void AppendInt32(TBufferedWriter& Out, int32_t Value) {
    const auto u = static_cast<uint32_t>(Value);
    char* p = Out.Claim(4);
    p[0] = static_cast<char>(u & 0xFF);
    p[1] = static_cast<char>((u >> 8) & 0xFF);
    p[2] = static_cast<char>((u >> 16) & 0xFF);
    p[3] = static_cast<char>(u >> 24);
    Out.Commit(4);
}

void AppendString(TBufferedWriter& Out, std::string_view Text) {
    if (Text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw EWriteError("A value of " + std::to_string(Text.size()) +
                          " bytes is too long for a binary lexicon");
    AppendInt32(Out, static_cast<int32_t>(Text.size()));
    Out.Append(Text);
}

} // namespace

TBinaryStreamLexReader::TBinaryStreamLexReader(std::string Source)
    : TCustomStreamLexReader(std::move(Source)) {
    const int32_t fieldCount = ReadInt32("field count");
    // Every name needs at least its 4-byte length, which bounds a sane count
    // before anything is allocated for it.
    if (fieldCount < 0 || static_cast<size_t>(fieldCount) > (buffer_.size() - pos_) / 4)
        ThrowFormat("field count " + std::to_string(fieldCount) + " does not fit the data", 0);
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(fieldCount));
    for (int32_t i = 0; i < fieldCount; ++i) {
        const size_t at = pos_;
        const int32_t length = ReadInt32("field name length");
        if (length < 0) ThrowFormat("field name length " + std::to_string(length), at);
        names.emplace_back(ReadBytes(length, at));
    }
    SetFieldNames(std::move(names));
    values_.assign(fieldNames_.size(), std::string_view());
    recordCountValue_ = ReadInt32("record count");
    dataStart_ = pos_;
    // Records without fields occupy no bytes, so data after such a header
    // could never be consumed.
    if (fieldNames_.empty() && dataStart_ < buffer_.size())
        ThrowFormat("record data after a header without fields", dataStart_);
    First();
}

int32_t TBinaryStreamLexReader::ReadInt32(const char* What) {
    if (buffer_.size() - pos_ < 4)
        ThrowFormat(std::string("the ") + What + " is cut short (the data ends at byte " +
                        std::to_string(buffer_.size()) + ")",
                    pos_);
    uint32_t value;
    std::memcpy(&value, buffer_.data() + pos_, 4);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap32(value);
    pos_ += 4;
    return static_cast<int32_t>(value);
}

std::string_view TBinaryStreamLexReader::ReadBytes(int32_t Length, size_t LengthOffset) {
    if (static_cast<size_t>(Length) > buffer_.size() - pos_)
        ThrowFormat("length " + std::to_string(Length) + " runs past the end of the data (" +
                        std::to_string(buffer_.size()) + " bytes)",
                    LengthOffset);
    const std::string_view bytes(buffer_.data() + pos_, static_cast<size_t>(Length));
    pos_ += static_cast<size_t>(Length);
    return bytes;
}

int TBinaryStreamLexReader::ReservableRecordCount() const {
    if (fieldNames_.empty()) return 0; // no record data follows such a header
    const size_t fit = (buffer_.size() - dataStart_) / (4 * fieldNames_.size());
    return static_cast<int>(
        std::min<size_t>(fit, static_cast<size_t>(std::max(recordCountValue_, 0))));
}

void TBinaryStreamLexReader::First() {
    TCustomStreamLexReader::First();
    pos_ = dataStart_;
    eofFlag_ = pos_ >= buffer_.size();
    if (!eofFlag_) ReadRecord();
}

void TBinaryStreamLexReader::ReadRecord() {
    eofFlag_ = pos_ >= buffer_.size();
    if (eofFlag_) return;
    for (size_t i = 0; i < values_.size(); ++i) {
        const size_t at = pos_;
        const int32_t length = ReadInt32("field length");
        if (length < -1) ThrowFormat("length " + std::to_string(length), at);
        nulls_[i] = length == -1;
        // A null field reads as the empty string, never as a stale value.
        values_[i] = length == -1 ? std::string_view() : ReadBytes(length, at);
    }
    ++recNoValue_;
}

void WriteBinaryLex(ILexReader& Reader, TOutputStream& Stream,
                    const TLexProgressEvent& OnProgress) {
    TReadScope scope(Reader);
    TBufferedWriter out(Stream);
    const int fieldCount = Reader.FieldCount();
    AppendInt32(out, fieldCount);
    for (int i = 0; i < fieldCount; ++i)
        AppendString(out, Reader.FieldName(i));
    AppendInt32(out, Reader.RecordCount());
    ForEachAcceptedRecord(Reader, OnProgress, [&](std::span<const std::string_view> Values) {
        for (int i = 0; i < fieldCount; ++i) {
            if (Reader.IsNull(i))
                AppendInt32(out, -1);
            else
                AppendString(out, Values[i]);
        }
        out.FlushIfFull();
    });
    out.Flush();
}

TFileIdentity WriteBinaryLexFile(ILexReader& Reader, const std::string& FileName,
                                 const TLexProgressEvent& OnProgress,
                                 const TFileIdentity* Expected) {
    return WriteFileAtomically(
        FileName, [&](TOutputStream& Stream) { WriteBinaryLex(Reader, Stream, OnProgress); },
        Expected);
}

} // namespace lex
