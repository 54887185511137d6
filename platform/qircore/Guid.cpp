#include "qircore/Guid.hpp"

#include <mutex>
#include <random>

namespace qircore {

namespace {

struct guid_source_t {
    std::mutex mutex;
    std::mt19937_64 random;
    std::uint64_t salt;
    std::uint64_t counter = 0;

    guid_source_t() {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        random.seed(seed);
        salt = random();
    }
};

guid_source_t& source() {
    static guid_source_t instance;
    return instance;
}

} // namespace

Guid Guid::CreateUnique() {
    auto& s = source();
    std::uint64_t high = 0, low = 0;
    {
        const std::lock_guard<std::mutex> lock(s.mutex);
        high = s.random();
        // A counter mixed with a per-process salt keeps the low half distinct for every call,
        // so uniqueness within the process does not rest on chance.
        low = ++s.counter ^ s.salt;
    }
    // The unique half fills bytes 0-5 and 10-11; the random half the rest, where the version
    // (4) and variant (binary 10) bits go.
    const auto byte = [](std::uint64_t v, int shift) { return static_cast<std::uint8_t>(v >> shift); };
    Guid guid;
    for (int i = 0; i < 6; ++i) guid.bytes_[static_cast<std::size_t>(i)] = byte(low, 56 - 8 * i);
    guid.bytes_[10] = byte(low, 8);
    guid.bytes_[11] = byte(low, 0);
    guid.bytes_[6] = static_cast<std::uint8_t>(0x40 | (byte(high, 56) & 0x0F));
    guid.bytes_[7] = byte(high, 48);
    guid.bytes_[8] = static_cast<std::uint8_t>(0x80 | (byte(high, 40) & 0x3F));
    guid.bytes_[9] = byte(high, 32);
    for (int i = 0; i < 4; ++i) guid.bytes_[static_cast<std::size_t>(12 + i)] = byte(high, 24 - 8 * i);
    return guid;
}

UString Guid::AsString() const {
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    UString text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back(u'-');
        text.push_back(digits[bytes_[i] >> 4]);
        text.push_back(digits[bytes_[i] & 0x0F]);
    }
    return text;
}

bool Guid::IsNull() const noexcept {
    for (const auto b : bytes_)
        if (b != 0) return false;
    return true;
}

} // namespace qircore
