/*
 * Creates buffers and textures backed by ordinary vectors and tracks how long they live. Each
 * resource carries a LiveToken that shares the device's Life record, so the count and the
 * destroyed flag stay readable whichever side goes first. The device's destructor raises the flag,
 * and a token destroyed after that aborts the program.
 */
#include "platform/null_device.h"

#include <cstdio>
#include <cstdlib>

namespace bw {

namespace {

using Life = NullDevice::Life;

// Counts itself in the device's live resources for its lifetime; freed after the device, it
// stops the program (a real backend would free it through the dead device).
class LiveToken {
public:
    LiveToken(std::shared_ptr<Life> life, const char* what, std::uint32_t bytes)
        : life_(std::move(life)), what_(what), bytes_(bytes) {
        ++life_->live;
    }
    ~LiveToken() {
        --life_->live;
        if (life_->destroyed) {
            std::fprintf(stderr, "null device: a %s of %u bytes was freed after its device was destroyed\n", what_, bytes_);
            std::abort();
        }
    }
    // A copy would lower the count a second time for a single increment.
    LiveToken(const LiveToken&) = delete;
    LiveToken& operator=(const LiveToken&) = delete;

private:
    std::shared_ptr<Life> life_;
    // Only the pointer is kept, so the text must outlive the token; the classes below pass string
    // literals.
    const char* what_;
    std::uint32_t bytes_;
};

class MemoryVertexBuffer final : public VertexBuffer {
public:
    MemoryVertexBuffer(std::uint32_t bytes, std::uint32_t fvf, Pool pool, std::shared_ptr<Life> life)
        : VertexBuffer(bytes, fvf, pool), data_(bytes), token_(std::move(life), "vertex buffer", bytes) {}
    // Hands out the storage itself, so writes take effect at once, earlier contents remain visible
    // and Unlock has nothing to copy back.
    void* Lock() override { return data_.data(); }
    void Unlock() override {}

private:
    std::vector<std::uint8_t> data_;
    LiveToken token_;
};

class MemoryIndexBuffer final : public IndexBuffer {
public:
    // Rounds an odd byte count up to whole 16-bit indices: 5 bytes give 3 elements.
    MemoryIndexBuffer(std::uint32_t bytes, std::shared_ptr<Life> life)
        : IndexBuffer(bytes), data_((bytes + 1) / 2), token_(std::move(life), "index buffer", bytes) {}
    std::uint16_t* Lock() override { return data_.data(); }
    void Unlock() override {}

private:
    std::vector<std::uint16_t> data_;
    LiveToken token_;
};

class MemoryTexture final : public Texture {
public:
    // The token records the size of the top level only, even when there are more levels.
    MemoryTexture(std::uint32_t w, std::uint32_t h, std::uint32_t levels, Format f, bool target, std::shared_ptr<Life> life)
        : Texture(w, h, levels, f, target), token_(std::move(life), target ? "render target" : "texture", LevelSize(f, w, h)) {
        // A render target gets no pixel memory, so Lock finds no level and returns an empty
        // LockedRect.
        if (target) return;
        for (std::uint32_t i = 0; i < levels; ++i) {
            // Each level halves both sides but never goes below 1: level 5 of a 64 × 16 texture is
            // 2 × 1.
            std::uint32_t lw = std::max(1u, w >> i), lh = std::max(1u, h >> i);
            levelData_.emplace_back(LevelSize(f, lw, lh));
        }
    }
    LockedRect Lock(std::uint32_t level) override {
        if (level >= levelData_.size()) return {};
        std::uint32_t lw = std::max(1u, width() >> level);
        // For compressed formats the pitch covers a row of blocks, measured as the size of a strip
        // 4 pixels high, rather than a row of pixels.
        std::uint32_t pitch = IsCompressed(format()) ? LevelSize(format(), lw, 4) : lw * BytesPerPixel(format());
        return {levelData_[level].data(), pitch};
    }
    void Unlock(std::uint32_t) override {}

private:
    std::vector<std::vector<std::uint8_t>> levelData_;
    LiveToken token_;
};

}  // namespace

NullDevice::NullDevice(const PresentParameters& params) : Device(params) {}

// Members of a derived class are destroyed before this body runs, so resources held there are
// still freed in time.
NullDevice::~NullDevice() { life_->destroyed = true; }

std::unique_ptr<VertexBuffer> NullDevice::DoCreateVertexBuffer(std::uint32_t bytes, std::uint32_t, std::uint32_t fvf, Pool pool) {
    return std::make_unique<MemoryVertexBuffer>(bytes, fvf, pool, life_);
}

std::unique_ptr<IndexBuffer> NullDevice::DoCreateIndexBuffer(std::uint32_t bytes, std::uint32_t, Pool) {
    return std::make_unique<MemoryIndexBuffer>(bytes, life_);
}

std::unique_ptr<Texture> NullDevice::DoCreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, Format format) {
    return std::make_unique<MemoryTexture>(width, height, levels, format, false, life_);
}

std::unique_ptr<Texture> NullDevice::DoCreateRenderTarget(std::uint32_t width, std::uint32_t height, Format format) {
    return std::make_unique<MemoryTexture>(width, height, 1, format, true, life_);
}

}  // namespace bw
