/*
 * Pins down what the parser makes of a message: the element tree, the table of namespace prefixes,
 * and the fault left behind when parsing fails. Tests that need only the outcome go through
 * parse(), which copies it out of a parser of its own; those that look at namespaces, reuse a
 * parser or start at a position hold a SOAPParser directly. The expected trees follow this
 * parser's own rules, for example that entities stay undecoded and that an XML declaration becomes
 * the root.
 */
#include "SoapTestHelpers.h"

#include "soap/SOAPParser.h"

#include <gtest/gtest.h>

namespace {

// Kept apart from the closing tag so that a test can leave the latter out and get a message that
// is cut short.
std::string const kOpen11 = "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"" + soaptest::kSoap11Uri + "\">";
std::string const kClose11 = "</SOAP-ENV:Envelope>";

// Outcome of one parse, able to outlive the parser. The fault is kept as two texts, both empty
// when there was none.
struct Parsed {
    bool ok;
    SOAPElement root;
    std::string faultCode;
    std::string faultString;
};

Parsed parse(std::string const& message)
{
    SOAPParser parser;
    Parsed result;
    result.ok = parser.parseMessage(message, result.root);
    // getFault() gives a pointer and the parser ends with this function, so the texts are copied
    // here. The tree is returned after a failure too, which lets tests see how far the parser
    // came.
    if (SOAPFault const* fault = parser.getFault()) {
        result.faultCode = fault->getFaultCode();
        result.faultString = fault->faultString();
    }
    return result;
}

} // namespace

TEST(SOAPParser, Soap11Envelope)
{
    SOAPParser parser;
    SOAPElement root;
    ASSERT_TRUE(parser.parseMessage(kOpen11 + "<SOAP-ENV:Body><m:Get xmlns:m=\"urn:m\" a=\"1\" b='2'>x</m:Get>"
                                              "</SOAP-ENV:Body>" + kClose11,
                                    root));
    EXPECT_EQ(parser.getFault(), nullptr);
    EXPECT_EQ(root.namespaceName(), "SOAP-ENV");
    EXPECT_EQ(root.accessorName(), "Envelope");
    // Namespace declarations go into the parser's table and are not counted as attributes. For the
    // same reason Get has two attributes below, a and b, although its tag also declares m.
    EXPECT_EQ(root.numAttributes(), 0);
    EXPECT_EQ(parser.getNamespacesInUse().at("SOAP-ENV"), soaptest::kSoap11Uri);
    // Declared on an inner element, yet still in the table after that element has ended.
    EXPECT_EQ(parser.getNamespacesInUse().at("m"), "urn:m");

    SOAPElement* body = nullptr;
    // Found by the name without its prefix. ASSERT ends the test before a null body could be used.
    ASSERT_TRUE(root.getElement("Body", &body));
    SOAPElement* get = body->elementAt(0);
    EXPECT_EQ(get->namespaceName(), "m");
    EXPECT_EQ(get->accessorName(), "Get");
    EXPECT_EQ(get->value(), "x");
    ASSERT_EQ(get->numAttributes(), 2);
    EXPECT_EQ(get->attributeAt(0).accessor(), "a");
    EXPECT_EQ(get->attributeAt(0).value(), "1");
    EXPECT_EQ(get->attributeAt(1).accessor(), "b");
    EXPECT_EQ(get->attributeAt(1).value(), "2");
}

TEST(SOAPParser, Soap12EnvelopeIsAVersionMismatch)
{
    // The message is well formed, so the namespace bound to the envelope's prefix is what gets it
    // refused.
    Parsed const p = parse("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body/>"
                           "</soap:Envelope>");
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.faultCode, "VersionMismatch");
    EXPECT_EQ(p.faultString, "Version mismatch found.");
}

