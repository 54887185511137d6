#include "qirui/UI_Slider.hpp"

#include "qirui/InputCapture.hpp"
#include "qirui/UI_NodeManager.hpp"

#include "pennet/Surface.hpp"

#include <algorithm>
#include <cmath>

namespace qirui::ui {

class UI_Slider::DragCapture final : public InputCapture {
public:
    DragCapture(UI_Slider* slider, const MouseEvent& press)
        : InputCapture(slider, press), mSlider(slider), mSaved(slider->GetValue()) {}

    void StartCapture() override {
        mSlider->BeginInteractiveChange();
        Follow(GetInitialMouseEvent());
    }
    void EndCapture() override {
        if (HasBeenCancelled()) {
            mSlider->SetValue(mSaved);
            mSlider->CancelInteractiveChange();
            return;
        }
        mSlider->FinishInteractiveChange();
    }
    bool DoMouseEvent(const MouseEvent& event) override {
        if (event.IsAction(kMouseActionMove)) Follow(event);
        return true;
    }

private:
    void Follow(const MouseEvent& event) {
        mSlider->SetValue(mSlider->ValueAtPoint(event.GetLocalPoint()));
        mSlider->ContinueInteractiveChange(event.GetModKeys());
    }

    UI_Slider* mSlider; // the captured node, kept alive by the capture
    double mSaved;
};

UI_Slider::UI_Slider(std::int32_t direction, bool flag) : mDirection(direction), mFlag(flag) {}
UI_Slider::~UI_Slider() = default;

float UI_Slider::GetDefaultSliderSize(std::int32_t) noexcept {
    return 21;
}

void UI_Slider::SetExtent(const std::pair<double, double>& extent) {
    std::pair<double, double> e = extent;
    if (e.second < e.first) std::swap(e.first, e.second);
    if (e == mExtent) return;
    mExtent = e;
    SetValue(mValue);
    UI_Invalidate();
}

void UI_Slider::SetValue(double value) {
    if (!std::isnan(value)) value = std::clamp(value, mExtent.first, mExtent.second);
    if (value == mValue || (std::isnan(value) && std::isnan(mValue))) return;
    mValue = value;
    UI_Invalidate();
}

double UI_Slider::ValueAtPoint(const PointT<float>& point) const {
    const RectT<float> r = UI_GetLocalRectF(false);
    const bool vertical = mDirection == 1;
    const double track = (vertical ? r.height : r.width) - kThumbLength;
    if (!(track > 0)) return mExtent.first;
    double t =
        vertical ? (r.height - kThumbLength / 2 - point.y) / track : (point.x - kThumbLength / 2) / track;
    t = std::clamp(t, 0.0, 1.0);
    return mExtent.first + t * (mExtent.second - mExtent.first);
}

void UI_Slider::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    const RectT<float> r = UI_GetLocalRectF(false);
    const bool vertical = mDirection == 1;
    const double span = mExtent.second - mExtent.first;
    const double t = std::isnan(mValue) || !(span > 0) ? 0 : (mValue - mExtent.first) / span;
    const pennet::ColorRGBA trackColor = GetColor(19);
    const pennet::ColorRGBA thumbColor = GetColor(IsDisabled() ? GetDefaultTextDisabledColorID() : 232);
    if (vertical) {
        const float track = r.height - kThumbLength;
        surface.FillRect({r.x + r.width / 2 - 1, r.y + kThumbLength / 2, 2, std::max(0.0f, track)},
                         trackColor);
        const float y = r.y + track * static_cast<float>(1 - t);
        surface.FillRect({r.x + 2, y, r.width - 4, kThumbLength}, thumbColor);
    } else {
        const float track = r.width - kThumbLength;
        surface.FillRect({r.x + kThumbLength / 2, r.y + r.height / 2 - 1, std::max(0.0f, track), 2},
                         trackColor);
        const float x = r.x + track * static_cast<float>(t);
        surface.FillRect({x, r.y + 2, kThumbLength, r.height - 4}, thumbColor);
    }
    UI_Node::UI_Draw(drawing);
}

bool UI_Slider::UI_DoMouseEvent(UI_Node*, const MouseEvent& event) {
    if (!event.IsAction(kMouseActionDown) || !event.IsButton(kMouseButtonPrimary) || IsDisabled())
        return false;
    UI_GainKeyboardFocus(kFocusReasonMouse);
    UI_NodeManager::Get()->BeginInputCapture(new DragCapture(this, event));
    return true;
}

bool UI_Slider::UI_DoKeyboardEvent(UI_Node*, const KeyboardEvent& event) {
    if (!event.IsActionKeyDown() || IsDisabled()) return false;
    const std::int32_t key = event.GetKeyCode();
    double direction = 0;
    if (key == kKeyRight || key == kKeyUp) direction = 1;
    if (key == kKeyLeft || key == kKeyDown) direction = -1;
    if (direction == 0) return false;
    BeginInteractiveChange();
    SetValue((std::isnan(mValue) ? mExtent.first : mValue) +
             direction * (mExtent.second - mExtent.first) / 100);
    ContinueInteractiveChange(event.GetModKey());
    FinishInteractiveChange();
    return true;
}

} // namespace qirui::ui
