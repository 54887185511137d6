/*
 * Writes each drawing or state call as one line of text and, when there is a target surface,
 * passes the same call on to it. Arguments are checked and formatted first, then Record appends
 * the line and forwards the call, and only after that do the setters change the tracked state. A
 * call that throws on the way therefore leaves log and state as they were. Modes are answered from
 * the tracked state, so the surface also works without a target; only WriteToPNG needs one.
 */
#include "pennet/RecordingSurface.hpp"

#include "pennet/Font.hpp"
#include "pennet/Image.hpp"
#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"
#include "pennet/Surface_impl.hpp"

#include "qircore/UString.hpp"

#include <charconv>
#include <cstdio>
#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace qirui::pennet {

namespace {

std::string Number(float v) {
    if (v == 0.0f) v = 0.0f; // no "-0"
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// "(a b ...)": appended in place, which keeps GCC's string-copy warnings quiet.
std::string Numbers(std::initializer_list<float> values) {
    std::string text(1, '(');
    for (const float v : values) {
        // A size above 1 means a number already follows the bracket, so 1, 2 and 3 give (1 2 3)
        // with no leading space.
        if (text.size() > 1) text += ' ';
        text += Number(v);
    }
    text += ')';
    return text;
}

std::string Point(PointF p) {
    return Numbers({p.x, p.y});
}

std::string Rect(const RectF& r) {
    return Numbers({r.x, r.y, r.width, r.height});
}

std::string Color(const ColorRGBA& c) {
    return Numbers({c.red, c.green, c.blue, c.alpha});
}

// Escapes quotes, backslashes and control characters so that a text stays on one log line and its
// end is unambiguous. Byte 0x01 becomes \x01, while the bytes of multi-byte UTF-8 characters pass
// through unchanged.
std::string Quoted(std::string_view utf8) {
    std::string out = "\"";
    for (const char ch : utf8) {
        // Where char is signed, bytes from 0x80 up are negative and would count as control
        // characters below.
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (ch == '\n') {
            out += "\\n";
        } else if (ch == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            // Room for the backslash, the x, two digits and the terminating null.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string Quoted(std::u16string_view text) {
    return Quoted(qircore::UTF16to8(text));
}

// Lists the segments in the order they were added, separated by semicolons: a move, a line and a
// close give [M 0 0; L 10 0; Z], and an empty path gives [].
std::string PathText(const Path& path) {
    std::string out = "[";
    bool first = true;
    for (const PathSegment& s : path.GetSegments()) {
        if (!first) out += "; ";
        first = false;
        switch (s.kind) {
        case PathSegment::kMoveTo:
            out += "M " + Number(s.point.x) + " " + Number(s.point.y);
            break;
        case PathSegment::kLineTo:
            out += "L " + Number(s.point.x) + " " + Number(s.point.y);
            break;
        case PathSegment::kArc:
            out += "A " + Number(s.point.x) + " " + Number(s.point.y) + " " + Number(s.radius) + " " +
                   Number(s.startDegrees) + " " + Number(s.extentDegrees);
            break;
        case PathSegment::kCircle:
            out += "C " + Number(s.point.x) + " " + Number(s.point.y) + " " + Number(s.radius);
            break;
        case PathSegment::kRect:
            out += "R " + Number(s.rect.x) + " " + Number(s.rect.y) + " " + Number(s.rect.width) + " " +
                   Number(s.rect.height);
            break;
        case PathSegment::kClose:
            out += "Z";
            break;
        }
    }
    return out + "]";
}

// Also acts as the check on brush types: callers build this text before Record runs, so an
// unsupported brush throws with nothing logged or forwarded.
std::string BrushText(const BrushInterface& brush) {
    if (const auto* solid = dynamic_cast<const SolidBrush*>(&brush))
        return "solid" + Color(solid->GetColor());
    if (const auto* shader = dynamic_cast<const LinearShader*>(&brush))
        return "linear(" + Point(shader->GetStartPoint()) + " " + Color(shader->GetStartColor()) + " " +
               Point(shader->GetEndPoint()) + " " + Color(shader->GetEndColor()) + ")";
    throw std::invalid_argument("pennet: a surface paints only solid brushes and linear shaders");
}

std::string PenText(const Pen& pen) {
    return "pen(" + Color(pen.GetColor()) + " width " + Number(pen.GetWidth()) + " style " +
           std::to_string(pen.GetStyle()) + ")";
}

// Logs `line`, then passes the call on to the target; a call the target rejects leaves no line.
template <typename Call>
void Record(std::vector<std::string>& log, SurfaceInterface* target, std::string line, Call call) {
    // Pushing comes before the call, so a failed allocation here stops the target from drawing
    // something the log lacks. The pop_back in the handler cannot fail.
    log.push_back(std::move(line));
    if (!target) return;
    try {
        call(*target);
    } catch (...) {
        log.pop_back();
        throw;
    }
}

} // namespace

std::string RecordingSurface::GetLogText() const {
    std::string text;
    // Every line ends in a line feed, the last one included; an empty log gives an empty string.
    for (const std::string& line : mLog) text += line + "\n";
    return text;
}

void RecordingSurface::SaveState() {
    Record(mLog, mTarget, "SaveState", [&](SurfaceInterface& target) { target.SaveState(); });
    // Saved only once the target has accepted the call, so a rejected SaveState adds no entry here
    // that the target lacks.
    mSaved.push_back(mState);
}

void RecordingSurface::RestoreState() {
    // Checked before Record, so an unmatched restore is neither logged nor passed on.
    if (mSaved.empty()) throw std::logic_error("pennet: RestoreState without a matching SaveState");
    Record(mLog, mTarget, "RestoreState", [&](SurfaceInterface& target) { target.RestoreState(); });
    // The copy must come before pop_back, which destroys the element that back() refers to.
    mState = mSaved.back();
    mSaved.pop_back();
}

void RecordingSurface::SetDrawingModeSwitch(bool on) {
    Record(mLog, mTarget, on ? "SetDrawingModeSwitch on" : "SetDrawingModeSwitch off",
           [&](SurfaceInterface& target) { target.SetDrawingModeSwitch(on); });
    // Shares its field with SetDrawingMode: on reads back as mode 1 and off as mode 0, though the
    // log keeps the two calls apart.
    mState.drawingMode = on ? 1 : 0;
}

void RecordingSurface::SetDrawingMode(int mode) {
    // Checking here rejects a bad mode even when no target is present to do it.
    detail::CheckDrawingMode(mode);
    Record(mLog, mTarget, "SetDrawingMode " + std::to_string(mode),
           [&](SurfaceInterface& target) { target.SetDrawingMode(mode); });
    mState.drawingMode = mode;
}

int RecordingSurface::GetDrawingMode() const {
    return mState.drawingMode;
}

void RecordingSurface::SetRenderingMode(int mode) {
    detail::CheckRenderingMode(mode);
    Record(mLog, mTarget, "SetRenderingMode " + std::to_string(mode),
           [&](SurfaceInterface& target) { target.SetRenderingMode(mode); });
    mState.renderingMode = mode;
}

int RecordingSurface::GetRenderingMode() const {
    return mState.renderingMode;
}

void RecordingSurface::FillPath(const Path& path, const BrushInterface& brush) {
    Record(mLog, mTarget, "FillPath " + PathText(path) + " " + BrushText(brush),
           [&](SurfaceInterface& target) { target.FillPath(path, brush); });
}

void RecordingSurface::StrokePath(const Path& path, const Pen& pen) {
    Record(mLog, mTarget, "StrokePath " + PathText(path) + " " + PenText(pen),
           [&](SurfaceInterface& target) { target.StrokePath(path, pen); });
}

void RecordingSurface::FillRect(const RectF& rect, const ColorRGBA& color) {
    // Runs before the text is built, so no infinite or NaN coordinate enters the log.
    detail::CheckFinite({rect.x, rect.y, rect.width, rect.height}, "a rectangle");
    Record(mLog, mTarget, "FillRect " + Rect(rect) + " " + Color(color),
           [&](SurfaceInterface& target) { target.FillRect(rect, color); });
}

void RecordingSurface::StrokeRect(const RectF& rect, const ColorRGBA& color, float width) {
    detail::CheckFinite({rect.x, rect.y, rect.width, rect.height}, "a rectangle");
    detail::CheckStrokeWidth(width);
    Record(mLog, mTarget, "StrokeRect " + Rect(rect) + " " + Color(color) + " width " + Number(width),
           [&](SurfaceInterface& target) { target.StrokeRect(rect, color, width); });
}

// The log identifies the image by its label and size, not its pixels, so two images that share
// both look the same in it.
void RecordingSurface::DrawImage(const ImageInterface& image, PointF at, float opacity) {
    detail::CheckFinite({at.x, at.y}, "an image position");
    Record(mLog, mTarget,
           "DrawImage " + Quoted(std::string_view(image.GetLabel())) + " " +
               std::to_string(image.GetWidth()) + "x" + std::to_string(image.GetHeight()) + " at " +
               Point(at) + " opacity " + Number(opacity),
           [&](SurfaceInterface& target) { target.DrawImage(image, at, opacity); });
}

void RecordingSurface::DrawText(std::u16string_view text, const BrushInterface& brush,
                                const FontInterface& font, PointF at, TextAlignment alignment,
                                TextTruncation truncation, float maxWidth) {
    detail::CheckFinite({at.x, at.y}, "a text position");
    detail::CheckAlignment(alignment);
    // Truncated here only for the log, which shows both the full text and what fits. It also
    // throws for an unknown truncation mode before anything is recorded.
    const qircore::UString shown = TruncateText(font, text, maxWidth, truncation);
    Record(mLog, mTarget,
           "DrawText " + Quoted(text) + " shown " + Quoted(std::u16string_view(shown)) + " font " +
               Quoted(std::u16string_view(font.GetFamily())) + " " +
               Quoted(std::u16string_view(font.GetStyle())) + " " + Number(font.GetSize()) + " " +
               BrushText(brush) + " at " + Point(at) + " align " + std::to_string(alignment) +
               " truncation " + std::to_string(truncation) + " max " + Number(maxWidth),
           [&](SurfaceInterface& target) {
               // The target receives the full text along with the mode and width, and does its own
               // truncation.
               target.DrawText(text, brush, font, at, alignment, truncation, maxWidth);
           });
}

void RecordingSurface::ClipToPath(const Path& path) {
    Record(mLog, mTarget, "ClipToPath " + PathText(path),
           [&](SurfaceInterface& target) { target.ClipToPath(path); });
}

// Leaves no log line, since it saves the target's pixels and draws nothing.
void RecordingSurface::WriteToPNG(const std::string& file) const {
    if (!mTarget) throw std::logic_error("pennet: a recording surface without a target has no pixels");
    mTarget->WriteToPNG(file);
}

} // namespace qirui::pennet
