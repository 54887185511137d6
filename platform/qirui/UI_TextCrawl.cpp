/*
 * Scrolls wrapped text upwards by advancing a small state machine from a timer. RestartCrawl
 * resets the phase, position and count, then starts or stops the timer; UI_DoTimerNotify measures
 * the elapsed time and passes it to Advance, which moves mTop through pause, crawl and pause.
 * UI_Draw changes no state: it wraps the text afresh and places the lines from mTop. A nonzero
 * mTimerID marks a running crawl and implies a text and a rate above 0, on which the divisions in
 * Advance rely.
 */
#include "qirui/UI_TextCrawl.hpp"

#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_NodeManager.hpp"

#include "pennet/Supplier.hpp"

#include "win32/timers.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qirui::ui {

namespace {

constexpr float kStepSeconds = 0.05f;

// Turns NaN and infinity into 0, so that a bad setting cannot spread into mTop and the time sums.
float Finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

float NotNegative(float v) {
    return std::max(0.0f, Finite(v));
}

} // namespace

UI_TextCrawl::UI_TextCrawl() = default;

// Removes the timer so that none stays installed for a destroyed node.
UI_TextCrawl::~UI_TextCrawl() {
    StopTimer();
}

void UI_TextCrawl::SetCrawlText(const UString& text) {
    mText = text;
    RestartCrawl();
}

void UI_TextCrawl::SetFontSize(float size) {
    // 0 stands for the default size, which GetFontSize looks up on each call. The crawl keeps its
    // place, as Advance measures the text anew at every step.
    mFontSize = size > 0 && std::isfinite(size) ? size : 0.0f;
    UI_Invalidate();
}

float UI_TextCrawl::GetFontSize() const {
    return mFontSize > 0 ? mFontSize : UI_ControlView::DefaultTextSize();
}

void UI_TextCrawl::SetLineSpacing(float pixels) {
    mLineSpacing = Finite(pixels);
    UI_Invalidate();
}

void UI_TextCrawl::SetCrawlRate(float pixelsPerSecond) {
    // The restart that follows is needed for a rate of 0 too: it stops the timer before Advance
    // could divide by that rate.
    mRate = pixelsPerSecond > 0 && std::isfinite(pixelsPerSecond) ? pixelsPerSecond : 0.0f;
    RestartCrawl();
}

void UI_TextCrawl::SetFadeInOutDistance(float pixels) {
    mFade = NotNegative(pixels);
    UI_Invalidate();
}

void UI_TextCrawl::SetInitialOffset(float pixels) {
    mInitialOffset = Finite(pixels);
    RestartCrawl();
}

void UI_TextCrawl::SetPauseBeforeStart(float seconds) {
    mPauseStart = NotNegative(seconds);
    RestartCrawl();
}

void UI_TextCrawl::SetPauseBeforeRestart(float seconds) {
    mPauseRestart = NotNegative(seconds);
    RestartCrawl();
}

void UI_TextCrawl::RestartCrawl() {
    mPhase = Phase::PauseBeforeStart;
    mPhaseLeft = mPauseStart;
    mTop = mInitialOffset;
    mRestarts = 0;
    UI_Invalidate();
    // Tested after the reset, so a text that stands still is drawn at its initial offset.
    if (mText.empty() || mRate <= 0) {
        StopTimer();
        return;
    }
    // A running crawl keeps its ID, and the timer is installed again under it.
    if (!mTimerID) mTimerID = UI_NodeManager::Get()->GetUniqueTimerID();
    // Without this the first step would also count the time before the restart.
    mLastTick = win32_standin::current_time();
    UI_InstallTimer(kStepSeconds, mTimerID);
}

void UI_TextCrawl::StopTimer() {
    if (!mTimerID) return;
    UI_RemoveTimer(mTimerID);
    mTimerID = 0;
}

float UI_TextCrawl::LineHeight() const {
    const pennet::FontP font =
        UI_MakeFont(UI_GetMeasuringSupplier(*this), GetFontName(0), UString(), GetFontSize());
    return UI_GetLineHeight(*font) + mLineSpacing;
}

// Wraps at the width of the moment, so a resized control gets new lines, and with them a new text
// height, at the next step.
std::vector<UString> UI_TextCrawl::GetLines() const {
    const pennet::FontP font =
        UI_MakeFont(UI_GetMeasuringSupplier(*this), GetFontName(0), UString(), GetFontSize());
    return UI_BreakTextIntoLines(*font, mText, UI_GetLocalRectF(false).width);
}

float UI_TextCrawl::TextHeight() const {
    return static_cast<float>(GetLines().size()) * LineHeight();
}

