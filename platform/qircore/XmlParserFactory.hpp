#pragma once

// The process-wide XML parser factory of the core library. The stand-in parses no XML: the
// factory is only held, so a host's set-up and tear-down can be followed.

#include <memory>

namespace qircore::xml {

class ParserFactory {
public:
    ParserFactory() = default;
    ParserFactory(const ParserFactory&) = delete;
    ParserFactory& operator=(const ParserFactory&) = delete;
    virtual ~ParserFactory();
};

/// The factory over the platform's XML parser.
class MSXMLParserFactory : public ParserFactory {};

/// Takes ownership of `factory` (may be null) and deletes the one held before.
void SetParserFactory(ParserFactory* factory);
/// Deletes the held factory; none is held afterwards.
void ResetParserFactory();
/// The held factory, or null.
ParserFactory* GetParserFactory();

} // namespace qircore::xml
