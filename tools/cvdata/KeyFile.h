// cvdata's key file: the RSA key pair of a build and its two masks.
//
//   # comment lines
//   length-mask: 5A3C96E1
//   keytext-mask: A7
//   -----BEGIN PRIVATE KEY-----
//   ... (PEM, PKCS#8, unencrypted)
//   -----END PRIVATE KEY-----
#pragma once

#include <openssl/evp.h>

#include <cstdint>
#include <string>

namespace cvdata {

class KeyFile
{
public:
    KeyFile() = default;
    ~KeyFile();
    KeyFile(const KeyFile&) = delete;
    KeyFile& operator=(const KeyFile&) = delete;

    bool Load(const std::string& path, std::string& error);
    // A new 1024-bit key pair with public exponent 17 and random masks.
    bool Generate(std::string& error);

    std::string Text() const;
    // The -D options that build the library for this key.
    std::string CMakeOptions() const;
    // Whether the library was built with this key and these masks.
    bool MatchesBuild() const;

    EVP_PKEY* Key() const { return m_key; }
    uint32_t LengthMask() const { return m_lengthMask; }
    unsigned char KeyTextMask() const { return m_keyTextMask; }

private:
    bool Adopt(EVP_PKEY* key, std::string& error);

    EVP_PKEY* m_key = nullptr;
    uint32_t m_lengthMask = 0;
    unsigned char m_keyTextMask = 0;
    std::string m_modulus; // uppercase hexadecimal, 256 digits
    std::string m_exponent; // uppercase hexadecimal, 2 digits
};

// A key-text mask must not turn a hexadecimal digit into a zero byte.
bool IsUsableKeyTextMask(unsigned value);

} // namespace cvdata
