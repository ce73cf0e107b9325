/*
 * Provides PKCS#7-padded AES in ECB and CBC modes on top of OpenSSL's EVP interface, which is used
 * only as a raw ECB transform of whole blocks. Init checks mode, direction and key length, keeps
 * the vector and sets up one engine context that is reused across calls. EncryptPadded and
 * DecryptPadded do the padding and the CBC chaining themselves, one block at a time through
 * TransformBlock, or for decryption partly in one TransformBlocks call. Every padded call starts
 * its chain from the stored vector. Clear resets the context without freeing it, so a later Init
 * sets up the same context again.
 */
#include "AesCipher.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <openssl/evp.h>

namespace {

constexpr int kBlockSize = CAesCipher::kBlockSize;

// The single-block cipher for a key length code; null for an unknown code.
const EVP_CIPHER* BlockCipherFor(int keyLengthCode)
{
    // An unknown code yields null, which makes Init return ResultBadKeyLength.
    switch (keyLengthCode) {
    case CAesCipher::KeyLength128:
        return EVP_aes_128_ecb();
    case CAesCipher::KeyLength192:
        return EVP_aes_192_ecb();
    case CAesCipher::KeyLength256:
        return EVP_aes_256_ecb();
    default:
        return nullptr;
    }
}

// The CBC step: encryption applies it to the plain block before the transform, decryption to the
// transformed block after it.
void XorBlock(std::uint8_t* block, const std::uint8_t* with)
{
    for (int i = 0; i < kBlockSize; ++i) {
        block[i] ^= with[i];
    }
}

} // namespace

void CAesCipher::ContextDeleter::operator()(evp_cipher_ctx_st* context) const
{
    EVP_CIPHER_CTX_free(context);
}

CAesCipher::CAesCipher() = default;
CAesCipher::~CAesCipher() = default;

int CAesCipher::Init(int mode, int direction, const unsigned char* key, int keyLengthCode,
                     const unsigned char* iv)
{
    // Cleared first so that every early return leaves the cipher unusable, even after an earlier
    // successful Init; mode, direction and vector may already be overwritten by then.
    m_initialized = false;
    if (mode != ModeEcb && mode != ModeCbc && mode != ModeCfb1) {
        return ResultBadMode;
    }
    m_mode = mode;
    if (direction != DirectionEncrypt && direction != DirectionDecrypt) {
        return ResultBadDirection;
    }
    m_direction = direction;
    if (iv) {
        std::copy_n(iv, kBlockSize, m_iv);
    } else {
        std::fill_n(m_iv, kBlockSize, 0);
    }
    const EVP_CIPHER* blockCipher = BlockCipherFor(keyLengthCode);
    if (!blockCipher) {
        return ResultBadKeyLength;
    }
    if (!key) {
        return ResultNoKey;
    }
    // Made once and reused by later Init calls, including after Clear.
    if (!m_context) {
        m_context.reset(EVP_CIPHER_CTX_new());
    }
    // CBC chaining and padding are done here, so the engine sees single raw blocks.
    const int encrypt = direction == DirectionEncrypt ? 1 : 0;
    if (!m_context ||
        EVP_CipherInit_ex(m_context.get(), blockCipher, nullptr, key, nullptr, encrypt) != 1 ||
        EVP_CIPHER_CTX_set_padding(m_context.get(), 0) != 1) {
        return ResultNotInitialized;
    }
    m_initialized = true;
    return ResultOk;
}

void CAesCipher::Clear()
{
    m_initialized = false;
    std::fill_n(m_iv, kBlockSize, 0);
    if (m_context) {
        EVP_CIPHER_CTX_reset(m_context.get());
    }
}

int CAesCipher::EncryptPadded(const unsigned char* input, int length, unsigned char* output)
{
    if (!m_initialized || m_direction != DirectionEncrypt) {
        return ResultNotInitialized;
    }
    if (!input || length < 1) {
        return 0;
    }
    if (m_mode != ModeEcb && m_mode != ModeCbc) {
        return ResultBadMode;
    }
    // Length 20 gives one full block and 4 leftover bytes: the last block holds those 4 bytes and
    // twelve bytes of 12, and 32 bytes are written. Length 32 leaves none, so a whole extra block
    // of sixteen 16s follows and 48 bytes are written.
    const int fullBlocks = length / kBlockSize;
    const int remaining = length % kBlockSize;

    std::uint8_t lastBlock[kBlockSize];
    std::memcpy(lastBlock, input + fullBlocks * kBlockSize, remaining);
    std::fill(lastBlock + remaining, lastBlock + kBlockSize, std::uint8_t(kBlockSize - remaining));

    std::uint8_t chain[kBlockSize];
    std::copy_n(m_iv, kBlockSize, chain);
    // The bound is inclusive so that the padded last block is always encrypted.
    for (int block = 0; block <= fullBlocks; ++block) {
        std::uint8_t plain[kBlockSize];
        std::copy_n(block < fullBlocks ? input + block * kBlockSize : lastBlock, kBlockSize, plain);
        if (m_mode == ModeCbc) {
            XorBlock(plain, chain);
        }
        std::uint8_t* cipher = output + block * kBlockSize;
        if (!TransformBlock(plain, cipher)) {
            return ResultNotInitialized;
        }
        std::copy_n(cipher, kBlockSize, chain);
    }
    return kBlockSize * (fullBlocks + 1);
}

