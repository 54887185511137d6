/*
 * Builds two kinds of text: one that borrows the caller's characters and one that shares an owned
 * copy.
 */
#include "qircore/ImmutableString.hpp"

#include <cstring>

namespace qircore {

constinit const ImmutableString ImmutableString::sNullString{};

ImmutableString ImmutableString::CreateStatic(const char* text) {
    ImmutableString result;
    if (text) {
        result.text_ = text;
        result.size_ = std::strlen(text);
    }
    return result;
}

ImmutableString ImmutableString::CreateDynamic(std::string_view text) {
    ImmutableString result;
    result.owned_ = std::make_shared<const std::string>(text);
    // Copies of the result share the owned string, so this pointer stays valid for them too.
    result.text_ = result.owned_->c_str();
    result.size_ = result.owned_->size();
    return result;
}

} // namespace qircore
