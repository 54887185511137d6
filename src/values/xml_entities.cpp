/*
 * Turns 8-bit text into character references and back, using one constant table of 256 names and
 * code points. The table is copied once into entity_t rows, and two indexes of pointers to those
 * rows, one per key, are sorted on first use. Escaping searches the code point index byte by byte;
 * unescaping cuts out the body between '&' and ';' and passes it to code_point_of, which parses
 * digits or searches the name index. Both searches are binary, so each must compare in the order
 * its index was sorted by. The indexes borrow the rows, so the table must not change once it is
 * built.
 */
#include "values/xml_entities.hpp"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace tolvu {
namespace version_1 {

namespace {

// A literal type, so the rows can be checked at compile time; the string_t names are made from
// them at run time.
struct entity_row_t {
    const char* name;
    std::uint32_t code_point;
};

// By code point; only the indexes are searched.
constexpr entity_row_t entity_rows[] = {
    {"tab", 9},        {"lf", 10},        {"cr", 13},       {"quot", 34},     {"amp", 38},
    {"apos", 39},      {"lt", 60},        {"gt", 62},       {"nbsp", 160},    {"iexcl", 161},
    {"cent", 162},     {"pound", 163},    {"curren", 164},  {"yen", 165},     {"brvbar", 166},
    {"sect", 167},     {"uml", 168},      {"copy", 169},    {"ordf", 170},    {"laquo", 171},
    {"not", 172},      {"shy", 173},      {"reg", 174},     {"macr", 175},    {"deg", 176},
    {"plusmn", 177},   {"sup2", 178},     {"sup3", 179},    {"acute", 180},   {"micro", 181},
    {"para", 182},     {"middot", 183},   {"cedil", 184},   {"sup1", 185},    {"ordm", 186},
    {"raquo", 187},    {"frac14", 188},   {"frac12", 189},  {"frac34", 190},  {"iquest", 191},
    {"Agrave", 192},   {"Aacute", 193},   {"Acirc", 194},   {"Atilde", 195},  {"Auml", 196},
    {"Aring", 197},    {"AElig", 198},    {"Ccedil", 199},  {"Egrave", 200},  {"Eacute", 201},
    {"Ecirc", 202},    {"Euml", 203},     {"Igrave", 204},  {"Iacute", 205},  {"Icirc", 206},
    {"Iuml", 207},     {"ETH", 208},      {"Ntilde", 209},  {"Ograve", 210},  {"Oacute", 211},
    {"Ocirc", 212},    {"Otilde", 213},   {"Ouml", 214},    {"times", 215},   {"Oslash", 216},
    {"Ugrave", 217},   {"Uacute", 218},   {"Ucirc", 219},   {"Uuml", 220},    {"Yacute", 221},
    {"THORN", 222},    {"szlig", 223},    {"agrave", 224},  {"aacute", 225},  {"acirc", 226},
    {"atilde", 227},   {"auml", 228},     {"aring", 229},   {"aelig", 230},   {"ccedil", 231},
    {"egrave", 232},   {"eacute", 233},   {"ecirc", 234},   {"euml", 235},    {"igrave", 236},
    {"iacute", 237},   {"icirc", 238},    {"iuml", 239},    {"eth", 240},     {"ntilde", 241},
    {"ograve", 242},   {"oacute", 243},   {"ocirc", 244},   {"otilde", 245},  {"ouml", 246},
    {"divide", 247},   {"oslash", 248},   {"ugrave", 249},  {"uacute", 250},  {"ucirc", 251},
    {"uuml", 252},     {"yacute", 253},   {"thorn", 254},   {"yuml", 255},    {"OElig", 338},
    {"oelig", 339},    {"Scaron", 352},   {"scaron", 353},  {"Yuml", 376},    {"fnof", 402},
    {"circ", 710},     {"tilde", 732},    {"Alpha", 913},   {"Beta", 914},    {"Gamma", 915},
    {"Delta", 916},    {"Epsilon", 917},  {"Zeta", 918},    {"Eta", 919},     {"Theta", 920},
    {"Iota", 921},     {"Kappa", 922},    {"Lambda", 923},  {"Mu", 924},      {"Nu", 925},
    {"Xi", 926},       {"Omicron", 927},  {"Pi", 928},      {"Rho", 929},     {"Sigma", 931},
    {"Tau", 932},      {"Upsilon", 933},  {"Phi", 934},     {"Chi", 935},     {"Psi", 936},
    {"Omega", 937},    {"alpha", 945},    {"beta", 946},    {"gamma", 947},   {"delta", 948},
    {"epsilon", 949},  {"zeta", 950},     {"eta", 951},     {"theta", 952},   {"iota", 953},
    {"kappa", 954},    {"lambda", 955},   {"mu", 956},      {"nu", 957},      {"xi", 958},
    {"omicron", 959},  {"pi", 960},       {"rho", 961},     {"sigmaf", 962},  {"sigma", 963},
    {"tau", 964},      {"upsilon", 965},  {"phi", 966},     {"chi", 967},     {"psi", 968},
    {"omega", 969},    {"thetasym", 977}, {"upsih", 978},   {"piv", 982},     {"ensp", 8194},
    {"emsp", 8195},    {"thinsp", 8201},  {"zwnj", 8204},   {"zwj", 8205},    {"lrm", 8206},
    {"rlm", 8207},     {"ndash", 8211},   {"mdash", 8212},  {"lsquo", 8216},  {"rsquo", 8217},
    {"sbquo", 8218},   {"ldquo", 8220},   {"rdquo", 8221},  {"bdquo", 8222},  {"dagger", 8224},
    {"Dagger", 8225},  {"bull", 8226},    {"hellip", 8230}, {"permil", 8240}, {"prime", 8242},
    {"Prime", 8243},   {"lsaquo", 8249},  {"rsaquo", 8250}, {"oline", 8254},  {"frasl", 8260},
    {"euro", 8364},    {"image", 8465},   {"weierp", 8472}, {"real", 8476},   {"trade", 8482},
    {"alefsym", 8501}, {"larr", 8592},    {"uarr", 8593},   {"rarr", 8594},   {"darr", 8595},
    {"harr", 8596},    {"crarr", 8629},   {"lArr", 8656},   {"uArr", 8657},   {"rArr", 8658},
    {"dArr", 8659},    {"hArr", 8660},    {"forall", 8704}, {"part", 8706},   {"exist", 8707},
    {"empty", 8709},   {"nabla", 8711},   {"isin", 8712},   {"notin", 8713},  {"ni", 8715},
    {"prod", 8719},    {"sum", 8721},     {"minus", 8722},  {"lowast", 8727}, {"radic", 8730},
    {"prop", 8733},    {"infin", 8734},   {"ang", 8736},    {"and", 8743},    {"or", 8744},
    {"cap", 8745},     {"cup", 8746},     {"int", 8747},    {"there4", 8756}, {"sim", 8764},
    {"cong", 8773},    {"asymp", 8776},   {"ne", 8800},     {"equiv", 8801},  {"le", 8804},
    {"ge", 8805},      {"sub", 8834},     {"sup", 8835},    {"nsub", 8836},   {"sube", 8838},
    {"supe", 8839},    {"oplus", 8853},   {"otimes", 8855}, {"perp", 8869},   {"sdot", 8901},
    {"lceil", 8968},   {"rceil", 8969},   {"lfloor", 8970}, {"rfloor", 8971}, {"lang", 9001},
    {"rang", 9002},    {"loz", 9674},     {"spades", 9824}, {"clubs", 9827},  {"hearts", 9829},
    {"diams", 9830},
};

// Adding or removing a row stops the build until this count is changed too. Duplicates are not
// detected, so a new row needs a name and a code point that no other row has.
static_assert(std::size(entity_rows) == 256);

constexpr const char* range_error_name = "entity name not found";
constexpr const char* range_error_code_point = "code point not found";

// Byte order of names over explicit ranges, so that a body holding a NUL cannot match a shorter name.
int compare_bytes(const char* a, std::size_t na, const char* b, std::size_t nb) noexcept {
    // Only the common length is compared byte by byte, so neither range is read past its end.
    const std::size_t n = std::min(na, nb);
    for (std::size_t i = 0; i != n; ++i) {
        // The cast fixes the order whatever the sign of plain char: byte 0xE9 counts as -23 and
        // sorts before 'A' (65). Sorting and searching by name both come through here, so they
        // cannot disagree.
        const auto x = static_cast<signed char>(a[i]);
        const auto y = static_cast<signed char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // With equal common bytes the shorter name comes first: "sub" against "sube" gives -1.
    return na < nb ? -1 : (na == nb ? 0 : 1);
}

entity_index_t::const_iterator find_by_name(const char* name, std::size_t n) {
    // The key is a pointer with a length, not a terminated string, so a body can be searched in
    // place within the text being unescaped. That is why the comparison captures n.
    const entity_index_t& index = entity_name_index();
    auto p = std::lower_bound(index.begin(), index.end(), name, [n](const entity_t* row, const char* key) {
        return compare_bytes(row->name.data(), row->name.size(), key, n) < 0;
    });
    // The lower bound is only the first row not below the key, so equality is still to be checked:
    // "amq" lands on "and" and is refused.
    if (p != index.end() && compare_bytes((*p)->name.data(), (*p)->name.size(), name, n) == 0) return p;
    return index.end();
}

std::uint32_t code_point_of(const char* first, const char* last) {
    // A lone '#' fails the length test, goes on to the name search and ends in the exception
    // there.
    if (last - first >= 2 && first[0] == '#') {
        std::uint32_t value = 0;
        // Only a lower-case 'x' selects hexadecimal. "#X41" goes to the decimal parser, which
        // stops at the 'X' and leaves 0.
        if (first[1] == 'x')
            parse_hex_digits(first + 2, last, value);
        else
            parse_decimal_digits(first + 1, last, value);
        return value;
    }
    auto p = find_by_name(first, static_cast<std::size_t>(last - first));
    // find_by_name returns the end of this same static index, which is what makes the two
    // iterators comparable.
    if (p == entity_name_index().end()) throw std::range_error(range_error_name);
    return (*p)->code_point;
}

// The result -1 lies outside 0 to 15, so parse_hex_digits can stop on the sign alone.
int hex_digit_value(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Taking an unsigned char matters: byte 0xE9 is looked up as 233 and finds "eacute", where a
// negative char would widen to a huge code point. The pointer refers to a row of the static table
// and is not the caller's to delete.
const entity_t* entity_of_byte(unsigned char c) {
    auto p = find_entity_by_code_point(c);
    return p == entity_code_point_index().end() ? nullptr : *p;
}

entity_index_t make_index(entity_index_t::key_t key) {
    // The table is complete before the first address is taken. The pointers stored below would
    // dangle if its rows were moved later.
    const entity_table_t& table = build_entity_tables();
    entity_index_t index{key, {}};
    index.rows.reserve(table.size());
    for (const entity_t& row : table) index.rows.push_back(&row);
    // std::sort does not keep equal elements in order, which is harmless here because both names
    // and code points are unique.
    if (key == entity_index_t::key_t::code_point) {
        std::sort(index.rows.begin(), index.rows.end(),
                  [](const entity_t* a, const entity_t* b) { return a->code_point < b->code_point; });
    } else {
        std::sort(index.rows.begin(), index.rows.end(), [](const entity_t* a, const entity_t* b) {
            return compare_bytes(a->name.data(), a->name.size(), b->name.data(), b->name.size()) < 0;
        });
    }
    return index;
}

} // namespace

const entity_table_t& build_entity_tables() {
    // Initialization of a local static is thread-safe, and if it throws, the next call tries
    // again. The table is finished while an index is still being built, so it is also destroyed
    // after the indexes that point into it.
    static const entity_table_t table = [] {
        entity_table_t t;
        t.reserve(std::size(entity_rows));
        for (const entity_row_t& row : entity_rows) t.push_back(entity_t{string_t(row.name), row.code_point});
        return t;
    }();
    return table;
}

const entity_index_t& entity_code_point_index() {
    static const entity_index_t index = make_index(entity_index_t::key_t::code_point);
    return index;
}

const entity_index_t& entity_name_index() {
    static const entity_index_t index = make_index(entity_index_t::key_t::name);
    return index;
}

entity_index_t::const_iterator find_entity_by_code_point(std::uint32_t code_point) {
    const entity_index_t& index = entity_code_point_index();
    auto p = std::lower_bound(index.begin(), index.end(), code_point,
                              [](const entity_t* row, std::uint32_t key) { return row->code_point < key; });
    // Code points have gaps, so the row found may be a larger one: 930 lands on 931 ("Sigma") and
    // counts as not found.
    if (p != index.end() && (*p)->code_point == code_point) return p;
    return index.end();
}

entity_index_t::const_iterator find_entity_by_name(const string_t& name) {
    return find_by_name(name.data(), name.size());
}

// The reference leads into the static table, so it stays valid after the call and nothing is
// copied.
const string_t& entity_name_of(std::uint32_t code_point) {
    auto p = find_entity_by_code_point(code_point);
    if (p == entity_code_point_index().end()) throw std::range_error(range_error_code_point);
    return (*p)->name;
}

std::uint32_t entity_code_point_of(const string_t& body) {
    return code_point_of(body.begin(), body.end());
}

string_t entity_escape(const string_t& text) {
    static constexpr char hex_digits[] = "0123456789ABCDEF";
    string_t result;
    // This is only the least size needed. A single byte can grow to eight characters, as 177 does
    // in "&plusmn;".
    result.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // The table comes before the printable range because '&', '<', '>' and both quotes lie
        // inside that range. An '&' copied as it stands would be read as the start of a reference
        // by entity_unescape.
        if (const entity_t* entity = entity_of_byte(c)) {
            result.push_back('&');
            result.append(entity->name);
            result.push_back(';');
        } else if (c >= 0x20 && c <= 0x7E) {
            result.push_back(ch);
        } else {
            // Bytes 0x00 to 0x1F other than tab, lf and cr arrive here, as do 0x7F to 0x9F. The
            // two halves of the byte pick the digits, so 0x1F gives "&#x1F;". The array has no
            // terminating NUL, so its size is exactly the six characters to append.
            const char reference[] = {'&', '#', 'x', hex_digits[c >> 4], hex_digits[c & 0xF], ';'};
            result.append(reference, sizeof reference);
        }
    }
    return result;
}

bool needs_entity_escape(const string_t& text) {
    return std::any_of(text.begin(), text.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        // This mirrors the branches of entity_escape and must change together with them.
        return c < 0x20 || c > 0x7E || entity_of_byte(c) != nullptr;
    });
}

string_t entity_unescape(const string_t& text) {
    string_t result;
    // The result never outgrows the text: a reference that is accepted takes at least four
    // characters, as "&lt;" does, and yields at most one byte.
    result.reserve(text.size());
    const char* p = text.begin();
    const char* const last = text.end();
    while (p != last) {
        const char* amp = std::find(p, last, '&');
        result.append(p, static_cast<std::size_t>(amp - p));
        if (amp == last) break;
        // The nearest ';' ends the body, whatever lies between. In "a & b;" the body is " b",
        // which is no entity name, so the call throws.
        const char* semicolon = std::find(amp + 1, last, ';');
        if (semicolon == last) break; // the unterminated reference and the rest are left out
        const std::uint32_t c = code_point_of(amp + 1, semicolon);
        if (c <= 255) result.push_back(static_cast<char>(static_cast<unsigned char>(c)));
        // Reading resumes after the ';' and output is never scanned again, so "&amp;lt;" becomes
        // "&lt;" and not "<".
        p = semicolon + 1;
    }
    return result;
}

bool has_entity_reference(const string_t& text) {
    // Testing the first '&' is enough, since a ';' after any later one also comes after the first.
    // The body is not looked at, so a true result does not mean that entity_unescape will succeed.
    const char* amp = std::find(text.begin(), text.end(), '&');
    return amp != text.end() && std::find(amp + 1, text.end(), ';') != text.end();
}

const char* parse_hex_digits(const char* first, const char* last, std::uint32_t& value) noexcept {
    // Set before the loop, so the caller gets 0 even when there is no digit. For "1F;" the value
    // goes 1, then 1 * 16 + 15 = 31, and the returned position is that of the ';'.
    value = 0;
    for (int d; first != last && (d = hex_digit_value(*first)) >= 0; ++first)
        value = value * 16u + static_cast<std::uint32_t>(d);
    return first;
}

const char* parse_decimal_digits(const char* first, const char* last, std::uint32_t& value) noexcept {
    // Same scheme in base 10: "38;" gives 3, then 3 * 10 + 8 = 38. The arithmetic is unsigned, so
    // overflow wraps and is well defined.
    value = 0;
    for (; first != last && *first >= '0' && *first <= '9'; ++first)
        value = value * 10u + static_cast<std::uint32_t>(*first - '0');
    return first;
}

} // namespace version_1
} // namespace tolvu
