#pragma once

// A surface that logs every drawing call as one line of text, and optionally passes it on.

#include "pennet/Surface.hpp"

#include <string>
#include <vector>

namespace qirui::pennet {

/// Logs each call in order, then forwards it to the target surface when there is one (the
/// target is not owned and must outlive the recorder). A call that is rejected (a bad mode, an
/// unbalanced restore, a brush or font the target cannot use) throws and logs nothing.
///
/// Log lines. Numbers are written in their shortest exact form ("0.5", "12", "-3.25"); a
/// colour as "(r g b a)", a point as "(x y)", a rectangle as "(x y w h)"; a text in double
/// quotes as UTF-8 with '"' and '\' escaped by '\' and control characters as \n, \t or \xHH.
///   SaveState | RestoreState
///   SetDrawingModeSwitch on|off | SetDrawingMode <n> | SetRenderingMode <n>
///   FillPath <path> <brush> | StrokePath <path> <pen> | ClipToPath <path>
///   FillRect <rect> <colour> | StrokeRect <rect> <colour> width <w>
///   DrawImage "<label>" <w>x<h> at <point> opacity <o>
///   DrawText "<text>" shown "<shown text>" font "<family>" "<style>" <size> <brush> at <point>
///            align <n> truncation <n> max <w>
/// where a path is "[" its segments separated by "; " "]" with segments "M x y", "L x y",
/// "A cx cy r start extent", "C cx cy r", "R x y w h" and "Z"; a brush "solid<colour>" or
/// "linear(<point> <colour> <point> <colour>)"; a pen "pen(<colour> width <w> style <n>)".
/// The opacity is logged as given, the shown text is what `TruncateText` leaves.
class RecordingSurface final : public SurfaceInterface {
public:
    RecordingSurface() = default;
    explicit RecordingSurface(SurfaceInterface& target) noexcept : mTarget(&target) {}

    const std::vector<std::string>& GetLog() const noexcept { return mLog; }
    /// The log lines, each followed by '\n'.
    std::string GetLogText() const;
    void ClearLog() noexcept { mLog.clear(); }

    void SaveState() override;
    void RestoreState() override;
    void SetDrawingModeSwitch(bool on) override;
    void SetDrawingMode(int mode) override;
    int GetDrawingMode() const override;
    void SetRenderingMode(int mode) override;
    int GetRenderingMode() const override;
    void FillPath(const Path& path, const BrushInterface& brush) override;
    void StrokePath(const Path& path, const Pen& pen) override;
    void FillRect(const RectF& rect, const ColorRGBA& color) override;
    void StrokeRect(const RectF& rect, const ColorRGBA& color, float width) override;
    void DrawImage(const ImageInterface& image, PointF at, float opacity) override;
    void DrawText(std::u16string_view text, const BrushInterface& brush, const FontInterface& font, PointF at,
                  TextAlignment alignment, TextTruncation truncation, float maxWidth) override;
    void ClipToPath(const Path& path) override;
    /// Writes the target's pixels; without a target throws std::logic_error.
    void WriteToPNG(const std::string& file) const override;

private:
    struct State {
        int drawingMode = 1;
        int renderingMode = 0;
    };

    SurfaceInterface* mTarget = nullptr;
    std::vector<std::string> mLog;
    State mState;
    std::vector<State> mSaved;
};

} // namespace qirui::pennet
