#pragma once

// MD5 message digest (RFC 1321), fed in pieces.

#include <memory>

struct evp_md_ctx_st;

class CMd5Digest
{
public:
    static constexpr int kDigestSize = 16;

    // Ready for a new digest, as after Init.
    CMd5Digest();
    ~CMd5Digest();

    CMd5Digest(const CMd5Digest&) = delete;
    CMd5Digest& operator=(const CMd5Digest&) = delete;

    // Starts a new digest.
    void Init();
    // Adds length bytes; null bytes or a length below 1 add nothing.
    void Update(const unsigned char* bytes, int length);
    // Writes the 16-byte digest of everything added since Init and starts a new digest.
    // Returns 1; 0 when the digest could not be computed, and the output is then all zero.
    int Final(unsigned char digest[kDigestSize]);

private:
    struct ContextDeleter
    {
        void operator()(evp_md_ctx_st* context) const;
    };

    std::unique_ptr<evp_md_ctx_st, ContextDeleter> m_context;
    bool m_ready = false;
};