TEST(SOAPParser, XmlDeclarationBecomesTheRoot)
{
    Parsed const p = parse("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + kOpen11 + "<SOAP-ENV:Body/>" + kClose11);
    ASSERT_TRUE(p.ok) << p.faultString;
    EXPECT_EQ(p.root.accessorName(), "xml");
    SOAPElement root = p.root;
    ASSERT_EQ(root.numAttributes(), 2);
    EXPECT_EQ(root.attributeAt(0).accessor(), "version");
    EXPECT_EQ(root.attributeAt(0).value(), "1.0");
    EXPECT_EQ(root.attributeAt(1).accessor(), "encoding");
    EXPECT_EQ(root.attributeAt(1).value(), "utf-8");
    // Text before the first child is an element's value. Here that is the line break between the
    // declaration and the envelope, which has become a child of the declaration.
    EXPECT_EQ(root.value(), "\n");
    ASSERT_GE(root.numElements(), 1);
    EXPECT_EQ(root.elementAt(0)->accessorName(), "Envelope");
}

TEST(SOAPParser, TreeShapes)
{
    {
        // The comment and the line break ahead of the first tag leave no trace: a is the root.
        Parsed const p = parse("<!-- note -->\n<a><b/><c>v&amp;w</c>between<d/></a>");
        ASSERT_TRUE(p.ok) << p.faultString;
        EXPECT_EQ(p.root.accessorName(), "a");
        ASSERT_EQ(p.root.numElements(), 3);
        EXPECT_EQ(p.root.elementAt(0)->accessorName(), "b");
        EXPECT_EQ(p.root.elementAt(0)->value(), "");
        EXPECT_EQ(p.root.elementAt(0)->numElements(), 0);
        // The entity is kept as written; whoever needs the plain character has to decode it.
        EXPECT_EQ(p.root.elementAt(1)->value(), "v&amp;w");
        EXPECT_EQ(p.root.elementAt(2)->accessorName(), "d");
        // Text between children is not kept anywhere.
        EXPECT_EQ(p.root.value(), "");
    }
    {
        Parsed const p = parse("<a>text before<b>1</b></a>");
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.root.value(), "text before");
    }
}

TEST(SOAPParser, EndTagFaults)
{
    struct Case {
        char const* message;
        char const* code;
        // Only a part of the fault text, looked up with find(). Positions in it lie just behind
        // the offending tag: "<a>1</b>" is 8 characters long and the fault names 8, while "</a>"
        // gives 4.
        char const* inFaultString;
    } const cases[] = {
        {"", "Client.ImproperlyFormattedMessage", "no begin tag or is missing the end tag.  In either case"},
        {"no tags here", "Client.ImproperlyFormattedMessage", "no begin tag"},
        {"</a>", "Client.EmptyEndTag", "Failed near position 4 within the message.Expected end tag: "},
        {"<a>1</b>", "Client.WrongEndTag", "Failed near position 8 within the message.Expected end tag: /a"},
        // A mismatch inside the first child is reported by the parent's value extraction...
        {"<a><b>1</c></a>", "Client.ImproperlyFormattedMessage", "Value extraction: Failed near position"},
        // ...inside a later child it stays the child's own fault.
        {"<a><b>1</b><c>2</d></a>", "Client.WrongEndTag", "Expected end tag: /c"},
    };
    for (Case const& c : cases) {
        Parsed const p = parse(c.message);
        EXPECT_FALSE(p.ok) << c.message;
        EXPECT_EQ(p.faultCode, c.code) << c.message;
        EXPECT_NE(p.faultString.find(c.inFaultString), std::string::npos) << c.message << ": " << p.faultString;
        // Fault texts end in printable text, so a fault reply stays well-formed XML.
        EXPECT_EQ(p.faultString.find('\0'), std::string::npos) << c.message;
    }
}

TEST(SOAPParser, TreeKeepsWhatWasReadBeforeAFailure)
{
    // Both children are closed properly before the wrong end tag of the parent, so both stay in
    // the tree although the parse fails.
    Parsed const p = parse("<a><b>1</b><c>2</c></x>");
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.faultCode, "Client.WrongEndTag");
    EXPECT_EQ(p.root.numElements(), 2);
}

