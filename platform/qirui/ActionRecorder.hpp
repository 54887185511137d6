#pragma once

// The toolkit's action recorder: the process-wide recorder of the user's actions for scripting.
// The stand-in records nothing; it only follows the recorder's life, so a host's shut-down can be
// checked.

namespace qirui::ui {

class ActionRecorder {
public:
    ActionRecorder(const ActionRecorder&) = delete;
    ActionRecorder& operator=(const ActionRecorder&) = delete;

    /// The recorder, made on first use; never null.
    static ActionRecorder* GetInstance();

    /// Ends recording for the rest of the process; a second call does nothing.
    void ShutDown() noexcept { mShutDown = true; }
    bool IsShutDown() const noexcept { return mShutDown; }

private:
    ActionRecorder() = default;
    bool mShutDown = false;
};

} // namespace qirui::ui