// Spends `seconds` phase by phase, so one late step may cross several. With 1 second of pause left
// and a rate of 20, a step of 1.5 seconds ends the pause and moves the text 10 pixels.
void UI_TextCrawl::Advance(double seconds) {
    const float textHeight = TextHeight();
    // Each pass of the loop uses up a pause or the crawl up to the text's exit.
    while (seconds > 0) {
        if (mPhase != Phase::Crawling) {
            const double used = std::min(seconds, mPhaseLeft);
            mPhaseLeft -= used;
            seconds -= used;
            // Time left in the pause means the step is used up; a pause of 0 falls straight
            // through.
            if (mPhaseLeft > 0) break;
            if (mPhase == Phase::PauseBeforeRestart) {
                // The next pass starts just below the control; the count stops at its maximum
                // instead of overflowing.
                mTop = UI_GetLocalRectF(false).height;
                if (mRestarts < std::numeric_limits<std::int32_t>::max()) ++mRestarts;
            }
            mPhase = Phase::Crawling;
            continue;
        }
        // Time until the bottom of the text reaches the top edge: mTop 30, height 70 and rate 20
        // give 5 seconds. It can be negative, when an offset already puts the text above the edge.
        const double toExit = (static_cast<double>(mTop) + textHeight) / mRate;
        if (seconds < toExit) {
            mTop -= static_cast<float>(seconds * mRate);
            break;
        }
        // The floor of 0 keeps a negative toExit from adding time to the step.
        seconds -= std::max(0.0, toExit);
        mTop = -textHeight;
        mPhase = Phase::PauseBeforeRestart;
        mPhaseLeft = mPauseRestart;
        // Whole cycles (pause, then in from the bottom and out at the top) change nothing but
        // the count: skip them, so a long jump of the clock costs one cycle at most.
        const double period =
            mPauseRestart + (static_cast<double>(UI_GetLocalRectF(false).height) + textHeight) / mRate;
        // With a pause of 1, control and text 100 high each and rate 20, the period is 11: 25
        // seconds left add 2 to the count and leave 3 to play out.
        if (period > 0 && seconds > period) {
            const double cycles = std::floor(seconds / period);
            mRestarts = static_cast<std::int32_t>(
                std::min<double>(std::numeric_limits<std::int32_t>::max(), mRestarts + cycles));
            seconds -= cycles * period;
        }
        // A text without height and without a pause would loop here for ever: wait a step.
        if (textHeight <= 0 && mPauseRestart <= 0) break;
    }
}

bool UI_TextCrawl::UI_DoTimerNotify(std::uint32_t id) {
    // The second test keeps an ID of 0 from matching a stopped crawl.
    if (id != mTimerID || !mTimerID) return false;
    const std::uint64_t now = win32_standin::current_time();
    // Uses the time that really passed, not kStepSeconds, so late notifications do not slow the
    // crawl.
    Advance(static_cast<double>(now - mLastTick) / 1000.0);
    mLastTick = now;
    UI_Invalidate();
    // Each notification installs the timer for the step after it.
    UI_InstallTimer(kStepSeconds, mTimerID);
    return true;
}

void UI_TextCrawl::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    if (!mText.empty()) {
        const pennet::FontP font =
            UI_MakeFont(drawing->GetSupplier(), GetFontName(0), UString(), GetFontSize());
        const RectT<float> r = UI_GetLocalRectF(false);
        const float line = UI_GetLineHeight(*font) + mLineSpacing;
        const pennet::ColorRGBA color = UI_GetControlTextColor(*this);
        float top = r.y + mTop;
        for (const UString& text : UI_BreakTextIntoLines(*font, mText, r.width)) {
            // The spacing is left out, so a line counts as visible by its font height alone.
            const float bottom = top + UI_GetLineHeight(*font);
            if (bottom > r.y && top < r.y + r.height) {
                pennet::ColorRGBA c = color;
                if (mFade > 0) {
                    // The smaller gap to the top or bottom edge: 5 pixels with a fade of 20 give a
                    // quarter of the alpha. A line partly outside has a negative gap and is
                    // clamped to 0, so it is skipped; without a fade it is still drawn.
                    const float distance = std::min(top - r.y, r.y + r.height - bottom);
                    c.alpha *= std::clamp(distance / mFade, 0.0f, 1.0f);
                }
                if (c.alpha > 0)
                    UI_DrawTextLine(*drawing, *font, text, r, top + font->GetAscent(), kControlAlignmentLeft,
                                    pennet::kTextTruncationNone, c);
            }
            top += line;
        }
    }
    UI_ControlView::UI_Draw(drawing);
}

bool UI_TextCrawl::UI_DoMouseEvent(UI_Node*, const MouseEvent& event) {
    // Hover handlers run in the next call and may release this node.
    const boost::intrusive_ptr<UI_Node> keep(this);
    UI_ReportHover(*this, event);
    return false;
}

} // namespace qirui::ui
