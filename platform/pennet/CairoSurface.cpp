/*
 * Draws paths, rectangles, images and text into a 32-bit premultiplied ARGB Cairo image surface. A
 * typical drawing call validates its arguments, sets the context's source, replaces the current
 * path and lets a fill, stroke or clip consume it. It then calls Check, which turns Cairo's
 * lasting error status into an exception. The drawing and rendering modes are kept as numbers
 * beside Cairo's own graphics state, so SaveState and RestoreState must move both stacks in step.
 * Images handed out by the surface share its pixels through Cairo's reference count.
 */
#include "pennet/CairoSurface.hpp"

#include "pennet/Font.hpp"
#include "pennet/Font_impl.hpp"
#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"
#include "pennet/Surface_impl.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qirui::pennet {

namespace {

// NaN is tested first because std::clamp would pass it through: each of its comparisons with NaN
// is false. 1.5 becomes 1.0 and -0.2 becomes 0.0.
double Unit(float v) {
    return std::isnan(v) ? 0.0 : std::clamp(static_cast<double>(v), 0.0, 1.0);
}

void CheckSurfaceSize(int width, int height) {
    detail::CheckPixelSize("surface", width, height, 32767);
}

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Cairo's coordinates are 24.8 fixed point: nothing beyond 2^23 pixels can be drawn, and arcs of
// larger radii make it approximate with millions of segments.
constexpr float kMaxRadius = 8388608.0f;

// Walks the whole path up front, so that AppendPath can throw before it has touched the context's
// current path.
void CheckRadii(const Path& path) {
    for (const PathSegment& s : path.GetSegments())
        if ((s.kind == PathSegment::kArc || s.kind == PathSegment::kCircle) && s.radius > kMaxRadius)
            throw std::invalid_argument("pennet: a radius beyond the drawable range");
}

// Turns past the first cover the same circle again. Cairo halves an arc until each part is below
// half a turn, which for huge angles takes practically forever (and a huge start angle leaves no
// precision for the extent), so the start is taken modulo 360 and the extent keeps one full turn
// plus its remainder: the same pixels and the same end point.
std::pair<double, double> ReducedArc(float startDegrees, float extentDegrees) {
    // fmod keeps the sign, so a start of -450 becomes -90, which is the same direction.
    const double start = std::fmod(static_cast<double>(startDegrees), 360.0);
    double extent = extentDegrees;
    // An extent of 1000 becomes 360 + 280 = 640, and -1000 becomes -640, so the direction of
    // travel survives. Extents up to two turns pass unchanged.
    if (std::fabs(extent) > 720.0)
        extent = std::copysign(360.0 + std::fmod(std::fabs(extent), 360.0), extent);
    return {start, extent};
}

// The pixels of a surface as an image; holds a reference to the Cairo surface.
class SurfaceImage final : public ImageInterface {
public:
    // Takes a reference of its own, so the image stays usable after the CairoSurface that made it
    // is destroyed.
    explicit SurfaceImage(cairo_surface_t* surface) : mSurface(cairo_surface_reference(surface)) {}
    ~SurfaceImage() override { cairo_surface_destroy(mSurface); }
    // A copied pointer without a second reference would be released twice.
    SurfaceImage(const SurfaceImage&) = delete;
    SurfaceImage& operator=(const SurfaceImage&) = delete;

    int GetWidth() const override { return cairo_image_surface_get_width(mSurface); }
    int GetHeight() const override { return cairo_image_surface_get_height(mSurface); }
    PixelFormat GetPixelFormat() const override { return kPixelFormatARGB32Premultiplied; }
    int GetStride() const override { return cairo_image_surface_get_stride(mSurface); }
    const std::uint8_t* GetPixelData() const override {
        // Cairo may hold back drawing; the flush completes it before the caller reads the memory
        // directly.
        cairo_surface_flush(mSurface);
        return cairo_image_surface_get_data(mSurface);
    }

private:
    cairo_surface_t* mSurface;
};

} // namespace