TEST(SOAPParser, MessageCutShortIsNotAWholeMessage)
{
    // The cuts fall before the closing tag of the root, in plain text, inside an end tag and
    // inside a start tag. They all give the same code, unlike an end tag with a wrong name.
    for (std::string const& message : {kOpen11 + "<SOAP-ENV:Body><x>1</x></SOAP-ENV:Body>", std::string("<a><b>1</b>"),
                                       std::string("<a>text"), std::string("<a><b>1</b"), std::string("<a><b")}) {
        Parsed const p = parse(message);
        EXPECT_FALSE(p.ok) << message;
        EXPECT_EQ(p.faultCode, "Client.ImproperlyFormattedMessage") << message;
    }
    // Counterpart to the first message above: adding the closing tag alone makes it pass.
    EXPECT_TRUE(parse(kOpen11 + "<SOAP-ENV:Body><x>1</x></SOAP-ENV:Body>" + kClose11).ok);
}

TEST(SOAPParser, NestingIsBounded)
{
    // Puts the elements inside each other, with the root as the first level: nested(2) is
    // "<e><e></e></e>".
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<e>";
        for (int i = 0; i < depth; ++i)
            text += "</e>";
        return text;
    };
    // The limit itself is still allowed; one level more is refused.
    EXPECT_TRUE(parse(nested(SOAPParser::kMaxDepth)).ok);
    Parsed const deep = parse(nested(SOAPParser::kMaxDepth + 1));
    EXPECT_FALSE(deep.ok);
    EXPECT_EQ(deep.faultCode, "Client.ImproperlyFormattedMessage");
    // A hostile request of 100,000 levels neither overflows the stack nor is accepted.
    Parsed const hostile = parse(nested(100000));
    EXPECT_FALSE(hostile.ok);
    EXPECT_EQ(hostile.faultCode, "Client.ImproperlyFormattedMessage");
}

TEST(SOAPParser, MissingQuotesEndTheScan)
{
    {
        // The tag ends at its ">", so the value runs to there.
        Parsed const p = parse("<a x=\"unterminated y=\"2>1</a>");
        ASSERT_TRUE(p.ok);
        SOAPElement root = p.root;
        // The quote before the 2 closes the value of x, so "y=" belongs to that value and the
        // leftover 2 yields no attribute.
        ASSERT_EQ(root.numAttributes(), 1);
        EXPECT_EQ(root.attributeAt(0).value(), "unterminated y=");
    }
    {
        SOAPParser parser;
        SOAPElement root;
        // With no second quote in the tag the URI runs up to the ">". The parse fails, as a is
        // never closed, but the table can still be read.
        EXPECT_FALSE(parser.parseMessage("<a xmlns:p=\"urn:open b=1 c=2>", root));
        EXPECT_EQ(parser.getNamespacesInUse().at("p"), "urn:open b=1 c=2");
    }
    {
        Parsed const p = parse("<a x=1 y=2 z=3/>");
        ASSERT_TRUE(p.ok);
        SOAPElement root = p.root;
        // Attributes without quotes are counted, but the value of z comes out empty.
        ASSERT_EQ(root.numAttributes(), 3);
        EXPECT_EQ(root.attributeAt(2).value(), "");
    }
}

TEST(SOAPParser, ParserCanBeReused)
{
    SOAPParser parser;
    SOAPElement first;
    // Leaves both a fault and a namespace behind, so the second parse has something of each to
    // clear.
    EXPECT_FALSE(parser.parseMessage("<a xmlns:q=\"urn:q\">1</b>", first));
    EXPECT_NE(parser.getFault(), nullptr);
    EXPECT_EQ(parser.getNamespacesInUse().size(), 1u);
    SOAPElement second;
    EXPECT_TRUE(parser.parseMessage("<a>1</a>", second));
    EXPECT_EQ(parser.getFault(), nullptr);
    EXPECT_TRUE(parser.getNamespacesInUse().empty());
}

TEST(SOAPParser, ParsesFromAPosition)
{
    std::string const message = "junk<Body><Fault><faultstring>x</faultstring></Fault></Body>tail";
    SOAPParser parser;
    SOAPElement body;
    // Goes in as the place to start and comes back as the place just behind the element. The text
    // has 64 characters: parsing starts at 4, after "junk", and ends at 60, before "tail".
    int64_t position = 4;
    ASSERT_TRUE(parser.parseMessage(message, body, position));
    EXPECT_EQ(body.accessorName(), "Body");
    EXPECT_EQ(position, static_cast<int64_t>(message.size() - 4));
}
