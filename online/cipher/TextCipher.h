#pragma once
// The text cipher functions the executable exports under plain names: RSA key
// pairs as key text (see KeyText.h), and texts turned into base64 cipher text
// and back, either block by block with RSA or by the simple encoding.
//
// NO REAL CONFIDENTIALITY: the RSA is textbook RSA without padding, the
// simple encoding is an XOR with a key carried in the message and its
// checksum is no MAC. A cipher text can be altered or replayed unnoticed.
// Nothing of ours uses these functions for passwords or session data, and
// nothing may start to.
//
// Texts are zero-terminated and always encoded with their terminating zero.
// Output buffers belong to the caller; a capacity counts the terminating zero
// and must be at least 1 (smaller ones, and null pointers, make the call
// fail without writing). Text outputs are cut to capacity - 1 characters and
// always terminated. A key text must be 8 to 4096 characters, a multiple of
// 8; other key texts fail the call. Key material comes from the system's
// cryptographic generator. The functions share no state that changes, so
// calls from several threads need no lock.
#if defined(__GNUC__)
#define CIPHER_EXPORT __attribute__((visibility("default")))
#else
#define CIPHER_EXPORT
#endif

extern "C"
{
    // A key pair of bits bits (32 to 8192): firstKey gets the private
    // exponent with the modulus, secondKey the public one. A text encoded with
    // either key decodes with the other. True also when a key text was cut.
    CIPHER_EXPORT bool cGenKeyPair(int bits, char* firstKey, int firstCapacity, char* secondKey, int secondCapacity);
    // The buffer size, terminator included, that cSimpleEncode needs for this
    // key and text; 0 for a refused key.
    CIPHER_EXPORT int cGetEncodedSize(const char* keyText, const char* text);
    // True when the whole base64 text fit; out is untouched when nothing was
    // encoded (a refused key, or capacity trouble).
    CIPHER_EXPORT bool cRSAEncodeText(const char* keyText, const char* text, char* out, int outCapacity);
    // Decoded blocks go into out whole, the text's own terminator inside them
    // (followed by zeros to the end of its block). True when the bytes written
    // stayed below outCapacity; a zero follows them then. Invalid base64 or a
    // wrong key is not detected: out then holds other bytes, or none.
    CIPHER_EXPORT bool cRSADecodeText(const char* keyText, const char* cipherText, char* out, int outCapacity);
    // True when the whole base64 text fit; out is empty when nothing was
    // encoded.
    CIPHER_EXPORT bool cSimpleEncode(const char* keyText, const char* text, char* out, int outCapacity);
    // True when the text decoded and its length and checksum matched. out
    // receives every decoded block, up to 285 bytes more than the text, so it
    // must hold the text's length + 286; its first byte is zero when nothing
    // was decoded.
    CIPHER_EXPORT bool cSimpleDecode(const char* keyText, const char* encodedText, char* out, int outCapacity);
}
