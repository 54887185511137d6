#pragma once

// The services the canvas bootstrap installs in a host that lacks the toolkit's: a node manager, an
// error manager that turns every reported error into std::runtime_error, and a localizer that
// answers each localizable text with its default text. Internal to the library.

#include <cstdint>
#include <string>
#include <string_view>

#include <boost/function.hpp>

#include "qircore/Error.hpp"
#include "qircore/Localizer.hpp"
#include "qircore/UString.hpp"
#include "qirui/UI_NodeManager.hpp"

namespace qirmirtkiv {

/// The toolkit's node manager of the canvas host; made, it is the installed one.
class QIROSNodeManager final : public qirui::ui::OS_NodeManager {
public:
    QIROSNodeManager() = default;
    ~QIROSNodeManager() override;
};

class QIRErrorManager final : public qircore::config::ErrorManager {
public:
    QIRErrorManager() = default;
    ~QIRErrorManager() override;

    /// Calls `function` and returns its result; when it throws, writes "Exception: " and the
    /// exception's text (or "unknown" for an exception that is no std::exception) and an end of line
    /// to std::cerr and returns 1. An empty function throws the function object's own error.
    std::int32_t RunGuarded(const boost::function<std::int32_t()>& function) override;
    /// Throws std::runtime_error with FormatReportedError of the text and the four values; the
    /// level, the two numbers and the flag play no part.
    [[noreturn]] void ReportError(qircore::ErrorLevel level, const char* text, std::int32_t errorGroup,
                                  std::int32_t errorCode, bool flag, const qircore::ReplacementValue& r1,
                                  const qircore::ReplacementValue& r2, const qircore::ReplacementValue& r3,
                                  const qircore::ReplacementValue& r4) override;
};

class QIRLocalizer final : public qircore::config::Localizer {
public:
    QIRLocalizer() = default;
    ~QIRLocalizer() override;

    /*
        No translations: a key that starts with "($$$/" loses its first character and a closing ")"
        at its end; then a key without the prefix "$$$/" yields the empty text (no translation), any
        other the text after its first "=", or the whole key when it has none, as 16-bit text.
    */
    qircore::UString GetLocalizedString(std::string_view key) override;
    /// Keeps nothing, so does nothing.
    void PurgeCache() override;
};

/// The text of a reported error: `text` after its first "=" when it has one (a localizable text
/// keeps its default text), not localized, with the values in place of "^1" to "^4".
std::string FormatReportedError(std::string_view text, const qircore::ReplacementValues& values);

} // namespace qirmirtkiv
