/*
 * Turns an error text with placeholders into a localized message and raises it through a
 * replaceable manager. ThrowError hands the error to the current ErrorManager, whose own
 * ReportError throws an Error; the Error constructor formats the message by looking up the text
 * and then filling in the replacement values. The installed manager is a process-wide atomic
 * pointer, with a built-in manager standing in when it is null.
 */
#include "qircore/Error.hpp"

#include "qircore/Localizer.hpp"

#include <atomic>
#include <iostream>
#include <locale>
#include <sstream>

namespace qircore {

namespace {

std::atomic<config::ErrorManager*> installed{nullptr};

config::ErrorManager& builtin_manager() {
    // Never destroyed: errors may still be raised while other statics go away.
    static config::ErrorManager* const instance = new config::ErrorManager;
    return *instance;
}

template <typename Number> std::string stream_text(Number value) {
    std::ostringstream out;
    // The classic locale keeps numbers the same whatever the global locale is: 1234567 is never
    // written with digit grouping.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

} // namespace

ReplacementValue::ReplacementValue(std::string_view utf8) : kind_(Kind::kString), string_(UTF8to16(utf8)) {}

ReplacementValue ReplacementValue::Other(const void* value) noexcept {
    ReplacementValue result;
    result.kind_ = Kind::kOther;
    result.other_ = value;
    return result;
}

std::string ReplacementValue::AsText() const {
    switch (kind_) {
    case Kind::kNone:
        return {};
    case Kind::kInt64:
        return stream_text(int64_);
    case Kind::kUInt64:
        return stream_text(uint64_);
    case Kind::kDouble:
        return stream_text(double_);
    case Kind::kString:
        return UTF16to8(string_);
    case Kind::kOther:
        break;
    }
    // Reached for kOther, whose pointer is kept but has no text form.
    return "<<<bad replacement value>>>";
}

std::string FormatErrorMessage(std::string_view text, const ReplacementValues& replacements) {
    std::string message;
    // A translation wins; failing that, a text with '=' and a non-empty key yields its default
    // part, and anything else is used as it stands. Untranslated,
    // "$$$/qircore/filesupport/Error/CannotCreateFolder=The folder ^1 could not be created."
    // becomes "The folder ^1 could not be created." before the values go in.
    const UString localized = config::Localizer::Get()->GetLocalizedString(text);
    if (!localized.empty()) {
        message = UTF16to8(localized);
    } else if (text.find('=') != std::string_view::npos && !config::LocalizationKey(text).empty()) {
        message = config::LocalizationDefault(text);
    } else {
        message = text;
    }
    ApplyReplacementValues(message, replacements);
    return message;
}

void ApplyReplacementValue(std::string& text, std::string_view placeholder, const ReplacementValue& value) {
    // A value of kind kNone leaves its placeholder in the text, whereas an empty string removes
    // it.
    if (value.GetKind() == ReplacementValue::Kind::kNone) return;
    // Only the first occurrence is replaced; a text without the placeholder stays unchanged.
    const std::size_t at = text.find(placeholder);
    if (at != std::string::npos) text.replace(at, placeholder.size(), value.AsText());
}

void ApplyReplacementValues(std::string& text, const ReplacementValues& values) {
    static constexpr std::string_view placeholders[] = {"^1", "^2", "^3", "^4"};
    // The value at index i fills "^" followed by i + 1, so values must not outnumber the
    // placeholders.
    for (std::size_t i = 0; i < values.size(); ++i) ApplyReplacementValue(text, placeholders[i], values[i]);
}

// The base class is initialized first, so the message is formatted while text and replacements are
// still intact; only then are they moved into the members. what() is therefore fixed at
// construction, and a later change of localization does not alter it.
Error::Error(ErrorLevel level, std::string text, std::int32_t errorGroup, std::int32_t errorCode, bool flag,
             ReplacementValues replacements)
    : std::runtime_error(FormatErrorMessage(text, replacements)), level_(level), text_(std::move(text)),
      group_(errorGroup), code_(errorCode), flag_(flag), replacements_(std::move(replacements)) {}

UString Error::GetMessage() const {
    return UTF8to16(what());
}

void ThrowError(ErrorLevel level, const char* text, std::int32_t errorGroup, std::int32_t errorCode,
                bool flag, const ReplacementValue& r1, const ReplacementValue& r2, const ReplacementValue& r3,
                const ReplacementValue& r4) {
    // A null text must be replaced here, because Error takes a std::string, which cannot be built
    // from a null pointer.
    const char* const safe_text = text ? text : "";
    config::ErrorManager::Get()->ReportError(level, safe_text, errorGroup, errorCode, flag, r1, r2, r3, r4);
    // Callers rely on ThrowError not returning, whatever the installed manager does.
    throw Error(level, safe_text, errorGroup, errorCode, flag, ReplacementValues{r1, r2, r3, r4});
}

namespace config {

DeferredErrorReporter::~DeferredErrorReporter() = default;

ErrorManager::~ErrorManager() {
    ErrorManager* self = this;
    // Clears the slot only if this manager is the installed one, so destroying another manager
    // leaves the current one in place. Afterwards Get falls back to the built-in manager.
    installed.compare_exchange_strong(self, nullptr);
}

void ErrorManager::PurgeMemory() {}

void ErrorManager::IncrementLazilyDisplayErrors() {
    ++lazy_depth_;
}

void ErrorManager::DecrementLazilyDisplayErrors() {
    // Stops at zero, so a surplus decrement does not cancel a later increment.
    if (lazy_depth_ > 0) --lazy_depth_;
}

// Gives the function's own result, or 1 after writing what was thrown to std::cerr. An empty
// boost::function also ends up here, since calling it throws an exception derived from
// std::exception.
std::int32_t ErrorManager::RunGuarded(const boost::function<std::int32_t()>& function) {
    try {
        return function();
    } catch (const std::exception& error) {
        std::cerr << "Error: " << error.what() << std::endl;
    } catch (...) {
        std::cerr << "Error: unknown" << std::endl;
    }
    return 1;
}

std::unique_ptr<DeferredErrorReporter> ErrorManager::NewDeferredErrorReporter() {
    return nullptr;
}

void ErrorManager::ReportError(ErrorLevel level, const char* text, std::int32_t errorGroup,
                               std::int32_t errorCode, bool flag, const ReplacementValue& r1,
                               const ReplacementValue& r2, const ReplacementValue& r3,
                               const ReplacementValue& r4) {
    throw Error(level, text ? text : "", errorGroup, errorCode, flag, ReplacementValues{r1, r2, r3, r4});
}

ErrorManager* ErrorManager::Set(ErrorManager* manager) {
    // Only the pointer is stored, so the manager must stay alive while installed. The result is
    // the previous pointer, null if the built-in manager was in use; passing that null back
    // restores it.
    return installed.exchange(manager);
}

ErrorManager* ErrorManager::Get() {
    ErrorManager* current = installed.load();
    return current ? current : &builtin_manager();
}

} // namespace config

} // namespace qircore