using detail::CheckFinite;
using detail::CheckStrokeWidth;

// Owns the Cairo surface and the context drawing on it, together with the mode numbers from which
// the context's antialiasing and tolerance are derived.
struct CairoSurface::Impl {
    struct State {
        int drawingMode = 1;
        int renderingMode = 0;
    };

    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    State state;
    // One entry for each SaveState not yet restored; its depth matches the cairo_save calls made
    // by SaveState.
    std::vector<State> saved;

    // Takes over the caller's reference to the surface even when it throws. The destructor does
    // not run for an object whose constructor throws, so each failure branch releases what has
    // been acquired so far.
    explicit Impl(cairo_surface_t* s) : surface(s) {
        // Cairo's create functions do not return null on failure but an object in an error state,
        // so the status is what must be tested.
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            throw std::runtime_error("pennet: cannot create a Cairo surface");
        }
        cr = cairo_create(surface);
        if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
            throw std::runtime_error("pennet: cannot create a Cairo context");
        }
        ApplyModes();
    }
    ~Impl() {
        // The context holds its own reference to the surface, so both this one and the one taken
        // over by the constructor have to be dropped.
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // An error in a Cairo context sticks and turns later drawing calls into no-ops. One check
    // after a series of calls therefore catches a failure in any of them, and once it has thrown,
    // later checks on this surface throw as well.
    void Check() const {
        if (const cairo_status_t status = cairo_status(cr); status != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error(std::string("pennet: ") + cairo_status_to_string(status));
    }

    cairo_antialias_t Antialias() const {
        switch (state.drawingMode) {
        case 0:
            return CAIRO_ANTIALIAS_NONE;
        case 2:
            return CAIRO_ANTIALIAS_BEST;
        default:
            return CAIRO_ANTIALIAS_DEFAULT;
        }
    }

    void ApplyModes() {
        cairo_set_antialias(cr, Antialias());
        // The tolerance is the largest distance, in device pixels, between a curve and the line
        // segments that replace it. Rendering mode 0 gets 0.1; other modes get 0.5, which needs
        // fewer segments but is coarser.
        cairo_set_tolerance(cr, state.renderingMode == 0 ? 0.1 : 0.5);
    }

    void SetColor(const ColorRGBA& c) {
        cairo_set_source_rgba(cr, Unit(c.red), Unit(c.green), Unit(c.blue), Unit(c.alpha));
    }

    // Replaces the context's source, which then stays in force until the next call sets another.
    // An unsupported brush throws before anything in the context changes.
    void SetSource(const BrushInterface& brush) {
        if (const auto* solid = dynamic_cast<const SolidBrush*>(&brush)) {
            SetColor(solid->GetColor());
        } else if (const auto* shader = dynamic_cast<const LinearShader*>(&brush)) {
            const PointF a = shader->GetStartPoint();
            const PointF b = shader->GetEndPoint();
            // Coinciding points give the gradient no direction, so the area takes the end colour,
            // as it would anywhere past the end point.
            if (a == b) {
                SetColor(shader->GetEndColor());
                return;
            }
            cairo_pattern_t* pattern = cairo_pattern_create_linear(a.x, a.y, b.x, b.y);
            const ColorRGBA& c0 = shader->GetStartColor();
            const ColorRGBA& c1 = shader->GetEndColor();
            cairo_pattern_add_color_stop_rgba(pattern, 0.0, Unit(c0.red), Unit(c0.green), Unit(c0.blue),
                                              Unit(c0.alpha));
            cairo_pattern_add_color_stop_rgba(pattern, 1.0, Unit(c1.red), Unit(c1.green), Unit(c1.blue),
                                              Unit(c1.alpha));
            // Pad continues the first and last colour beyond the two points, so parts of a shape
            // outside the gradient's span are still painted.
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
            cairo_set_source(cr, pattern);
            // The context now holds its own reference to the pattern; this drops the one from its
            // creation.
            cairo_pattern_destroy(pattern);
        } else {
            throw std::invalid_argument(
                "pennet: a Cairo surface paints only solid brushes and linear shaders");
        }
    }

    /// Throws std::invalid_argument, before the current path changes, for a path it cannot draw.
    void AppendPath(const Path& path) {
        CheckRadii(path);
        cairo_new_path(cr);
        for (const PathSegment& s : path.GetSegments()) {
            switch (s.kind) {
            case PathSegment::kMoveTo:
                cairo_move_to(cr, s.point.x, s.point.y);
                break;
            case PathSegment::kLineTo:
                cairo_line_to(cr, s.point.x, s.point.y);
                break;
            // An arc starts no subpath of its own: if there is a current point, Cairo joins it to
            // the arc's start with a straight line.
            case PathSegment::kArc: {
                // Cairo's angles grow clockwise on the screen; ours counter-clockwise.
                const auto [start, extent] = ReducedArc(s.startDegrees, s.extentDegrees);
                // Negating the angles mirrors them for a y axis that points down. A start of 0
                // with an extent of 90 runs from 0 to -pi/2, from the rightmost point up to the
                // top.
                const double from = -Radians(start);
                const double to = -Radians(start + extent);
                // The call must match the sign of the extent. cairo_arc raises the end angle by
                // full turns until it is not below the start, and cairo_arc_negative lowers it, so
                // the wrong one would draw the rest of the circle instead.
                if (extent >= 0.0)
                    cairo_arc_negative(cr, s.point.x, s.point.y, s.radius, from, to);
                else
                    cairo_arc(cr, s.point.x, s.point.y, s.radius, from, to);
                break;
            }
            case PathSegment::kCircle:
                // Without a new subpath, Cairo would draw a line from the current point to the
                // circle's rightmost point.
                cairo_new_sub_path(cr);
                cairo_arc(cr, s.point.x, s.point.y, s.radius, 0.0, 2.0 * std::numbers::pi);
                cairo_close_path(cr);
                break;
            case PathSegment::kRect:
                cairo_rectangle(cr, s.rect.x, s.rect.y, s.rect.width, s.rect.height);
                break;
            case PathSegment::kClose:
                cairo_close_path(cr);
                break;
            }
        }
    }

    // Strokes and consumes the current path. The width must be above zero: dashes that are all
    // zero are an error in Cairo, and it would stick to the context. Both callers return early for
    // a zero width.
    void Stroke(float width, int style) {
        // Keeps the width and dashes from leaking into later strokes. The current path is not part
        // of the saved state, so the path built beforehand is still there to stroke.
        cairo_save(cr);
        cairo_set_line_width(cr, width);
        if (style != Pen::kStyleSolid) {
            // Lengths are on and off, scaled by the line width. At width 2 a dashed pen draws 6
            // and skips 6; the other non-solid styles draw 2 and skip 4.
            const double dashes[2] = {(style == Pen::kStyleDashed ? 3.0 : 1.0) * width,
                                      (style == Pen::kStyleDashed ? 3.0 : 2.0) * width};
            cairo_set_dash(cr, dashes, 2, 0.0);
        }
        cairo_stroke(cr);
        cairo_restore(cr);
    }
};

CairoSurface::CairoSurface(int width, int height) {
    CheckSurfaceSize(width, height);
    mImpl = std::make_unique<Impl>(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

CairoSurface::CairoSurface(std::uint8_t* pixels, int width, int height, int stride, PixelFormat format) {
    if (!pixels) throw std::invalid_argument("pennet: a buffer surface needs pixels");
    CheckSurfaceSize(width, height);
    // The size check above keeps width * 4 at 131068 or less, so it cannot overflow. A width of 10
    // needs a stride of at least 40; 42 is refused because Cairo wants rows aligned to 4 bytes.
    if (stride < width * 4 || stride % 4 != 0) throw std::invalid_argument("pennet: bad surface stride");
    if (format != kPixelFormatARGB32Premultiplied)
        throw std::invalid_argument("pennet: unsupported pixel format");
    mImpl = std::make_unique<Impl>(
        cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride));
}

CairoSurface::~CairoSurface() = default;

int CairoSurface::GetWidth() const noexcept {
    return cairo_image_surface_get_width(mImpl->surface);
}
int CairoSurface::GetHeight() const noexcept {
    return cairo_image_surface_get_height(mImpl->surface);
}

boost::intrusive_ptr<ImageInterface> CairoSurface::GetImage() const {
    return new SurfaceImage(mImpl->surface);
}

void CairoSurface::MarkDirty() {
    cairo_surface_mark_dirty(mImpl->surface);
}

// Cairo's saved state covers the source, clip, antialiasing and tolerance, but not the mode
// numbers, which are pushed separately.
void CairoSurface::SaveState() {
    mImpl->saved.push_back(mImpl->state);
    cairo_save(mImpl->cr);
    mImpl->Check();
}

void CairoSurface::RestoreState() {
    // Tested on our own stack first, because an unmatched cairo_restore would put the context in
    // error for good.
    if (mImpl->saved.empty()) throw std::logic_error("pennet: RestoreState without a matching SaveState");
    cairo_restore(mImpl->cr);
    // ApplyModes is not needed here: cairo_restore has already brought back the antialiasing and
    // tolerance that belong to these numbers.
    mImpl->state = mImpl->saved.back();
    mImpl->saved.pop_back();
    mImpl->Check();
}

// Chooses between no antialiasing and Cairo's default; mode 2, the best quality, is reachable only
// through SetDrawingMode.
void CairoSurface::SetDrawingModeSwitch(bool on) {
    SetDrawingMode(on ? 1 : 0);
}

void CairoSurface::SetDrawingMode(int mode) {
    detail::CheckDrawingMode(mode);
    mImpl->state.drawingMode = mode;
    mImpl->ApplyModes();
}

int CairoSurface::GetDrawingMode() const {
    return mImpl->state.drawingMode;
}

void CairoSurface::SetRenderingMode(int mode) {
    detail::CheckRenderingMode(mode);
    mImpl->state.renderingMode = mode;
    mImpl->ApplyModes();
}

int CairoSurface::GetRenderingMode() const {
    return mImpl->state.renderingMode;
}

// The brush is resolved before the path is built, so an unsupported brush leaves the current path
// alone. The fill consumes the path.
void CairoSurface::FillPath(const Path& path, const BrushInterface& brush) {
    mImpl->SetSource(brush);
    mImpl->AppendPath(path);
    cairo_fill(mImpl->cr);
    mImpl->Check();
}

void CairoSurface::StrokePath(const Path& path, const Pen& pen) {
    // Returns before the path is examined, so a radius that is too large goes unreported for a pen
    // without width.
    if (pen.GetWidth() <= 0.0f) return;
    mImpl->SetColor(pen.GetColor());
    mImpl->AppendPath(path);
    mImpl->Stroke(pen.GetWidth(), pen.GetStyle());
    mImpl->Check();
}

void CairoSurface::FillRect(const RectF& rect, const ColorRGBA& color) {
    CheckFinite({rect.x, rect.y, rect.width, rect.height}, "a rectangle");
    mImpl->SetColor(color);
    cairo_new_path(mImpl->cr);
    cairo_rectangle(mImpl->cr, rect.x, rect.y, rect.width, rect.height);
    cairo_fill(mImpl->cr);
    mImpl->Check();
}

void CairoSurface::StrokeRect(const RectF& rect, const ColorRGBA& color, float width) {
    CheckFinite({rect.x, rect.y, rect.width, rect.height}, "a rectangle");
    CheckStrokeWidth(width);
    if (width == 0.0f) return;
    mImpl->SetColor(color);
    cairo_new_path(mImpl->cr);
    cairo_rectangle(mImpl->cr, rect.x, rect.y, rect.width, rect.height);
    mImpl->Stroke(width, Pen::kStyleSolid);
    mImpl->Check();
}

// Wraps the image's pixels without copying them, for the length of this call only.
void CairoSurface::DrawImage(const ImageInterface& image, PointF at, float opacity) {
    CheckFinite({at.x, at.y}, "an image position");
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const int stride = image.GetStride();
    if (image.GetPixelFormat() != kPixelFormatARGB32Premultiplied || width <= 0 || height <= 0 ||
        stride < width * 4 || stride % 4 != 0 || !image.GetPixelData())
        throw std::invalid_argument("pennet: an image a Cairo surface cannot draw");
    // Cairo only reads the pixels of a source.
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        const_cast<std::uint8_t*>(image.GetPixelData()), CAIRO_FORMAT_ARGB32, width, height, stride);
    // A source in error would put the context in error for good.
    if (cairo_surface_status(source) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(source);
        throw std::invalid_argument("pennet: an image a Cairo surface cannot draw");
    }
    // Setting the source makes the context hold a reference to the wrapped surface. The matching
    // restore drops it and brings back the earlier source, so the context does not keep pointing
    // at the caller's pixels after the return.
    cairo_save(mImpl->cr);
    cairo_set_source_surface(mImpl->cr, source, at.x, at.y);
    // Paints the whole clip area, yet outside the image the source is transparent and changes
    // nothing. A NaN opacity counts as 0.
    cairo_paint_with_alpha(mImpl->cr, Unit(opacity));
    cairo_restore(mImpl->cr);
    cairo_surface_destroy(source);
    mImpl->Check();
}

void CairoSurface::DrawText(std::u16string_view text, const BrushInterface& brush, const FontInterface& font,
                            PointF at, TextAlignment alignment, TextTruncation truncation, float maxWidth) {
    CheckFinite({at.x, at.y}, "a text position");
    const auto* drawable = dynamic_cast<const detail::CairoDrawableFont*>(&font);
    if (!drawable) throw std::invalid_argument("pennet: a font a Cairo surface cannot draw");
    detail::CheckAlignment(alignment);
    mImpl->SetSource(brush);
    // Truncation comes before measuring, so the alignment below is based on the text that is
    // really drawn. The brush and font have been checked by now, so bad ones throw even for empty
    // text.
    const qircore::UString shown = TruncateText(font, text, maxWidth, truncation);
    if (shown.empty()) return;
    const float width = font.MeasureTextWidth(shown);
    PointF origin = at;
    // With a width of 40 and at.x of 100, centred text starts at 80 and right-aligned text at 60;
    // otherwise it starts at 100.
    if (alignment == kTextAlignmentCenter) origin.x -= width / 2.0f;
    if (alignment == kTextAlignmentRight) origin.x -= width;
    // Text is either unsmoothed or grey, so drawing modes 1 and 2 look alike here.
    drawable->DrawLine(mImpl->cr, shown, origin,
                       mImpl->state.drawingMode == 0 ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
    mImpl->Check();
}

// Intersects with the clip already in force, so repeated calls can only shrink the drawable area;
// RestoreState brings a larger one back. An empty path clips everything away.
void CairoSurface::ClipToPath(const Path& path) {
    mImpl->AppendPath(path);
    cairo_clip(mImpl->cr);
    mImpl->Check();
}

void CairoSurface::WriteToPNG(const std::string& file) const {
    cairo_surface_flush(mImpl->surface);
    if (cairo_surface_write_to_png(mImpl->surface, file.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("pennet: cannot write PNG file '" + file + "'");
}

} // namespace qirui::pennet
