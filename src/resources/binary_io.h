// Bounds-checked little-endian reading and writing of the game's binary files. A reader never
// reads past the bytes it was given: every read reports failure instead, and once a read has
// failed the reader stays failed, so a parser can check once after a group of reads.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "resources/model.h"

namespace bw {

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(data ? size : 0) {}

    bool ok() const { return ok_; }
    std::size_t remaining() const { return ok_ ? size_ - pos_ : 0; }
    std::size_t position() const { return pos_; }
    // The bytes at the current position (valid while the buffer lives).
    const std::uint8_t* current() const { return data_ + pos_; }

    // Marks the reader failed unless n more bytes are there; returns whether they are.
    bool Need(std::size_t n) {
        if (ok_ && n > size_ - pos_) ok_ = false;
        return ok_;
    }
    bool Skip(std::size_t n) {
        if (!Need(n)) return false;
        pos_ += n;
        return true;
    }
    std::uint32_t U32() {
        if (!Need(4)) return 0;
        std::uint32_t v = static_cast<std::uint32_t>(data_[pos_]) | static_cast<std::uint32_t>(data_[pos_ + 1]) << 8 |
                          static_cast<std::uint32_t>(data_[pos_ + 2]) << 16 | static_cast<std::uint32_t>(data_[pos_ + 3]) << 24;
        pos_ += 4;
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float F32() {
        std::uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // A fixed field of `size` bytes holding zero-terminated text; fails when no terminator lies
    // inside the field.
    std::string FixedText(std::size_t size) {
        if (!Need(size)) return {};
        const void* end = std::memchr(data_ + pos_, 0, size);
        if (!end) {
            ok_ = false;
            return {};
        }
        std::string text(reinterpret_cast<const char*>(data_ + pos_), static_cast<const std::uint8_t*>(end) - (data_ + pos_));
        pos_ += size;
        return text;
    }
    PlacementKey Key() {
        PlacementKey k;
        k.time = I32();
        for (float& s : k.scale) s = F32();
        k.rotation.x = F32();
        k.rotation.y = F32();
        k.rotation.z = F32();
        k.rotation.w = F32();
        k.position.x = F32();
        k.position.y = F32();
        k.position.z = F32();
        return k;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

class ByteWriter {
public:
    std::vector<std::uint8_t>& bytes() { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U16(std::uint16_t v) {
        bytes_.push_back(static_cast<std::uint8_t>(v));
        bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void F32(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        U32(bits);
    }
    // Writes text into a zero-filled field of `size` bytes; false (and an empty field) when the
    // text and its terminator do not fit.
    bool FixedText(std::string_view text, std::size_t size) {
        bool fits = text.size() < size;
        std::size_t at = bytes_.size();
        bytes_.resize(at + size, 0);
        if (fits) std::memcpy(bytes_.data() + at, text.data(), text.size());
        return fits;
    }
    void Key(const PlacementKey& k) {
        I32(k.time);
        for (float s : k.scale) F32(s);
        F32(k.rotation.x);
        F32(k.rotation.y);
        F32(k.rotation.z);
        F32(k.rotation.w);
        F32(k.position.x);
        F32(k.position.y);
        F32(k.position.z);
    }
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + n);
    }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace bw
