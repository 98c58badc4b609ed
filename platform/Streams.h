#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace lex {

// A destination for bytes: the writers fill one without knowing whether it is
// memory or a file.
class TOutputStream {
public:
    virtual ~TOutputStream() = default;
    virtual void Write(std::string_view Bytes) = 0;
};

// Appends to a string the caller owns (the in-memory stream).
class TStringOutputStream final : public TOutputStream {
public:
    explicit TStringOutputStream(std::string& Target) : target_(Target) {}
    void Write(std::string_view Bytes) override { target_.append(Bytes); }

private:
    std::string& target_;
};

} // namespace lex

namespace lex {

// Collects small pieces in a block and hands the stream whole blocks, so
// writers can add field by field without a call through the stream each
// time, and encode straight into the block.
class TBufferedWriter {
public:
    explicit TBufferedWriter(TOutputStream& Stream) : stream_(Stream) {}

    // Room for `n` more bytes; Commit says how many of them were written.
    char* Claim(size_t N) {
        if (size_ + N > capacity_) MakeRoom(N);
        return data_.get() + size_;
    }
    void Commit(size_t N) { size_ += N; }
    void Append(std::string_view Bytes) {
        std::memcpy(Claim(Bytes.size()), Bytes.data(), Bytes.size());
        size_ += Bytes.size();
    }
    void Append(char C) {
        *Claim(1) = C;
        ++size_;
    }
    void FlushIfFull() {
        if (size_ >= Block) Flush();
    }
    void Flush() {
        stream_.Write(std::string_view(data_.get(), size_));
        size_ = 0;
    }

private:
    static constexpr size_t Block = 1 << 16;

    void MakeRoom(size_t N) {
        if (size_ > 0) Flush();
        if (N > capacity_) {
            capacity_ = std::max(N, 2 * Block);
            data_ = std::make_unique<char[]>(capacity_);
        }
    }

    TOutputStream& stream_;
    std::unique_ptr<char[]> data_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

} // namespace lex
