/*
 * Makes Pango fonts, or fixed-metrics fonts, and keeps them so that repeated requests for one face
 * share an object. A request goes through MakeFont, which checks the size, looks in the font cache
 * and on a miss builds the kind of font the supplier was constructed for. Each Pango font then
 * measures through one reusable layout on the supplier's context and draws through separate
 * contexts, one per antialiasing mode. Both paths remember results by text. These caches change
 * inside const methods without any locking, and a full one is emptied whole rather than trimmed.
 */
#include "pennet/CairoSupplier.hpp"

#include "pennet/Font_impl.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <list>
#include <string>
#include <unordered_map>

namespace qirui::pennet {

namespace {

// Unhinted metrics and free glyph positions, so measurements hold on every surface.
void ConfigureContext(PangoContext* context, cairo_antialias_t antialias) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, antialias);
    pango_cairo_context_set_font_options(context, options);
    // The Pango context took its own copy of the options, so this one is released here.
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    // A fixed language keeps font choice and shaping from following the locale of the process,
    // which Pango would otherwise use.
    pango_context_set_language(context, pango_language_from_string("en"));
}

// One face at one size. It holds its own reference to the measuring context, so a font that a
// control still keeps can outlive the supplier that made it. Its measuring and drawing methods are
// const but fill mutable caches.
class PangoTextFont final : public FontInterface, public detail::CairoDrawableFont {
public:
    PangoTextFont(PangoContext* context, std::u16string_view family, const qircore::UString* style,
                  float size)
        : mContext(PANGO_CONTEXT(g_object_ref(context))), mFamily(family.begin(), family.end()),
          mStyle(detail::StyleOrEmpty(style)), mSize(size) {
        // A style text such as "Bold Italic" parses into weight and slant; family and size
        // are then set on top of whatever else it named.
        mDescription = pango_font_description_from_string(qircore::UTF16to8(mStyle).c_str());
        // An empty family is looked up as Sans, while GetFamily still reports the empty name that
        // was asked for.
        const std::string familyText = mFamily.empty() ? std::string("Sans") : qircore::UTF16to8(mFamily);
        pango_font_description_set_family(mDescription, familyText.c_str());
        // An absolute size is in device units, not points, so no screen resolution scales it.
        // Pango counts in 1/1024 units: a size of 12.5 is passed as 12800.
        pango_font_description_set_absolute_size(mDescription, static_cast<double>(size) * PANGO_SCALE);
        // The metrics are read once, after family and size are set, because they depend on the
        // finished description.
        PangoFontMetrics* metrics = pango_context_get_metrics(mContext, mDescription, nullptr);
        mAscent = static_cast<float>(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
        mDescent = static_cast<float>(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
        pango_font_metrics_unref(metrics);
    }

    ~PangoTextFont() override {
        if (mMeasureLayout) g_object_unref(mMeasureLayout);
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

    // Controls measure the same few texts again and again (labels, their widest values): each
    // text's figure is kept, up to kMeasuresKept of them.
    float MeasureTextWidth(std::u16string_view text) const override {
        const MeasureKey key{std::u16string(text), kOneLine};
        if (const auto found = mMeasures.find(key); found != mMeasures.end()) return found->second;
        PangoLayout* layout = MeasureLayout(text, true);
        // The layout is shared with MeasureWrappedTextHeight and may still carry its wrapping
        // width; -1 turns wrapping off.
        pango_layout_set_width(layout, -1);
        PangoRectangle logical;
        // The logical rectangle is used, not the ink, so leading and trailing spaces count towards
        // the width.
        pango_layout_get_extents(layout, nullptr, &logical);
        return Keep(key, static_cast<float>(logical.width) / PANGO_SCALE);
    }

    float MeasureWrappedTextHeight(std::u16string_view text, float width) const override {
        // The largest whole width whose Pango value fits an int: 2147483647 / 1024 gives 2097151,
        // which scales back to 2147482624. Without this cap the cast below could overflow. A zero,
        // negative or NaN width becomes 0, so a wrapped key is never negative and cannot collide
        // with kOneLine. A width of 100.5 becomes 102912.
        const double limit = static_cast<double>(std::numeric_limits<int>::max() / PANGO_SCALE);
        const double w = width > 0.0f ? std::min(static_cast<double>(width), limit) : 0.0;
        const int pangoWidth = static_cast<int>(w * PANGO_SCALE);
        const MeasureKey key{std::u16string(text), pangoWidth};
        if (const auto found = mMeasures.find(key); found != mMeasures.end()) return found->second;
        PangoLayout* layout = MeasureLayout(text, false);
        pango_layout_set_width(layout, pangoWidth);
        // Lines break between words where possible and inside a word that is too wide by itself.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        return Keep(key, static_cast<float>(logical.height) / PANGO_SCALE);
    }

    void DrawLine(cairo_t* cr, std::u16string_view text, PointF origin,
                  cairo_antialias_t antialias) const override {
        // The layout stays owned by the drawing cache, so it is not released here.
        PangoLayout* layout = DrawingLayout(cr, text, antialias);
        // Cairo places a layout by its top left corner, while `origin` lies on the baseline. With
        // a baseline 12 below the top and origin.y at 50, the layout starts at 38.
        const double baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
        cairo_move_to(cr, origin.x, origin.y - baseline);
        pango_cairo_show_layout(cr, layout);
        // Drops the current point set by the move above, so that it does not become part of the
        // caller's next path.
        cairo_new_path(cr);
    }

private:
    // A measured text: the text and the wrapping width in Pango units (kOneLine for one line).
    struct MeasureKey {
        std::u16string text;
        int width;
        bool operator==(const MeasureKey&) const = default;
    };
    struct MeasureKeyHash {
        std::size_t operator()(const MeasureKey& key) const noexcept {
            // The multiplication spreads nearby widths over the whole hash, so one text measured
            // at many widths does not crowd into neighbouring buckets.
            return std::hash<std::u16string>()(key.text) ^
                   (static_cast<std::size_t>(key.width) * 0x9E3779B97F4A7C15u);
        }
    };
    static constexpr int kOneLine = -1;
    // Also caps the layouts kept in each drawing context.
    static constexpr std::size_t kMeasuresKept = 4096;

    float Keep(const MeasureKey& key, float figure) const {
        // Forgetting everything costs only new measurements, since callers receive figures by
        // value and hold nothing from the map.
        if (mMeasures.size() >= kMeasuresKept) mMeasures.clear();
        mMeasures.emplace(key, figure);
        return figure;
    }

    // The one layout that measures, set to `text`; the caller sets its width.
    PangoLayout* MeasureLayout(std::u16string_view text, bool oneLine) const {
        if (!mMeasureLayout) {
            mMeasureLayout = pango_layout_new(mContext);
            pango_layout_set_font_description(mMeasureLayout, mDescription);
        }
        // Set on each call because both kinds of measurement share the layout. In single paragraph
        // mode a newline does not start a new line; for wrapped text it does.
        pango_layout_set_single_paragraph_mode(mMeasureLayout, oneLine);
        SetText(mMeasureLayout, text);
        return mMeasureLayout;
    }

    static void SetText(PangoLayout* layout, std::u16string_view text) {
        // Pango ends a text at a NUL; show it as a replacement character instead.
        std::string utf8 = qircore::UTF16to8(text);
        // The replacement takes three bytes, so the search resumes after it: in "a\0b" the NUL at
        // index 1 is replaced and the next search starts at 4, on the "b".
        for (std::size_t at = utf8.find('\0'); at != std::string::npos; at = utf8.find('\0', at + 3))
            utf8.replace(at, 1, "\xEF\xBF\xBD");
        pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    }

    /*
        The layout that draws `text` on `cr`, shaped once for as long as the drawing context keeps
        its transformation. Drawing has contexts of its own (one per antialiasing mode), so that the
        surface's transformation never reaches the context that measures.
    */
    PangoLayout* DrawingLayout(cairo_t* cr, std::u16string_view text, cairo_antialias_t antialias) const {
        DrawingContext* drawing = nullptr;
        for (DrawingContext& d : mDrawing)
            if (d.antialias == antialias) drawing = &d;
        if (!drawing) {
            drawing = &mDrawing.emplace_back();
            drawing->antialias = antialias;
            // The new context uses the measuring context's font map, so both choose from the same
            // fonts.
            drawing->context = pango_font_map_create_context(pango_context_get_font_map(mContext));
            // Apart from antialiasing, the settings match those of the measuring context, which
            // keeps drawn text in line with its measured width.
            ConfigureContext(drawing->context, antialias);
        }
        cairo_matrix_t matrix;
        cairo_get_matrix(cr, &matrix);
        const cairo_surface_type_t surface = cairo_surface_get_type(cairo_get_target(cr));
        // `updated` is tested first because the stored matrix and surface hold no values before
        // the first update. The comparison is bytewise, so 0.0 against -0.0 counts as a change and
        // merely causes an extra update.
        if (!drawing->updated || surface != drawing->surface ||
            std::memcmp(&matrix, &drawing->matrix, sizeof matrix) != 0) {
            // A new transformation or kind of surface shapes every text anew.
            pango_cairo_update_context(cr, drawing->context);
            drawing->matrix = matrix;
            drawing->surface = surface;
            drawing->updated = true;
        }
        std::u16string key(text);
        if (const auto found = drawing->layouts.find(key); found != drawing->layouts.end())
            return found->second;
        // Clearing comes before the new layout is made, so the pointer returned is still live. A
        // later call may clear it, so callers should use it at once and not store it.
        if (drawing->layouts.size() >= kMeasuresKept) drawing->ClearLayouts();
        PangoLayout* layout = pango_layout_new(drawing->context);
        pango_layout_set_font_description(layout, mDescription);
        pango_layout_set_single_paragraph_mode(layout, TRUE);
        SetText(layout, text);
        drawing->layouts.emplace(std::move(key), layout);
        return layout;
    }

    // Owns its context and its layouts through raw pointers, hence no copying: a copy would
    // release them twice.
    struct DrawingContext {
        cairo_antialias_t antialias = CAIRO_ANTIALIAS_DEFAULT;
        PangoContext* context = nullptr;
        bool updated = false;         // whether the two below are what the context was updated to
        cairo_matrix_t matrix;        // the transformation
        cairo_surface_type_t surface; // the kind of target surface
        std::unordered_map<std::u16string, PangoLayout*> layouts; // by text
        DrawingContext() = default;
        DrawingContext(const DrawingContext&) = delete;
        DrawingContext& operator=(const DrawingContext&) = delete;
        ~DrawingContext() {
            ClearLayouts();
            if (context) g_object_unref(context);
        }
        void ClearLayouts() {
            for (auto& [text, layout] : layouts) g_object_unref(layout);
            layouts.clear();
        }
    };

    PangoContext* mContext;
    PangoFontDescription* mDescription = nullptr;
    qircore::UString mFamily;
    qircore::UString mStyle;
    float mSize;
    float mAscent = 0;
    float mDescent = 0;
    mutable PangoLayout* mMeasureLayout = nullptr;
    mutable std::unordered_map<MeasureKey, float, MeasureKeyHash> mMeasures;
    // A list, because its elements can be neither copied nor moved, which a growing vector would
    // require.
    mutable std::list<DrawingContext> mDrawing;
};

} // namespace

// The fonts made, by family, style and size: every control asking for one face gets the same
// font, with its metrics and measured texts.
struct CairoSupplier::FontCache {
    struct Key {
        std::u16string family;
        std::u16string style;
        // Comparing bits keeps equality and hash consistent, and sizes that differ even slightly
        // are separate fonts.
        std::uint32_t size; // the float's bits
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept {
            const std::hash<std::u16string> h;
            return h(key.family) * 31 + h(key.style) * 0x9E3779B97F4A7C15u + key.size;
        }
    };
    static constexpr std::size_t kFontsKept = 256;
    std::unordered_map<Key, boost::intrusive_ptr<FontInterface>, KeyHash> fonts;
};

struct CairoSupplier::Impl {
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;

    Impl() {
        // A font map of the supplier's own, not Pango's shared default one.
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

CairoSupplier::CairoSupplier() : mFonts(std::make_unique<FontCache>()), mImpl(std::make_unique<Impl>()) {}

// Leaves mImpl null, so no Pango state is created; MakeFont therefore has to test mFixed before it
// touches mImpl.
CairoSupplier::CairoSupplier(const FixedFontMetrics& metrics)
    : mFixed(metrics), mFonts(std::make_unique<FontCache>()) {
    // Checks the metrics now rather than at the first font.
    MakeFixedMetricsFont(metrics, u"", nullptr, 1.0f);
}

// Defined here because unique_ptr needs the complete FontCache and Impl to delete them. mImpl is
// destroyed before mFonts, which works because cached Pango fonts hold their own context
// references.
CairoSupplier::~CairoSupplier() = default;

boost::intrusive_ptr<FontInterface> CairoSupplier::MakeFont(std::u16string_view family,
                                                            const qircore::UString* style, float size) const {
    // Comes before the lookup, so both kinds of font go through the same size check.
    detail::CheckFontSize(size);
    // A null style and an empty one give the same key and so share a font.
    FontCache::Key key{std::u16string(family),
                       style ? std::u16string(std::u16string_view(*style)) : std::u16string(),
                       std::bit_cast<std::uint32_t>(size)};
    if (const auto found = mFonts->fonts.find(key); found != mFonts->fonts.end()) return found->second;
    boost::intrusive_ptr<FontInterface> font;
    if (mFixed)
        font = MakeFixedMetricsFont(*mFixed, family, style, size);
    else
        font = new PangoTextFont(mImpl->context, family, style, size);
    // Fonts still held elsewhere survive the clearing through their reference counts, but asking
    // for such a face again then makes a second object. Code should not rely on pointer equality
    // to compare faces.
    if (mFonts->fonts.size() >= FontCache::kFontsKept) mFonts->fonts.clear();
    mFonts->fonts.emplace(std::move(key), font);
    return font;
}

} // namespace qirui::pennet