int CAesCipher::DecryptPadded(const unsigned char* input, int length, unsigned char* output)
{
    if (!m_initialized) {
        return ResultNotInitialized;
    }
    if (m_direction != DirectionDecrypt) {
        return ResultWrongDirection;
    }
    if (!input || length < 1) {
        return 0;
    }
    if (length % kBlockSize != 0) {
        return ResultCorruptData;
    }
    if (m_mode != ModeEcb && m_mode != ModeCbc) {
        return ResultBadMode;
    }
    const int blocks = length / kBlockSize;
    const int leading = length - kBlockSize;
    std::uint8_t plain[kBlockSize];
    // All blocks but the last go through the engine in one call, which decrypts them side by
    // side; CBC then joins each to the cipher block before it, which the input still holds.
    const auto inputAt = reinterpret_cast<std::uintptr_t>(input);
    const auto outputAt = reinterpret_cast<std::uintptr_t>(output);
    // The bulk path reads earlier cipher blocks from the input after writing the output, so it is
    // taken only when the two ranges do not overlap.
    const bool apart = outputAt + std::uintptr_t(length) <= inputAt ||
                       inputAt + std::uintptr_t(length) <= outputAt;
    if (apart && leading > 0) {
        if (!TransformBlocks(input, output, leading)) {
            return ResultNotInitialized;
        }
        if (m_mode == ModeCbc) {
            XorBlock(output, m_iv);
            // Output block b is joined to input block b - 1; for example block 1 to input bytes 0
            // to 15.
            for (int block = 1; block < blocks - 1; ++block) {
                XorBlock(output + block * kBlockSize, input + (block - 1) * kBlockSize);
            }
        }
        if (!TransformBlock(input + leading, plain)) {
            return ResultNotInitialized;
        }
        if (m_mode == ModeCbc) {
            // The cipher block before the last, still intact in the input.
            XorBlock(plain, input + leading - kBlockSize);
        }
    } else {
        // The single-block case, or overlapping buffers: each cipher block is copied out before
        // its plain block is written, which keeps the chain valid when the output is the input
        // itself.
        std::uint8_t chain[kBlockSize];
        std::copy_n(m_iv, kBlockSize, chain);
        for (int block = 0; block < blocks; ++block) {
            std::uint8_t cipher[kBlockSize];
            std::copy_n(input + block * kBlockSize, kBlockSize, cipher);
            if (!TransformBlock(cipher, plain)) {
                return ResultNotInitialized;
            }
            if (m_mode == ModeCbc) {
                XorBlock(plain, chain);
            }
            std::copy_n(cipher, kBlockSize, chain);
            // The last block stays in plain until its padding has been checked.
            if (block + 1 < blocks) {
                std::copy_n(plain, kBlockSize, output + block * kBlockSize);
            }
        }
    }

    // The last plain block carries the padding and is written only when it checks.
    const int pad = plain[kBlockSize - 1];
    // A last block ending in three bytes of 3 passes: 13 of its bytes are written and length - 3
    // is returned. A final byte of 0 or above 16, or a mismatch in the run, fails.
    if (pad < 1 || pad > kBlockSize ||
        !std::all_of(plain + kBlockSize - pad, plain + kBlockSize,
                     [pad](std::uint8_t byte) { return byte == pad; })) {
        return ResultCorruptData;
    }
    std::copy_n(plain, kBlockSize - pad, output + (blocks - 1) * kBlockSize);
    return length - pad;
}

bool CAesCipher::TransformBlock(const std::uint8_t* input, std::uint8_t* output)
{
    return TransformBlocks(input, output, kBlockSize);
}

bool CAesCipher::TransformBlocks(const std::uint8_t* input, std::uint8_t* output, int length)
{
    int written = 0;
    // With padding off, the ECB engine must hand back exactly as many bytes as it took; anything
    // else counts as failure.
    return EVP_CipherUpdate(m_context.get(), output, &written, input, length) == 1 &&
           written == length;
}
