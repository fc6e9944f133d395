/*
 * Checks the exact text SOAPEncoder writes for envelopes, calls, responses, faults and typed
 * arguments, and the Base64 coding in both directions. Most encoder tests compare whole strings,
 * so a changed blank or line break fails them. Two rules run through them: single arguments add to
 * the encoder's buffer, while a whole call or fault starts it afresh. The locale test changes
 * state of the whole process and has to put it back.
 */
#include "SoapTestHelpers.h"

#include "soap/Base64Encoder.h"
#include "soap/SOAPEncoder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <locale>
#include <memory>

using soaptest::GetTimeMethod;

namespace {

std::string const kEnvelopeOpen = "<SOAP-ENV:Envelope\n"
                                  " xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"\n"
                                  " xmlns:xsd=\"http://www.w3.org/1999/XMLSchema\"\n"
                                  " xmlns:xsi=\"http://www.w3.org/1999/XMLSchema-instance\"\n"
                                  " SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\n";

// The blank at the end belongs to the text: the start tag's closing bracket follows it directly.
std::string const kMethodAttributes = "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" ";

} // namespace

TEST(SOAPEncoder, EnvelopeAndMethodAttributes)
{
    SOAPEncoder encoder;
    EXPECT_EQ(encoder.envelopeOpen(), kEnvelopeOpen);
    // The lengths are checked as well as the text, so an edit to a constant above is noticed too.
    // For the method attributes it is 24 characters up to the opening quote, 41 of address, then
    // the closing quote and a blank: 67.
    EXPECT_EQ(encoder.envelopeOpen().size(), 249u);
    GetTimeMethod method;
    EXPECT_EQ(method.methodNameAttributes(), kMethodAttributes);
    EXPECT_EQ(method.methodNameAttributes().size(), 67u);
}

