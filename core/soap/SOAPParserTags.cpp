/*
 * Does the character-level work for parseElement. extractBeginTag cuts a tag into its name and the
 * rest, extractNamespaces moves prefixed declarations out of that rest into _namespacesInUse, and
 * extractAttributes turns what remains into attributes. extractValue then takes the text and may
 * already step into the first child through parseMessage. Positions are passed by reference and
 * moved behind what was read; extractQuotedString leaves its position alone to say that no quote
 * was found, and both its callers depend on that.
 */
#include "soap/SOAPParser.h"

#include <utility>
#include <vector>

namespace {

constexpr char g_KszQuoteTypes[] = "\"'";

bool isWhiteSpace(char c)
{
    // A fixed set, independent of the locale; unlike std::isspace it also takes negative char
    // values without undefined behaviour.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string failedNear(size_t position)
{
    return "Failed near position " + std::to_string(position) + " within the message.";
}

} // namespace

// Leaves position behind the closing '>', or at the end of the text if there is none. Tag must be
// fresh, because rest is appended to and the flags are only ever set to true.
void SOAPParser::extractBeginTag(std::string const& message, size_t& position, Tag& tag)
{
    size_t const size = message.size();
    std::string name;
    bool nameEnded = false;
    while (position < size) {
        char const c = message[position];
        if (c == '>')
            break;
        if (c == '/' && position + 1 < size && message[position + 1] == '>') {
            tag.selfClosing = true;
            position += 2;
            break;
        }
        // A slash straight after '<' marks an end tag. Its text is kept whole in rest, slash
        // included, for the comparison in parseElement; the '>' is skipped at the end of the
        // method.
        if (c == '/' && position > 0 && message[position - 1] == '<') {
            size_t close = message.find('>', position);
            if (close == std::string::npos)
                close = size;
            tag.rest = message.substr(position, close - position);
            tag.endTag = true;
            position = close;
            break;
        }
        // Everything after the white space that ended the name goes to rest unchanged, so a tag
        // named a with two attributes gives the name "a" and the rest x="1" y="2".
        if (nameEnded) {
            tag.rest += c;
        } else if (isWhiteSpace(c)) {
            // White space before the name does not end it.
            nameEnded = !name.empty();
        } else if (name.empty() && !isLetterOrDigit(c)) {
            // Leading characters that are neither letter nor digit, '<' among them, are dropped;
            // only '?' leaves a trace.
            if (c == '?')
                tag.declaration = true;
        } else {
            name += c;
        }
        ++position;
    }
    splitNSAndAccessor(name, tag.prefix, tag.name);
    if (position < size && message[position] == '>')
        ++position;
}

void SOAPParser::splitNSAndAccessor(std::string const& name, std::string& prefix, std::string& accessor)
{
    // Splits at the first colon: "SOAP-ENV:Body" gives SOAP-ENV and Body. Without a colon the
    // prefix is not touched, so the caller has to pass it in empty.
    size_t const colon = name.find(':');
    if (colon == std::string::npos) {
        accessor = name;
        return;
    }
    prefix = name.substr(0, colon);
    accessor = name.substr(colon + 1);
}

std::string SOAPParser::extractQuotedString(std::string const& text, size_t& position)
{
    // The value ends at the same kind of quote that opened it, so the other kind may stand inside.
    // In x='a"b' from position 1 the quotes are at 2 and 6, the result is a"b and position becomes
    // 7. An empty quoted value still moves position, which tells it apart from a missing one.
    size_t const open = text.find_first_of(g_KszQuoteTypes, position);
    if (open == std::string::npos)
        return std::string();
    size_t const close = text.find(text[open], open + 1);
    if (close == std::string::npos) {
        // An unclosed quote takes the remaining text as the value.
        position = text.size();
        return text.substr(open + 1);
    }
    position = close + 1;
    return text.substr(open + 1, close - open - 1);
}

void SOAPParser::extractNamespaces(std::string& rest)
{
    static constexpr char kDeclaration[] = "xmlns:";
    // Less one for the terminating null, which sizeof counts.
    static constexpr size_t kDeclarationLength = sizeof(kDeclaration) - 1;
    // The ranges are only noted here and cut out afterwards in one pass, so the offsets found stay
    // valid while searching.
    std::vector<std::pair<size_t, size_t>> declarations;
    size_t search = 0;
    while (search < rest.size()) {
        size_t const found = rest.find(kDeclaration, search);
        if (found == std::string::npos)
            break;
        size_t const equals = rest.find('=', found + kDeclarationLength);
        if (equals == std::string::npos)
            break;
        size_t after = equals;
        std::string uri = extractQuotedString(rest, after);
        if (after == equals)
            break; // no quote anywhere after it: neither this nor a later declaration has a value
        // The key is the prefix between "xmlns:" and the equals sign; a prefix declared again gets
        // the later URI. With xmlns:a="u" id="1" the key is a, the range 0 to 12 is noted, and
        // id="1" is left.
        _namespacesInUse[rest.substr(found + kDeclarationLength, equals - found - kDeclarationLength)] = std::move(uri);
        // The declaration goes together with the one character after its closing quote.
        size_t const end = after + 1 < rest.size() ? after + 1 : rest.size();
        declarations.emplace_back(found, end);
        search = end;
    }
    if (declarations.empty())
        return;
    std::string kept;
    size_t from = 0;
    for (auto const& [begin, end] : declarations) {
        // Since each search starts at the end of the previous range, the ranges are in ascending
        // order without overlap and the subtraction cannot wrap.
        kept.append(rest, from, begin - from);
        from = end;
    }
    kept.append(rest, from, std::string::npos);
    rest = std::move(kept);
}

void SOAPParser::extractAttributes(std::string const& rest, SOAPElement& element)
{
    size_t position = 0;
    while (position < rest.size() && isWhiteSpace(rest[position]))
        ++position;
    // Once no quote remains, later equals signs are not searched for one again, which would rescan
    // the rest of the text for each of them.
    bool quotesLeft = true;
    while (position < rest.size()) {
        size_t const equals = rest.find('=', position);
        if (equals == std::string::npos)
            break;
        SOAPAttribute attribute;
        splitNSAndAccessor(rest.substr(position, equals - position), attribute.namespaceName(), attribute.accessor());
        size_t after = equals;
        if (quotesLeft)
            attribute.value() = extractQuotedString(rest, after);
        element.addAttribute(std::move(attribute));
        // An unmoved position means no value was found; the attribute has still been added, with
        // its value unset.
        if (after == equals) {
            // No quote after this "=" means none after any later one either.
            quotesLeft = false;
            // Moving past the equals sign keeps the loop advancing.
            position = equals + 1;
        } else {
            // Skips the closing quote's one separator: in id="1" x="2" the next name starts at 7.
            // This may land beyond the end, which the loop condition catches.
            position = after + 1;
        }
    }
}

bool SOAPParser::extractValue(std::string const& message, SOAPElement& element, size_t& position)
{
    size_t const size = message.size();
    size_t next = message.find('<', position);
    if (next == std::string::npos)
        next = size;
    // The value is the raw text up to the next '<', white space included. If the text ends first,
    // parseElement reports the missing end tag.
    element.value() = message.substr(position, next - position);
    position = next;
    if (position >= size)
        return true;
    // Looks past '<' to tell what follows. A slash means an end tag, which is left for the loop in
    // parseElement; otherwise the first child is read here, and its later siblings in that loop.
    size_t look = position;
    while (look < size && message[look] != '/' && message[look] != '_' && !isLetterOrDigit(message[look]))
        ++look;
    if (look < size && message[look] == '/')
        return true;
    auto* child = new SOAPElement;
    element.addElement(child);
    int64_t childPosition = static_cast<int64_t>(position);
    bool const result = parseMessage(message, *child, childPosition);
    position = static_cast<size_t>(childPosition);
    return result;
}

void SOAPParser::failNoBeginTag()
{
    // Serves both for text without a tag and for text that ends inside an element.
    setFailed();
    _fault->setSpecificFault("ImproperlyFormattedMessage", SOAPFault::Client);
    _fault->faultString() = "The message either has no begin tag or is missing the end tag.  In either case, the "
                            "message was not formatted correctly.";
}

void SOAPParser::failEndTag(char const* specificFault, size_t position, std::string const& expected)
{
    setFailed();
    _fault->setSpecificFault(specificFault, SOAPFault::Client);
    // By now the tag has been read, so the position given lies behind the offending end tag.
    _fault->faultString() = failedNear(position) + "Expected end tag: " + expected;
}

void SOAPParser::failValueExtraction(size_t position)
{
    setFailed();
    _fault->setSpecificFault("ImproperlyFormattedMessage", SOAPFault::Client);
    _fault->faultString() = "Value extraction: " + failedNear(position);
}

void SOAPParser::failTooDeep(size_t position)
{
    setFailed();
    _fault->setSpecificFault("ImproperlyFormattedMessage", SOAPFault::Client);
    _fault->faultString() = failedNear(position) + "Elements are nested too deeply.";
}
