// The regular expression engine: RegexPattern over Boost.Regex, built as a library of its own that
// the controls open when they compile their first pattern (see controls/RegexEngine.hpp).

#include "controls/RegexEngine.hpp"

#include <boost/regex.hpp>

#include <stdexcept>

namespace {

using namespace qirmirtkiv::controls;

class BoostRegexPattern final : public RegexPattern {
public:
    explicit BoostRegexPattern(const std::string& pattern) : mPattern(pattern) {}

    std::int32_t Match(const std::string& text, const std::string& format,
                       std::string* rewritten) const override {
        boost::smatch match;
        try {
            if (!boost::regex_match(text, match, mPattern, boost::match_default | boost::match_partial))
                return kRegexNoMatch;
        } catch (const std::runtime_error&) {
            // Boost gives up on a match that takes too long or too much memory.
            return kRegexNoMatch;
        }
        if (!match[0].matched) return kRegexPartialMatch;
        if (!rewritten) return kRegexFullMatch;
        try {
            *rewritten = match.format(format, boost::format_all | boost::format_no_copy);
        } catch (const std::runtime_error&) {
            // A format Boost cannot read rewrites nothing.
            *rewritten = text;
        }
        return kRegexFullMatch;
    }

private:
    boost::regex mPattern;
};

} // namespace

// A new compiled pattern, owned by the caller.
extern "C" [[gnu::visibility("default")]] RegexPattern* qmk_compile_regex(const std::string& pattern) {
    return new BoostRegexPattern(pattern);
}
