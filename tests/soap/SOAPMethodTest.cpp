/*
 * Checks how a method object examines a parsed envelope and records a fault on itself when it
 * cannot go on. Fragments are wrapped and parsed into an element tree, which goes to a
 * GetTimeMethod; the return value, succeeded() and getFault() are then read together, because they
 * must agree. Table rows get a fresh method, so that a fault from one row cannot show up in the
 * next.
 */
#include "SoapTestHelpers.h"

#include "soap/SOAPParser.h"

#include <gtest/gtest.h>

using soaptest::GetTimeMethod;

namespace {

// Binds the SOAP-ENV prefix, so fragments can use it undeclared. EXPECT_TRUE is needed here
// because gtest's ASSERT macros return without a value; after a failed parse the tree is still
// handed back.
SOAPElement envelope(std::string const& inside)
{
    SOAPParser parser;
    SOAPElement root;
    EXPECT_TRUE(parser.parseMessage("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"" + soaptest::kSoap11Uri + "\">" + inside +
                                        "</SOAP-ENV:Envelope>",
                                    root))
        << inside;
    return root;
}

} // namespace

TEST(SOAPMethod, MustUnderstandHeaderEntries)
{
    struct Case {
        char const* inside;
        bool mustUnderstand;
    } const cases[] = {
        {"<SOAP-ENV:Body/>", false},
        {"<SOAP-ENV:Header><t:A xmlns:t=\"urn:t\" SOAP-ENV:mustUnderstand=\"0\"/><t:B xmlns:t=\"urn:t\"/>"
         "</SOAP-ENV:Header>",
         false},
        {"<SOAP-ENV:Header><A mustUnderstand=\"1\"/><B mustUnderstand=\"0\"/></SOAP-ENV:Header>", true},
        {"<SOAP-ENV:Header><A mustUnderstand=\"0\"/><B SOAP-ENV:mustUnderstand=\"1\"/></SOAP-ENV:Header>", true},
        {"<SOAP-ENV:Header><A mustUnderstand=\"true\"/></SOAP-ENV:Header>", false},
    };
    // One entry with the value 1 is enough, wherever it stands: in the fourth row A has 0 and B
    // has 1, and the answer is true. The attribute counts with or without its prefix, but the text
    // "true" does not count as 1.
    for (Case const& c : cases) {
        GetTimeMethod method;
        SOAPElement root = envelope(c.inside);
        EXPECT_EQ(method.mustIUnderstand(root), c.mustUnderstand) << c.inside;
        if (c.mustUnderstand) {
            ASSERT_NE(method.getFault(), nullptr);
            EXPECT_EQ(method.getFault()->getFaultCode(), "MustUnderstand");
            EXPECT_EQ(method.getFault()->faultString(),
                      "This object does not understand any mustUnderstand header entries.");
            EXPECT_FALSE(method.succeeded());
        } else {
            EXPECT_EQ(method.getFault(), nullptr) << c.inside;
            EXPECT_TRUE(method.succeeded());
        }
    }
}

