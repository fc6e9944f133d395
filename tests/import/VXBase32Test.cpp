/*
 * Pins down what base32_encode and base32_decode return and which bytes they write. Both return
 * the number of characters or bytes written, without the terminator, or -1 for input they refuse.
 * A zero terminator follows only when the buffer has room left. Where untouched bytes matter, the
 * output is filled with '#' beforehand, so that a write too many or a missing terminator shows.
 */
#include "import/VXBase32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string encode(std::string const& bytes, int bufSize = 64)
{
    std::vector<unsigned char> out(size_t(bufSize) + 1, '#');
    int const n = base32_encode(reinterpret_cast<unsigned char const*>(bytes.data()), int(bytes.size()), out.data(),
                                bufSize);
    EXPECT_GE(n, 0);
    return std::string(reinterpret_cast<char const*>(out.data()), size_t(n));
}

struct Decoded {
    int count;
    std::string bytes;
};

Decoded decode(char const* text, int bufSize = 64)
{
    std::vector<unsigned char> out(size_t(bufSize) + 1, '#');
    int const n = base32_decode(reinterpret_cast<unsigned char const*>(text), out.data(), bufSize);
    // A refused text returns -1 and so no length; the bytes kept are then the leading run of
    // letters found in "foobar". The '#' filling ends that run, and the extra byte beyond bufSize
    // provides one even when the buffer is full. A refused text must decode to these letters for
    // this to work.
    int const kept = n < 0 ? int(std::strspn(reinterpret_cast<char const*>(out.data()), "fobar")) : n;
    return {n, std::string(reinterpret_cast<char const*>(out.data()), size_t(kept))};
}

TEST(VXBase32, EncodesTheVectorsOfRfc4648WithoutPadding)
{
    struct Vector {
        char const* bytes;
        char const* text;
    };
    // "f" is 01100110: its first five bits are 12, M, and the remaining 110 with two zero bits
    // added is 24, Y. No '=' fills the group up to eight characters.
    for (Vector const& v : {Vector{"", ""}, Vector{"f", "MY"}, Vector{"fo", "MZXQ"}, Vector{"foo", "MZXW6"},
                            Vector{"foob", "MZXW6YQ"}, Vector{"fooba", "MZXW6YTB"}, Vector{"foobar", "MZXW6YTBOI"},
                            Vector{"abc", "MFRGG"}}) {
        EXPECT_EQ(encode(v.bytes), v.text) << v.bytes;
        Decoded const d = decode(v.text);
        EXPECT_EQ(d.count, int(std::strlen(v.bytes))) << v.text;
        EXPECT_EQ(d.bytes, v.bytes) << v.text;
    }
}

TEST(VXBase32, EncodingWritesTheTerminatorOnlyWhenThereIsRoom)
{
    unsigned char out[8];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(base32_encode(reinterpret_cast<unsigned char const*>("abc"), 3, out, 8), 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out)), "MFRGG");

    std::memset(out, '#', sizeof out);
    EXPECT_EQ(base32_encode(reinterpret_cast<unsigned char const*>("x"), 0, out, 8), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], '#');

    std::memset(out, '#', sizeof out);
    EXPECT_EQ(base32_encode(reinterpret_cast<unsigned char const*>("x"), 0, out, 0), 0);
    EXPECT_EQ(out[0], '#');

    std::memset(out, '#', sizeof out);
    // Four characters fill the buffer exactly, so the count is right though no zero follows; a
    // caller must go by the count.
    EXPECT_EQ(base32_encode(reinterpret_cast<unsigned char const*>("fo"), 2, out, 4), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 5), "MZXQ#") << "complete but not terminated";

    std::memset(out, '#', sizeof out);
    // Six bytes need ten characters, but the result is the three written: it does not tell that
    // the text was cut.
    EXPECT_EQ(base32_encode(reinterpret_cast<unsigned char const*>("foobar"), 6, out, 3), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), "MZX#") << "cut";
}

TEST(VXBase32, RefusesImpossibleLengths)
{
    unsigned char out[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(base32_encode(reinterpret_cast<unsigned char const*>("abc"), -1, out, 4), -1);
    EXPECT_EQ(base32_encode(reinterpret_cast<unsigned char const*>("abc"), (1 << 28) + 1, out, 4), -1);
    EXPECT_EQ(out[0], '#');
    // 2^28 itself is allowed; one output character needs only the first input byte.
    EXPECT_EQ(base32_encode(reinterpret_cast<unsigned char const*>("f"), 1 << 28, out, 1), 1);
    EXPECT_EQ(out[0], 'M');
}

TEST(VXBase32, DecodingIsLenient)
{
    EXPECT_EQ(decode("mzxw6-ytboi").bytes, "foobar");
    EXPECT_EQ(decode("MZXW 6YT\tBO\r\nI").bytes, "foobar");
    // Digits outside the alphabet are read as letters they resemble: 0 as O, 1 as L, 8 as B.
    EXPECT_EQ(decode("M0").bytes, decode("MO").bytes);
    EXPECT_EQ(decode("M0").count, 1);
    EXPECT_EQ(decode("1A").bytes, decode("LA").bytes);
    EXPECT_EQ(decode("8A").bytes, decode("BA").bytes);

    Decoded const f = decode("MY");
    EXPECT_EQ(f.count, 1) << "the two spare bits are dropped";
    EXPECT_EQ(f.bytes, "f");
}

TEST(VXBase32, DecodingStopsAtTheFirstCharacterItDoesNotAccept)
{
    unsigned char out[16];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(base32_decode(reinterpret_cast<unsigned char const*>("MZXW6==="), out, 16), -1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), "foo#") << "what came before stays, unterminated";
    EXPECT_EQ(base32_decode(reinterpret_cast<unsigned char const*>("MZ!"), out, 16), -1);
    // Unlike 0, 1 and 8, the digit 9 stands for no letter and is refused.
    EXPECT_EQ(base32_decode(reinterpret_cast<unsigned char const*>("MZ9"), out, 16), -1);
}

TEST(VXBase32, DecodingFillsAtMostTheBuffer)
{
    unsigned char out[8];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(base32_decode(reinterpret_cast<unsigned char const*>("MZXW6YTBOI"), out, 3), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), "foo#");
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(base32_decode(reinterpret_cast<unsigned char const*>(""), out, 8), 0);
    EXPECT_EQ(out[0], 0);
}

TEST(VXBase32, EveryByteSurvivesTheRoundTrip)
{
    for (int length = 0; length <= 40; ++length) {
        std::vector<unsigned char> bytes(static_cast<size_t>(length));
        for (int i = 0; i < length; ++i)
            bytes[size_t(i)] = static_cast<unsigned char>((i * 97 + length * 31 + 255 * (i % 3 == 0)) & 0xFF);
        // Room for the text and its terminator, which decoding needs because it takes no input
        // length: one byte gets 8 / 5 + 2 = 3, for two characters and the zero.
        std::vector<unsigned char> text(size_t(length) * 8 / 5 + 2);
        int const n = base32_encode(bytes.data(), length, text.data(), int(text.size()));
        // Bits divided by five, rounded up: one byte gives 12 / 5 = 2 characters, five bytes give
        // 44 / 5 = 8.
        EXPECT_EQ(n, (8 * length + 4) / 5);
        std::vector<unsigned char> back(static_cast<size_t>(length) + 1);
        EXPECT_EQ(base32_decode(text.data(), back.data(), int(back.size())), length);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), back.begin())) << length;
    }
}

} // namespace
