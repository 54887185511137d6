/*
 * Inserts a string_t with an unformatted write, so the stream's field width is ignored.
 */
#include "values/string.hpp"

#include <ostream>

namespace tolvu {
namespace version_1 {

std::ostream& operator<<(std::ostream& out, const string_t& x) {
    return out.write(x.data(), static_cast<std::streamsize>(x.size()));
}

} // namespace version_1
} // namespace tolvu
