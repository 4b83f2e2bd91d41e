#include "platform/null_device.h"

namespace bw {

namespace {

// Counts itself in the device's live-resource counter for its lifetime.
class LiveToken {
public:
    explicit LiveToken(std::shared_ptr<int> counter) : counter_(std::move(counter)) { ++*counter_; }
    ~LiveToken() { --*counter_; }
    LiveToken(const LiveToken&) = delete;
    LiveToken& operator=(const LiveToken&) = delete;

private:
    std::shared_ptr<int> counter_;
};

class MemoryVertexBuffer final : public VertexBuffer {
public:
    MemoryVertexBuffer(std::uint32_t bytes, std::uint32_t fvf, Pool pool, std::shared_ptr<int> live)
        : VertexBuffer(bytes, fvf, pool), data_(bytes), token_(std::move(live)) {}
    void* Lock() override { return data_.data(); }
    void Unlock() override {}

private:
    std::vector<std::uint8_t> data_;
    LiveToken token_;
};

class MemoryIndexBuffer final : public IndexBuffer {
public:
    MemoryIndexBuffer(std::uint32_t bytes, std::shared_ptr<int> live)
        : IndexBuffer(bytes), data_((bytes + 1) / 2), token_(std::move(live)) {}
    std::uint16_t* Lock() override { return data_.data(); }
    void Unlock() override {}

private:
    std::vector<std::uint16_t> data_;
    LiveToken token_;
};

class MemoryTexture final : public Texture {
public:
    MemoryTexture(std::uint32_t w, std::uint32_t h, std::uint32_t levels, Format f, bool target, std::shared_ptr<int> live)
        : Texture(w, h, levels, f, target), token_(std::move(live)) {
        if (target) return;
        for (std::uint32_t i = 0; i < levels; ++i) {
            std::uint32_t lw = std::max(1u, w >> i), lh = std::max(1u, h >> i);
            levelData_.emplace_back(LevelSize(f, lw, lh));
        }
    }
    LockedRect Lock(std::uint32_t level) override {
        if (level >= levelData_.size()) return {};
        std::uint32_t lw = std::max(1u, width() >> level);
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

std::unique_ptr<VertexBuffer> NullDevice::DoCreateVertexBuffer(std::uint32_t bytes, std::uint32_t, std::uint32_t fvf, Pool pool) {
    return std::make_unique<MemoryVertexBuffer>(bytes, fvf, pool, live_);
}

std::unique_ptr<IndexBuffer> NullDevice::DoCreateIndexBuffer(std::uint32_t bytes, std::uint32_t, Pool) {
    return std::make_unique<MemoryIndexBuffer>(bytes, live_);
}

std::unique_ptr<Texture> NullDevice::DoCreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, Format format) {
    return std::make_unique<MemoryTexture>(width, height, levels, format, false, live_);
}

std::unique_ptr<Texture> NullDevice::DoCreateRenderTarget(std::uint32_t width, std::uint32_t height, Format format) {
    return std::make_unique<MemoryTexture>(width, height, 1, format, true, live_);
}

}  // namespace bw