TEST(SOAPMethod, ExtractMethod)
{
    {
        GetTimeMethod method;
        SOAPElement root = envelope("<SOAP-ENV:Body><GetElevations a=\"1\"><x>1</x><y>2</y></GetElevations>"
                                    "</SOAP-ENV:Body>");
        SOAPElement extracted;
        // What comes out is the child of Body, not Body itself: GetElevations with its attribute a
        // and its children x and y.
        ASSERT_TRUE(method.extractMethod(root, extracted));
        EXPECT_EQ(extracted.accessorName(), "GetElevations");
        EXPECT_EQ(extracted.numAttributes(), 1);
        EXPECT_EQ(extracted.numElements(), 2);
        EXPECT_TRUE(method.succeeded());
    }
    struct Case {
        char const* inside;
        char const* code;
        char const* string;
        char const* detail;
    } const failures[] = {
        {"<SOAP-ENV:Header/>", "Client", "NoBody", "The SOAP message is missing a Body Element"},
        {"<SOAP-ENV:Body><a/><b/></SOAP-ENV:Body>", "Client", "NoMethod", "The SOAP message is missing a Method Element"},
        {"<SOAP-ENV:Body></SOAP-ENV:Body>", "Client", "NoMethod", "The SOAP message is missing a Method Element"},
        {"<SOAP-ENV:Header><A mustUnderstand=\"1\"/></SOAP-ENV:Header><SOAP-ENV:Body><m/></SOAP-ENV:Body>",
         "MustUnderstand", "", ""},
    };
    // Body must hold exactly one child, so two children fail like none. In the last row Body does
    // hold one, m, which leaves the header entry as the reason for the failure.
    for (Case const& c : failures) {
        GetTimeMethod method;
        SOAPElement root = envelope(c.inside);
        SOAPElement extracted;
        EXPECT_FALSE(method.extractMethod(root, extracted)) << c.inside;
        EXPECT_FALSE(method.succeeded());
        ASSERT_NE(method.getFault(), nullptr);
        EXPECT_EQ(method.getFault()->getFaultCode(), c.code) << c.inside;
        EXPECT_EQ(method.getFault()->faultString(), c.string) << c.inside;
        EXPECT_EQ(method.getFault()->detail(), c.detail) << c.inside;
    }
}

TEST(SOAPMethod, StandardFaults)
{
    GetTimeMethod method;
    SOAPElement add;
    add.accessorName() = "Add";
    // The three children stand for three arguments; the detail text below must count them.
    for (int i = 0; i < 3; ++i)
        add.addElement(new SOAPElement);

    method.wrongNumberArgumentsFault(add, "2");
    SOAPFault const* first = method.getFault();
    EXPECT_EQ(first->getFaultCode(), "Client.InvalidArgumentCount");
    EXPECT_EQ(first->faultString(), "Invalid number of arugments.");
    EXPECT_EQ(first->detail(),
              "The fault occurred because the Add method expected 2 argument(s) but received 3 arguments.");

    // Raised on the same method on purpose: the newer fault must take the place of the argument
    // fault, which is why getFault() is called again.
    method.unkownMethodFault(add);
    EXPECT_EQ(method.getFault()->getFaultCode(), "Client.MethodName");
    EXPECT_EQ(method.getFault()->faultString(), "Invalid method name.");
    EXPECT_EQ(method.getFault()->detail(), "The fault occurred because the requsted method is unkown Add.");
    EXPECT_FALSE(method.succeeded());

    SOAPElement root = envelope("<SOAP-ENV:Header><A mustUnderstand=\"1\"/></SOAP-ENV:Header>");
    // Not the same as mustIUnderstand: the code has the Client prefix, and the detail ends in the
    // name of the element passed in, here the root.
    EXPECT_TRUE(method.ImustUnderstand(root));
    EXPECT_EQ(method.getFault()->getFaultCode(), "Client.MustUnderstand");
    EXPECT_EQ(method.getFault()->faultString(), "not understanding");
    EXPECT_EQ(method.getFault()->detail(), "The fault occurred because the requsted method is unkownEnvelope.");

    // The method above already carries a fault, so a null getFault() can only be checked on a new
    // one.
    GetTimeMethod clean;
    SOAPElement plain = envelope("<SOAP-ENV:Body/>");
    EXPECT_FALSE(clean.ImustUnderstand(plain));
    EXPECT_EQ(clean.getFault(), nullptr);
}

TEST(SOAPMethod, ExecuteOfTheBaseIsAServerFault)
{
    GetTimeMethod method;
    SOAPElement element;
    EXPECT_FALSE(method.execute(element));
    ASSERT_NE(method.getFault(), nullptr);
    EXPECT_EQ(method.getFault()->getFaultCode(), "Server.NotImplemented");
}
