#pragma once

// AES (FIPS-197) with PKCS#7-padded ECB and CBC operations.
//
// The output buffer of a padded operation must hold the input length rounded up to the
// next multiple of 16 plus one block. Every failure is a result code.

#include <cstdint>
#include <memory>

struct evp_cipher_ctx_st;

class CAesCipher
{
public:
    static constexpr int kBlockSize = 16;

    enum Mode
    {
        ModeEcb = 0,
        ModeCbc = 1,
        // Accepted by Init; the padded operations do not support it.
        ModeCfb1 = 2,
    };

    enum Direction
    {
        DirectionEncrypt = 0,
        DirectionDecrypt = 1,
    };

    // Key length codes: 16, 24 and 32 key bytes.
    enum KeyLength
    {
        KeyLength128 = 0,
        KeyLength192 = 1,
        KeyLength256 = 2,
    };

    enum Result
    {
        ResultOk = 0,
        ResultBadMode = -1,
        ResultBadDirection = -2,
        ResultBadKeyLength = -3,
        ResultNoKey = -4,
        // Also returned by padded encryption on a cipher set up for decryption, and by
        // Init when the cipher engine cannot be set up.
        ResultNotInitialized = -5,
        // Padded decryption on a cipher set up for encryption.
        ResultWrongDirection = -6,
        // Padded decryption of a length that is not a multiple of 16, or bad padding.
        ResultCorruptData = -7,
    };

    CAesCipher();
    ~CAesCipher();

    CAesCipher(const CAesCipher&) = delete;
    CAesCipher& operator=(const CAesCipher&) = delete;

    // Sets up mode, direction and key; a null iv means 16 zero bytes.
    // Returns ResultOk or the first failing check's code; after a failure the cipher is
    // not initialised.
    int Init(int mode, int direction, const unsigned char* key, int keyLengthCode,
             const unsigned char* iv);

    // Forgets mode, key and vector: the engine's key schedule is wiped and the cipher is
    // no longer initialised.
    void Clear();

    // Pads and encrypts length bytes. Returns the bytes written, 16 * (length / 16 + 1);
    // 0 for no input or a length below 1; else a negative result code. CBC starts from
    // the initialisation vector on every call.
    int EncryptPadded(const unsigned char* input, int length, unsigned char* output);

    // Decrypts length bytes and removes the padding. Returns the plaintext length, 0 for
    // no input or a length below 1, else a negative result code. On bad padding the output
    // holds every block but the last.
    int DecryptPadded(const unsigned char* input, int length, unsigned char* output);

private:
    struct ContextDeleter
    {
        void operator()(evp_cipher_ctx_st* context) const;
    };

    // One 16-byte block through the key schedule set up by Init.
    bool TransformBlock(const std::uint8_t* input, std::uint8_t* output);
    // Whole blocks (length a multiple of the block size), each on its own as ECB does.
    bool TransformBlocks(const std::uint8_t* input, std::uint8_t* output, int length);

    bool m_initialized = false;
    int m_mode = ModeEcb;
    int m_direction = DirectionEncrypt;
    std::uint8_t m_iv[kBlockSize] = {};
    std::unique_ptr<evp_cipher_ctx_st, ContextDeleter> m_context;
};
