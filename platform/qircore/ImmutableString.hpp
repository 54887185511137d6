#pragma once

// Shared immutable 8-bit text: theme names, cache keys, skin-map keys.

#include <compare>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace qircore {

/// Copies share one text. The null string has no text; it reads and compares as "" but
/// `IsNull` tells it apart. Comparison is byte by byte (unsigned), a proper prefix first, so
/// the type can key an ordered map.
class ImmutableString {
public:
    /// The null string.
    constexpr ImmutableString() noexcept = default;

    /// Refers to `text` without copying it: `text` must outlive every copy (a literal or a
    /// type name). A null pointer gives the null string.
    static ImmutableString CreateStatic(const char* text);
    /// Copies `text` into shared storage.
    static ImmutableString CreateDynamic(std::string_view text);

    /// The null string, usable from static initialisers of other files (constant-initialised).
    static const ImmutableString sNullString;

    bool IsNull() const noexcept { return text_ == nullptr; }
    /// The text with its terminating NUL; "" for the null string.
    const char* c_str() const noexcept { return text_ ? text_ : ""; }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    std::string_view view() const noexcept { return {c_str(), size_}; }

    friend bool operator==(const ImmutableString& a, const ImmutableString& b) noexcept {
        return a.view() == b.view();
    }
    friend std::strong_ordering operator<=>(const ImmutableString& a, const ImmutableString& b) noexcept {
        const int c = a.view().compare(b.view());
        return c < 0   ? std::strong_ordering::less
               : c > 0 ? std::strong_ordering::greater
                       : std::strong_ordering::equal;
    }

private:
    const char* text_ = nullptr;
    std::size_t size_ = 0;
    std::shared_ptr<const std::string> owned_;
};

} // namespace qircore
