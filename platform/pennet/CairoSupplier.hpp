#pragma once

// The draw supplier of Cairo surfaces: Pango fonts found through fontconfig, or the
// fixed-metrics font for every request.

#include "pennet/Font.hpp"
#include "pennet/Supplier.hpp"

#include <memory>
#include <optional>

namespace qirui::pennet {

/// Makes Pango fonts (a family that is not installed falls back as fontconfig chooses; sizes are
/// pixels; metrics unhinted, so they do not depend on the surface), or, when made with fixed
/// metrics, fixed-metrics fonts of those metrics for every family and style
/// (`MakeFixedMetricsFont`). A font asked for again (the same family, style and size) is the one
/// made the first time, with the figures it has measured. Not copyable; use on one thread.
class CairoSupplier final : public SupplierInterface {
public:
    CairoSupplier();
    explicit CairoSupplier(const FixedFontMetrics& metrics);
    ~CairoSupplier() override;
    CairoSupplier(const CairoSupplier&) = delete;
    CairoSupplier& operator=(const CairoSupplier&) = delete;

    /// The metrics of every font when the supplier makes fixed-metrics fonts.
    const std::optional<FixedFontMetrics>& GetFixedMetrics() const noexcept { return mFixed; }

    boost::intrusive_ptr<FontInterface> MakeFont(std::u16string_view family, const qircore::UString* style,
                                                 float size) const override;

private:
    struct FontCache;
    struct Impl;
    std::optional<FixedFontMetrics> mFixed;
    std::unique_ptr<FontCache> mFonts;
    std::unique_ptr<Impl> mImpl; // Pango state; null with fixed metrics
};

} // namespace qirui::pennet
