#include "pennet/CairoSupplier.hpp"

#include "pennet/Font_impl.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace qirui::pennet {

namespace {

// Unhinted metrics and free glyph positions, so measurements hold on every surface.
void ConfigureContext(PangoContext* context, cairo_antialias_t antialias) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, antialias);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    pango_context_set_language(context, pango_language_from_string("en"));
}

class PangoTextFont final : public FontInterface, public detail::CairoDrawableFont {
public:
    PangoTextFont(PangoContext* context, std::u16string_view family, const qircore::UString* style,
                  float size)
        : mContext(PANGO_CONTEXT(g_object_ref(context))), mFamily(family.begin(), family.end()),
          mStyle(detail::StyleOrEmpty(style)), mSize(size) {
        // A style text such as "Bold Italic" parses into weight and slant; family and size
        // are then set on top of whatever else it named.
        mDescription = pango_font_description_from_string(qircore::UTF16to8(mStyle).c_str());
        const std::string familyText = mFamily.empty() ? std::string("Sans") : qircore::UTF16to8(mFamily);
        pango_font_description_set_family(mDescription, familyText.c_str());
        pango_font_description_set_absolute_size(mDescription, static_cast<double>(size) * PANGO_SCALE);
        PangoFontMetrics* metrics = pango_context_get_metrics(mContext, mDescription, nullptr);
        mAscent = static_cast<float>(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
        mDescent = static_cast<float>(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
        pango_font_metrics_unref(metrics);
    }

    ~PangoTextFont() override {
        pango_font_description_free(mDescription);
        g_object_unref(mContext);
    }

    PangoTextFont(const PangoTextFont&) = delete;
    PangoTextFont& operator=(const PangoTextFont&) = delete;

    const qircore::UString& GetFamily() const override { return mFamily; }
    const qircore::UString& GetStyle() const override { return mStyle; }
    float GetSize() const override { return mSize; }
    float GetAscent() const override { return mAscent; }
    float GetDescent() const override { return mDescent; }

    float MeasureTextWidth(std::u16string_view text) const override {
        PangoLayout* layout = NewLayout(mContext, text, true);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        g_object_unref(layout);
        return static_cast<float>(logical.width) / PANGO_SCALE;
    }

    float MeasureWrappedTextHeight(std::u16string_view text, float width) const override {
        PangoLayout* layout = NewLayout(mContext, text, false);
        const double limit = static_cast<double>(std::numeric_limits<int>::max() / PANGO_SCALE);
        const double w = width > 0.0f ? std::min(static_cast<double>(width), limit) : 0.0;
        pango_layout_set_width(layout, static_cast<int>(w * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        g_object_unref(layout);
        return static_cast<float>(logical.height) / PANGO_SCALE;
    }

    void DrawLine(cairo_t* cr, std::u16string_view text, PointF origin,
                  cairo_antialias_t antialias) const override {
        // A context of its own takes the surface's transformation without touching the one
        // that measures.
        PangoContext* context = pango_font_map_create_context(pango_context_get_font_map(mContext));
        ConfigureContext(context, antialias);
        pango_cairo_update_context(cr, context);
        PangoLayout* layout = NewLayout(context, text, true);
        const double baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
        cairo_move_to(cr, origin.x, origin.y - baseline);
        pango_cairo_show_layout(cr, layout);
        cairo_new_path(cr);
        g_object_unref(layout);
        g_object_unref(context);
    }

private:
    PangoLayout* NewLayout(PangoContext* context, std::u16string_view text, bool oneLine) const {
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_font_description(layout, mDescription);
        pango_layout_set_single_paragraph_mode(layout, oneLine);
        // Pango ends a text at a NUL; show it as a replacement character instead.
        std::string utf8;
        for (const char c : qircore::UTF16to8(text)) {
            if (c == '\0')
                utf8 += "\xEF\xBF\xBD";
            else
                utf8 += c;
        }
        pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
        return layout;
    }

    PangoContext* mContext;
    PangoFontDescription* mDescription = nullptr;
    qircore::UString mFamily;
    qircore::UString mStyle;
    float mSize;
    float mAscent = 0;
    float mDescent = 0;
};

} // namespace

struct CairoSupplier::Impl {
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;

    Impl() {
        fontMap = pango_cairo_font_map_new();
        context = pango_font_map_create_context(fontMap);
        ConfigureContext(context, CAIRO_ANTIALIAS_GRAY);
    }
    ~Impl() {
        g_object_unref(context);
        g_object_unref(fontMap);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
};

CairoSupplier::CairoSupplier() : mImpl(std::make_unique<Impl>()) {}

CairoSupplier::CairoSupplier(const FixedFontMetrics& metrics) : mFixed(metrics) {
    // Checks the metrics now rather than at the first font.
    MakeFixedMetricsFont(metrics, u"", nullptr, 1.0f);
}

CairoSupplier::~CairoSupplier() = default;

boost::intrusive_ptr<FontInterface> CairoSupplier::MakeFont(std::u16string_view family,
                                                            const qircore::UString* style, float size) const {
    if (mFixed) return MakeFixedMetricsFont(*mFixed, family, style, size);
    detail::CheckFontSize(size);
    return new PangoTextFont(mImpl->context, family, style, size);
}

} // namespace qirui::pennet
