/*
 * Wraps an OpenSSL EVP context for MD5. m_ready turns false on any failed step; after that, Update
 * adds nothing and Final writes zeros and returns 0. Each Final reinitialises the context for the
 * next digest.
 */
#include "Md5Digest.h"

#include <algorithm>
#include <openssl/evp.h>

void CMd5Digest::ContextDeleter::operator()(evp_md_ctx_st* context) const
{
    EVP_MD_CTX_free(context);
}

CMd5Digest::CMd5Digest() : m_context(EVP_MD_CTX_new())
{
    Init();
}

CMd5Digest::~CMd5Digest() = default;

void CMd5Digest::Init()
{
    // A null context from EVP_MD_CTX_new leaves the object never ready.
    m_ready = m_context && EVP_DigestInit_ex(m_context.get(), EVP_md5(), nullptr) == 1;
}

void CMd5Digest::Update(const unsigned char* bytes, int length)
{
    if (!m_ready || !bytes || length < 1) {
        return;
    }
    m_ready = EVP_DigestUpdate(m_context.get(), bytes, static_cast<size_t>(length)) == 1;
}

int CMd5Digest::Final(unsigned char digest[kDigestSize])
{
    unsigned int written = 0;
    const bool computed = m_ready && EVP_DigestFinal_ex(m_context.get(), digest, &written) == 1 &&
                          written == kDigestSize;
    if (!computed) {
        std::fill_n(digest, kDigestSize, 0);
    }
    Init();
    return computed ? 1 : 0;
}
