/*
 * Checks CMd5Digest against the RFC 1321 test vectors and feeds data through Update in pieces,
 * which must give the digest of the whole. Final writes kDigestSize bytes, returns 1 and starts a
 * new digest, while Init throws away what was added. A null pointer or a length of zero or less
 * adds nothing, and a zero byte inside the given length counts like any other byte.
 */
#include "Md5Digest.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

// Two lowercase hex digits per byte, for example 0x0a gives "0a". The 3-character buffer holds the
// pair plus snprintf's terminator.
std::string Hex(const unsigned char* bytes, int count)
{
    std::string hex;
    for (int i = 0; i < count; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        hex += pair;
    }
    return hex;
}

std::string FinalHex(CMd5Digest& digest)
{
    unsigned char out[CMd5Digest::kDigestSize];
    // The expectation on Final's return of 1 runs in every test that reads a digest.
    EXPECT_EQ(digest.Final(out), 1);
    return Hex(out, CMd5Digest::kDigestSize);
}

void Add(CMd5Digest& digest, const std::string& text)
{
    digest.Update(reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
}

std::string Md5Hex(const std::string& text)
{
    CMd5Digest digest;
    Add(digest, text);
    return FinalHex(digest);
}

struct Rfc1321Case
{
    std::string input;
    std::string digest;
};

// Expected lowercase hex digests. Entries 0 (empty input), 1 ("a") and 3 ("message digest") are
// reused by later tests.
const Rfc1321Case kRfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
     "0",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5DigestTest, Rfc1321TestSuite)
{
    for (const Rfc1321Case& c : kRfc1321Suite) {
        EXPECT_EQ(Md5Hex(c.input), c.digest) << '"' << c.input << '"';
    }
}

TEST(Md5DigestTest, PiecesGiveTheDigestOfTheWhole)
{
    std::string input;
    for (int i = 0; i < 200; ++i) {
        // i * 7 is truncated to char, so the 200 bytes repeat no short pattern and span several
        // 64-byte MD5 blocks.
        input += static_cast<char>(i * 7);
    }
    const std::string whole = Md5Hex(input);
    // split takes the values 0, 13, ... 195. Each run adds the prefix, a single byte and the rest,
    // so the piece boundaries fall at many offsets inside the blocks. For example, split 0 gives
    // an empty piece, byte 0 and then 199 bytes.
    for (std::size_t split = 0; split <= input.size(); split += 13) {
        CMd5Digest digest;
        Add(digest, input.substr(0, split));
        Add(digest, input.substr(split, 1));
        Add(digest, input.size() > split ? input.substr(split + 1) : std::string());
        EXPECT_EQ(FinalHex(digest), whole) << split;
    }
}

TEST(Md5DigestTest, FinalStartsANewDigest)
{
    CMd5Digest digest;
    Add(digest, "abc");
    // Its result is discarded. The next Final, with nothing added since, must give the digest of
    // empty input.
    FinalHex(digest);
    EXPECT_EQ(FinalHex(digest), kRfc1321Suite[0].digest);

    Add(digest, "message digest");
    EXPECT_EQ(FinalHex(digest), kRfc1321Suite[3].digest);
}

TEST(Md5DigestTest, InitDiscardsWhatWasAdded)
{
    CMd5Digest digest;
    Add(digest, "discarded");
    digest.Init();
    Add(digest, "a");
    EXPECT_EQ(FinalHex(digest), kRfc1321Suite[1].digest);
}

TEST(Md5DigestTest, NothingIsAddedForNullOrNonPositiveLengths)
{
    CMd5Digest digest;
    const unsigned char bytes[] = {'a', 'b', 'c'};
    // Null data with a positive length, a zero length and a negative length must all leave the
    // digest at the empty input's value.
    digest.Update(nullptr, 3);
    digest.Update(bytes, 0);
    digest.Update(bytes, -1);
    EXPECT_EQ(FinalHex(digest), kRfc1321Suite[0].digest);
}

TEST(Md5DigestTest, TerminatingZeroByteTakesPart)
{
    CMd5Digest digest;
    const unsigned char withTerminator[] = {'a', 0};
    // The length, not a terminator, decides what is hashed, so {'a', 0} must differ from the
    // digest of "a".
    digest.Update(withTerminator, 2);
    EXPECT_NE(FinalHex(digest), kRfc1321Suite[1].digest);
}

} // namespace
