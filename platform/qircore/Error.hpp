#pragma once

// Error reporting of the core library: `ThrowError`, its exception and the error manager.

#include "qircore/UString.hpp"

#include <boost/function.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace qircore {

/// The severity passed to ThrowError (callers pass 0 for contract violations, 1 for failed
/// conversions and casts).
using ErrorLevel = std::int32_t;

/// One value put into an error text in place of "^1" to "^4".
class ReplacementValue {
public:
    enum class Kind { kNone, kInt64, kUInt64, kDouble, kString, kOther };

    /// No value: its placeholder stays in the text.
    constexpr ReplacementValue() noexcept = default;
    /// Signed integers become kInt64, unsigned ones (bool included) kUInt64.
    template <typename Integer, std::enable_if_t<std::is_integral_v<Integer>, int> = 0>
    constexpr ReplacementValue(Integer value) noexcept {
        if constexpr (std::is_signed_v<Integer>) {
            kind_ = Kind::kInt64;
            int64_ = value;
        } else {
            kind_ = Kind::kUInt64;
            uint64_ = value;
        }
    }
    constexpr ReplacementValue(double value) noexcept : kind_(Kind::kDouble), double_(value) {}
    ReplacementValue(UString value) : kind_(Kind::kString), string_(std::move(value)) {}
    /// UTF-8 text, held as a kString.
    explicit ReplacementValue(std::string_view utf8);
    /// A value the text cannot show (it prints as "<<<bad replacement value>>>").
    static ReplacementValue Other(const void* value) noexcept;

    Kind GetKind() const noexcept { return kind_; }
    std::int64_t GetInt64() const noexcept { return int64_; }
    std::uint64_t GetUInt64() const noexcept { return uint64_; }
    double GetDouble() const noexcept { return double_; }
    const UString& GetString() const noexcept { return string_; }
    const void* GetOther() const noexcept { return other_; }

    /// The text of the value: numbers in the default stream format ("42", "0.5"), strings in
    /// UTF-8, kOther as "<<<bad replacement value>>>"; kNone gives no text.
    std::string AsText() const;

private:
    Kind kind_ = Kind::kNone;
    std::int64_t int64_ = 0;
    std::uint64_t uint64_ = 0;
    double double_ = 0;
    UString string_;
    const void* other_ = nullptr;
};

using ReplacementValues = std::array<ReplacementValue, 4>;

/// The core library's exception, raised by ThrowError through the built-in error manager.
/// what() is the message: the text localized (its default text when there is no
/// translation), with the first "^1" to "^4" each replaced by its value.
class Error : public std::runtime_error {
public:
    Error(ErrorLevel level, std::string text, std::int32_t errorGroup, std::int32_t errorCode, bool flag,
          ReplacementValues replacements);

    ErrorLevel GetErrorLevel() const noexcept { return level_; }
    /// The text as given to ThrowError, localizable key included.
    const std::string& GetText() const noexcept { return text_; }
    std::int32_t GetErrorGroup() const noexcept { return group_; }
    std::int32_t GetErrorCode() const noexcept { return code_; }
    bool GetFlag() const noexcept { return flag_; }
    const ReplacementValues& GetReplacementValues() const noexcept { return replacements_; }
    /// what() as UTF-16.
    UString GetMessage() const;

private:
    ErrorLevel level_;
    std::string text_;
    std::int32_t group_;
    std::int32_t code_;
    bool flag_;
    ReplacementValues replacements_;
};

/// Replaces the first occurrence of `placeholder` in `text` by the value's text (AsText). A value
/// of no kind, or a placeholder that does not occur, leaves the text as it is.
void ApplyReplacementValue(std::string& text, std::string_view placeholder, const ReplacementValue& value);
/// The four values in place of "^1" to "^4", in that order.
void ApplyReplacementValues(std::string& text, const ReplacementValues& values);

/// The message of an error: `text` localized through the installed localizer (for a
/// localizable text without translation its default text; another text as it stands), then
/// the first occurrence of "^1" replaced by the first value, "^2" by the second and so on.
std::string FormatErrorMessage(std::string_view text, const ReplacementValues& replacements);

/// Reports an error through the installed error manager (config::ErrorManager::ReportError).
/// Never returns: should the manager's report return, qircore::Error is thrown. `text` is a
/// localizable text such as "$$$/qircore/utility/Error/InvalidTypeConversion=Invalid type
/// conversion."; null counts as "". The two numbers and the flag are passed through.
[[noreturn]] void ThrowError(ErrorLevel level, const char* text, std::int32_t errorGroup = 0,
                             std::int32_t errorCode = 0, bool flag = false, const ReplacementValue& r1 = {},
                             const ReplacementValue& r2 = {}, const ReplacementValue& r3 = {},
                             const ReplacementValue& r4 = {});

namespace config {

/// Collects errors to report later; the stand-in defers nothing.
class DeferredErrorReporter {
public:
    virtual ~DeferredErrorReporter();
};

/// The process's error policy. A host derives from it and installs it with Set.
class ErrorManager {
public:
    ErrorManager() = default;
    ErrorManager(const ErrorManager&) = delete;
    ErrorManager& operator=(const ErrorManager&) = delete;
    /// An error manager that is still installed uninstalls itself.
    virtual ~ErrorManager();

    /// Frees caches on low memory; does nothing by default.
    virtual void PurgeMemory();
    /// Nesting count of "show errors later" sections; the stand-in only counts (never below 0).
    virtual void IncrementLazilyDisplayErrors();
    virtual void DecrementLazilyDisplayErrors();
    /// Calls `function` and returns its result. By default an exception from it (an empty
    /// function raises boost::bad_function_call) is written to std::cerr as "Error: " and its
    /// text, and the result is 1.
    virtual std::int32_t RunGuarded(const boost::function<std::int32_t()>& function);
    /// Null by default: errors are reported at once.
    virtual std::unique_ptr<DeferredErrorReporter> NewDeferredErrorReporter();
    /// Called by ThrowError with its arguments; by default throws qircore::Error.
    virtual void ReportError(ErrorLevel level, const char* text, std::int32_t errorGroup,
                             std::int32_t errorCode, bool flag, const ReplacementValue& r1,
                             const ReplacementValue& r2, const ReplacementValue& r3,
                             const ReplacementValue& r4);

    std::int32_t GetLazilyDisplayErrorsDepth() const noexcept { return lazy_depth_; }

    /// Installs `manager` (not owned; null restores the built-in one) and returns the one
    /// installed before (null when it was the built-in one).
    static ErrorManager* Set(ErrorManager* manager);
    /// The installed error manager, else the built-in one; never null.
    static ErrorManager* Get();

private:
    std::int32_t lazy_depth_ = 0;
};

} // namespace config

} // namespace qircore
