#include "qirui/ActionRecorder.hpp"

namespace qirui::ui {

ActionRecorder* ActionRecorder::GetInstance() {
    // Never destroyed: a host may shut it down from an exit-time destructor.
    static ActionRecorder* const instance = new ActionRecorder;
    return instance;
}

} // namespace qirui::ui