TEST(SOAPEncoder, MethodCallAndResponse)
{
    SOAPEncoder encoder;
    GetTimeMethod method;
    std::string const call = encoder.encodeMethodCall(method);
    EXPECT_EQ(call, kEnvelopeOpen + "<SOAP-ENV:Body><GetTime " + kMethodAttributes +
                        ">\n<zone xsi:type=\"xsd:int\">2</zone>\n</GetTime>\n</SOAP-ENV:Body></SOAP-ENV:Envelope>");
    // The returned text is also the whole buffer, with nothing else before or after it.
    EXPECT_EQ(encoder.buffer(), call);
    EXPECT_FALSE(encoder.isEncodingResponse());

    std::string const response = encoder.encodeMethodResponse(method);
    EXPECT_TRUE(encoder.isEncodingResponse());
    EXPECT_NE(response.find("<GetTimeResponse "), std::string::npos);
    EXPECT_NE(response.find("</GetTimeResponse>\n"), std::string::npos);
    // A call after a response goes back to the plain method name, so the response state does not
    // stick.
    EXPECT_NE(encoder.encodeMethodCall(method).find("<GetTime "), std::string::npos);
    // Without header contents no Header element is written at all, not even an empty one.
    EXPECT_EQ(encoder.encodeMethodCall(method).find("Header"), std::string::npos);

    // The contents alone: the method element without envelope or body.
    EXPECT_EQ(encoder.encodeMethodResonseContents(method),
              "<GetTimeResponse " + kMethodAttributes + ">\n<zone xsi:type=\"xsd:int\">2</zone>\n</GetTimeResponse>\n");

    // Made with true, the method has no element of its own, and its argument stands directly in
    // the body.
    GetTimeMethod generic(true);
    EXPECT_EQ(encoder.encodeMethodCall(generic), kEnvelopeOpen + "<SOAP-ENV:Body><zone xsi:type=\"xsd:int\">2</zone>\n"
                                                                 "</SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

TEST(SOAPEncoder, HeaderFromASubclass)
{
    class HeaderEncoder : public SOAPEncoder {
    public:
        // Overriding this one method is enough; the encoder itself puts the Header element around
        // the text, ahead of the body.
        std::string headerContents() override { return "<t:Tx>5</t:Tx>"; }
    } encoder;
    GetTimeMethod method;
    EXPECT_NE(encoder.encodeMethodCall(method).find(
                  "<SOAP-ENV:Header><t:Tx>5</t:Tx></SOAP-ENV:Header><SOAP-ENV:Body>"),
              std::string::npos);
}

TEST(SOAPEncoder, TypedArguments)
{
    SOAPEncoder encoder;
    // The braces make the calls run from top to bottom, and the buffer check below relies on that
    // order. Among the cases, a string literal must not end up as a boolean, the char types are
    // written as numbers, and a double keeps six significant digits, so 123.456789 becomes 123.457
    // and 1e7 becomes 1e+07.
    struct Case {
        std::string written;
        char const* expected;
    } const cases[] = {
        {encoder.encodeArgument("s", std::string("a<b")), "<s xsi:type=\"xsd:string\">a<b</s>\n"},
        {encoder.encodeArgument("s", "literal"), "<s xsi:type=\"xsd:string\">literal</s>\n"},
        {encoder.encodeArgument("i", -42), "<i xsi:type=\"xsd:int\">-42</i>\n"},
        {encoder.encodeArgument("l", -9000000000LL), "<l xsi:type=\"xsd:long\">-9000000000</l>\n"},
        {encoder.encodeArgument("h", static_cast<short>(-7)), "<h xsi:type=\"xsd:short\">-7</h>\n"},
        {encoder.encodeArgument("c", static_cast<char>(-5)), "<c xsi:type=\"xsd:byte\">-5</c>\n"},
        {encoder.encodeArgument("u", 4000000000u), "<u xsi:type=\"xsd:unsignedInt\">4000000000</u>\n"},
        {encoder.encodeArgument("ul", 18446744073709551615ULL),
         "<ul xsi:type=\"xsd:unsignedLong\">18446744073709551615</ul>\n"},
        {encoder.encodeArgument("us", static_cast<unsigned short>(65535)),
         "<us xsi:type=\"xsd:unsignedShort\">65535</us>\n"},
        {encoder.encodeArgument("uc", static_cast<unsigned char>(200)), "<uc xsi:type=\"xsd:unsignedByte\">200</uc>\n"},
        {encoder.encodeArgument("f", 0.1f), "<f xsi:type=\"xsd:float\">0.1</f>\n"},
        {encoder.encodeArgument("d", 123.456789), "<d xsi:type=\"xsd:double\">123.457</d>\n"},
        {encoder.encodeArgument("d", 1e7), "<d xsi:type=\"xsd:double\">1e+07</d>\n"},
        {encoder.encodeArgument("d", 0.5), "<d xsi:type=\"xsd:double\">0.5</d>\n"},
        {encoder.encodeArgument("d", 3.0), "<d xsi:type=\"xsd:double\">3</d>\n"},
        {encoder.encodeArgument("b", true), "<b xsi:type=\"xsd:boolean\">1</b>\n"},
        {encoder.encodeArgument("b", false), "<b xsi:type=\"xsd:boolean\">0</b>\n"},
        {encoder.encodeArgument("<raw/>"), "<raw/>\n"},
        {encoder.addBeginTag("s"), "<s>\n"},
        {encoder.addEndTag("s"), "</s>\n"},
    };
    std::string all;
    for (Case const& c : cases) {
        EXPECT_EQ(c.written, c.expected);
        all += c.written;
    }
    // Every fragment went to the buffer, in order.
    EXPECT_EQ(encoder.buffer(), all);
}

TEST(SOAPEncoder, NumbersDoNotFollowTheUserLocale)
{
    // Setting the global locale to a copy of itself changes nothing; the call is made for its
    // return value, the locale to restore.
    std::locale const saved = std::locale::global(std::locale());
    try {
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (std::runtime_error const&) {
        // A system without this locale throws above, before anything was changed, so nothing has
        // to be restored here.
        GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    }
    // C++ streams follow the global locale object and the C functions follow setlocale(), so both
    // are German. The encoder is made afterwards, because a stream takes up the global locale when
    // it is constructed.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    SOAPEncoder encoder;
    std::string const d = encoder.encodeArgument("d", 1234.5);
    std::string const i = encoder.encodeArgument("i", 1234567);
    // Restored before the checks, which need only the two strings. German formatting would have
    // given a decimal comma in the first and dots between the thousands in the second.
    std::locale::global(saved);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(d, "<d xsi:type=\"xsd:double\">1234.5</d>\n");
    EXPECT_EQ(i, "<i xsi:type=\"xsd:int\">1234567</i>\n");
}

TEST(SOAPEncoder, Arrays)
{
    SOAPEncoder encoder;
    // An empty array still writes its start and end tags, with a count of 0.
    std::vector<long> none;
    EXPECT_EQ(encoder.encodeArgument("a", none), "<a SOAP-ENC:arrayType=\"xsd:int[0]\">\n</a>\n");
    // Elements of type long are announced and written as int, and the bracket holds their count.
    std::vector<long> numbers{1, -2};
    EXPECT_EQ(encoder.encodeArgument("a", numbers), "<a SOAP-ENC:arrayType=\"xsd:int[2]\">\n"
                                                    "<SOAP-ENC:int>1</SOAP-ENC:int>\n<SOAP-ENC:int>-2</SOAP-ENC:int>\n</a>\n");
    std::vector<std::string> texts{"x", "y&z"};
    EXPECT_EQ(encoder.encodeArgument("t", texts),
              "<t SOAP-ENC:arrayType=\"xsd:string[2]\">\n"
              "<SOAP-ENC:string>x</SOAP-ENC:string>\n<SOAP-ENC:string>y&z</SOAP-ENC:string>\n</t>\n");
}

TEST(SOAPEncoder, Base64Argument)
{
    SOAPEncoder encoder;
    unsigned char const bytes[] = {'M', 'a', 'n', 'M'};
    // Four bytes make two groups: Man becomes TWFu, and the single M left over becomes TQ== with
    // two pads. A length of 0 leaves the element empty.
    EXPECT_EQ(encoder.encodeBase64("b", bytes, 4), "<b xsi:type=\"xsd:binary\">TWFuTQ==</b>\n");
    EXPECT_EQ(encoder.encodeBase64("b", bytes, 0), "<b xsi:type=\"xsd:binary\"></b>\n");
}

TEST(SOAPEncoder, FaultEnvelopeIsWellFormed)
{
    SOAPEncoder encoder;
    GetTimeMethod method;
    // Fills the buffer first, so the check below shows that encodeFault() starts over instead of
    // adding to the call.
    encoder.encodeMethodCall(method);
    SOAPFault fault;
    fault.setSpecificFault("WrongEndTag", SOAPFault::Client);
    fault.faultString() = "Failed";
    std::string const minimal = encoder.encodeFault(fault);
    EXPECT_EQ(minimal, kEnvelopeOpen + "<SOAP-ENV:Body><SOAP-ENV:Fault><SOAP-ENV:faultcode>Client.WrongEndTag"
                                       "</SOAP-ENV:faultcode>\n<SOAP-ENV:faultstring>Failed</SOAP-ENV:faultstring>\n"
                                       "</SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>");
    EXPECT_EQ(encoder.buffer(), minimal);

    // Actor and detail appear only once they are set, in this order after the fault string; the
    // exact comparison above shows that neither was there before.
    fault.faultActor() = "me";
    fault.detail() = "why";
    std::string const full = encoder.encodeFault(fault);
    EXPECT_NE(full.find("<SOAP-ENV:faultactor>me</SOAP-ENV:faultactor>\n<SOAP-ENV:detail>why</SOAP-ENV:detail>\n"
                        "</SOAP-ENV:Fault>"),
              std::string::npos);
}

// One to three bytes cover the possible paddings. M is 01001101: its first six bits, 19, give T,
// and the last two filled up with zeros, 16, give Q. The bytes from 0xfd up would go wrong if they
// were treated as signed.
TEST(Base64Encoder, EncodeGroupsAndPads)
{
    struct Case {
        char const* bytes;
        char const* text;
    } const cases[] = {{"", ""}, {"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"}, {"\xff\xfe\xfd", "//79"}};
    for (Case const& c : cases)
        EXPECT_EQ(Base64Encoder::encodeValue(reinterpret_cast<unsigned char const*>(c.bytes), std::strlen(c.bytes)),
                  c.text);
}

// The length follows from whole groups of four, three bytes each, less at most two pads in the
// last whole group. So TWE= gives 3 - 1 = 2, and ==== gives 3 - 2 = 1. Less than one group gives
// 0.
TEST(Base64Encoder, DecodeStaysInsideWhatItDecoded)
{
    struct Case {
        char const* text;
        uint64_t length;
        char const* bytes;
    } const cases[] = {
        {"", 0, ""},
        {"==", 0, ""},        // would underflow if every pad counted
        {"=", 0, ""},
        {"TQ==", 1, "M"},
        {"TWE=", 2, "Ma"},
        {"TWFu", 3, "Man"},
        {"TWFuTW", 3, "Man"}, // characters after the last group are ignored
        {"AAAA==", 3, "\0\0\0"},
        {"====", 1, "\0"},    // at most two pads count
        {"TW\nu", 3, nullptr}, // outside the alphabet counts as 0
    };
    for (Case const& c : cases) {
        // A start value that no case expects, so a length that was never set is noticed.
        uint64_t length = 99;
        // The decoder hands over an array the caller must free, hence the array form of
        // unique_ptr. Even empty text yields an array, not null.
        std::unique_ptr<unsigned char[]> const bytes(Base64Encoder::decodeValue(c.text, length));
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(length, c.length) << c.text;
        // A case without expected bytes checks the length only.
        if (c.bytes) {
            // Both strings are built with a length, because decoded bytes may contain zeros that
            // would end a C string.
            EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.get()), length), std::string(c.bytes, c.length));
        }
    }
}

TEST(Base64Encoder, RoundTrip)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    for (size_t n = 0; n < 7; ++n) {
        // Pieces of 30 to 36 bytes starting at 0, 30 and so on to 180, so every remainder of a
        // division by three occurs, and with it each form of padding. The first piece starts with
        // a zero byte, and the last reaches value 215.
        std::string const part = bytes.substr(n * 30, 30 + n);
        std::string const text =
            Base64Encoder::encodeValue(reinterpret_cast<unsigned char const*>(part.data()), part.size());
        uint64_t length = 0;
        std::unique_ptr<unsigned char[]> const back(Base64Encoder::decodeValue(text, length));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(back.get()), length), part);
    }
}
