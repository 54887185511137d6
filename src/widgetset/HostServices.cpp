/*
 * Gives the toolkit services with a minimum of behaviour. Reported errors become exceptions:
 * ReportError formats the text and throws, and RunGuarded turns what escapes its function into a
 * line on std::cerr and a result of 1. Localization only cuts the default text out of the key.
 */
#include "widgetset/HostServices.hpp"

#include <exception>
#include <iostream>
#include <stdexcept>

namespace qirmirtkiv {

QIROSNodeManager::~QIROSNodeManager() = default;

QIRErrorManager::~QIRErrorManager() = default;

std::int32_t QIRErrorManager::RunGuarded(const boost::function<std::int32_t()>& function) {
    try {
        return function();
    } catch (const std::exception& error) {
        std::cerr << "Exception: " << error.what() << std::endl;
    } catch (...) {
        std::cerr << "Exception: unknown" << std::endl;
    }
    return 1;
}

void QIRErrorManager::ReportError(qircore::ErrorLevel, const char* text, std::int32_t, std::int32_t, bool,
                                  const qircore::ReplacementValue& r1, const qircore::ReplacementValue& r2,
                                  const qircore::ReplacementValue& r3, const qircore::ReplacementValue& r4) {
    throw std::runtime_error(FormatReportedError(text ? text : "", {r1, r2, r3, r4}));
}

std::string FormatReportedError(std::string_view text, const qircore::ReplacementValues& values) {
    const std::size_t equals = text.find('=');
    std::string message(equals == std::string_view::npos ? text : text.substr(equals + 1));
    // Values go in after the cut, so an equals sign inside a value is not taken for the separator:
    // "$$$/E=Bad ^1" with "a=b" gives "Bad a=b".
    qircore::ApplyReplacementValues(message, values);
    return message;
}

QIRLocalizer::~QIRLocalizer() = default;

qircore::UString QIRLocalizer::GetLocalizedString(std::string_view key) {
    if (key.starts_with("($$$/")) {
        key.remove_prefix(1);
        // Only a key that opened with a parenthesis loses the closing one: "($$$/M=Open)" gives
        // "Open", while "$$$/M=Size (cm)" keeps its end.
        if (key.ends_with(')')) key.remove_suffix(1);
    }
    if (!key.starts_with("$$$/")) return {};
    const std::size_t equals = key.find('=');
    return qircore::UTF8to16(equals == std::string_view::npos ? key : key.substr(equals + 1));
}

void QIRLocalizer::PurgeCache() {}

} // namespace qirmirtkiv
